include(GNUInstallDirs)

# Float results must follow the written evaluation order on every machine: no fused
# multiply-add contraction, no fast-math, SSE arithmetic (never x87 extended precision).
# -fno-math-errno only stops the maths functions from setting errno (results are unchanged), which
# lets square roots compile to single instructions.
add_compile_options(-ffp-contract=off -fno-fast-math -fno-math-errno)
if(EMSCRIPTEN)
  # WebAssembly: the SSE2 intrinsics compile to WebAssembly SIMD; the forced header fills in what
  # Emscripten's older C++ library lacks.
  add_compile_options(-msimd128 -msse2 "SHELL:-include ${PROJECT_SOURCE_DIR}/web/cxx20_compat.h")
  # Emscripten's JavaScript optimiser needs Debian's Node modules (acorn) on its path.
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

# -O3 lets the compiler unroll and vectorise the fixed-length loops over interpolated floats.
# Element-wise vector arithmetic gives the same results as the scalar code; nothing here allows
# reassociation, so float results do not depend on the optimisation level.
set(CMAKE_CXX_FLAGS_RELEASE "-O3 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O3 -g -DNDEBUG")

option(SWR_WERROR "Treat compiler warnings as errors" OFF)
set(SWR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wundef)
if(SWR_WERROR)
  list(APPEND SWR_WARNINGS -Werror)
endif()

# Warnings apply to our own targets only, not to third-party code pulled in by tests.
function(swr_target_warnings target)
  target_compile_options(${target} PRIVATE ${SWR_WARNINGS})
endfunction()

# One library target per subsystem folder, made of every .cpp in that folder. Headers are
# included as "<folder>/<file>.h" from the source tree and, once installed, from the package's
# include directory. Every library is recorded for installation (cmake/Install.cmake).
#   swr_add_library(<name> [DEPS <targets>...] [EXCLUDE <files>...])
function(swr_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
    swr_target_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  # Code compiled from our headers elsewhere (inline vector maths, templates) must follow the
  # same float evaluation order as the libraries.
  target_compile_options(${name} INTERFACE $<INSTALL_INTERFACE:-ffp-contract=off;-fno-fast-math>)
  set_property(GLOBAL APPEND PROPERTY SWR_LIBRARIES ${name})
endfunction()

# CLI11 is a large header library, and reading arguments needs no speed: in optimised builds the
# sources that use it compile at -O1 without debug information, three times faster than at -O3 -g
# (this matters most for the demo's first build).
#   swr_command_line_sources(<files>...)   files relative to the current source folder
function(swr_command_line_sources)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Release,RelWithDebInfo>:-O1;-g0>")
endfunction()
