# libFuzzer targets need clang; they are built in their own build tree (preset "fuzz").
option(SWR_FUZZ "Build the libFuzzer targets (requires clang)" OFF)
if(SWR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SWR_FUZZ needs clang (configure with the 'fuzz' preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
