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

# GCC 12's std::atomic<T>::wait without futexes (as on Windows) can miss a wake-up: the waiter
# checks the value and only then takes the mutex to sleep, so a notify_all() in between is lost
# and the waiter sleeps for good (fixed in later GCC). The render threads wait that way, so this
# build uses a copy of the header in which the waiter checks under the mutex and the notifier
# takes the mutex before waking.
set(SWR_ATOMIC_WAIT_HEADER /usr/lib/gcc/${SWR_MINGW_TRIPLE}/12-posix/include/c++/bits/atomic_wait.h)
if(EXISTS ${SWR_ATOMIC_WAIT_HEADER} AND NOT EXISTS ${SWR_HOST_HEADERS}/bits/atomic_wait.h)
  file(READ ${SWR_ATOMIC_WAIT_HEADER} header)
  set(wait_old "__platform_wait_t __val;
	__atomic_load(__addr, &__val, __ATOMIC_SEQ_CST);
	if (__val == __old)
	  {
	    lock_guard<mutex> __l(_M_mtx);
	    _M_cv.wait(_M_mtx);
	  }")
  set(wait_new "lock_guard<mutex> __l(_M_mtx);
	__platform_wait_t __val;
	__atomic_load(__addr, &__val, __ATOMIC_SEQ_CST);
	if (__val == __old)
	  _M_cv.wait(_M_mtx);")
  set(notify_old "#else
	if (__all)
	  _M_cv.notify_all();")
  set(notify_new "#else
	lock_guard<mutex> __l(_M_mtx);
	if (__all)
	  _M_cv.notify_all();")
  string(FIND "${header}" "${wait_old}" wait_at)
  string(FIND "${header}" "${notify_old}" notify_at)
  if(wait_at EQUAL -1 OR notify_at EQUAL -1)
    message(FATAL_ERROR "${SWR_ATOMIC_WAIT_HEADER} is not the GCC 12 header this build corrects")
  endif()
  string(REPLACE "${wait_old}" "${wait_new}" header "${header}")
  string(REPLACE "${notify_old}" "${notify_new}" header "${header}")
  file(WRITE ${SWR_HOST_HEADERS}/bits/atomic_wait.h "${header}")
endif()
# The macro names the corrected header on the command line, so a compiler cache that remembers
# which headers a source used never hands back an object built with the original.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${SWR_HOST_HEADERS} -DSWR_GCC12_ATOMIC_WAIT_FIX=1")
