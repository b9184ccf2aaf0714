# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (g++-mingw-w64-x86-64-posix).
# The posix-threads variant is the one whose C++ library has std::thread. The C and C++ runtimes
# are linked in statically, so the programs need no DLL from the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SWR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SWR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SWR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SWR_MINGW_TRIPLE}-windres)

# Libraries built for Windows live in the MinGW sysroot and in the build folder's deps/ prefix
# (FreeType and GoogleTest, made by scripts/build-windows-deps.sh); the host's are never used.
set(CMAKE_FIND_ROOT_PATH /usr/${SWR_MINGW_TRIPLE} ${CMAKE_BINARY_DIR}/deps)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine (scripts/wine-run.sh keeps one prefix in the build folder).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh)

# Header-only libraries from Debian's packages (CLI11) are the same for every target; they are
# reached through a folder that holds only them, never through the host's /usr/include.
set(SWR_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
if(EXISTS /usr/include/CLI AND NOT EXISTS ${SWR_HOST_HEADERS}/CLI)
  file(MAKE_DIRECTORY ${SWR_HOST_HEADERS})
  file(CREATE_LINK /usr/include/CLI ${SWR_HOST_HEADERS}/CLI SYMBOLIC)
endif()

set(CMAKE_CXX_FLAGS_INIT "-isystem ${SWR_HOST_HEADERS}")
