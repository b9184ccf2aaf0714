# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers. Libraries come from
# Debian's multiarch :arm64 packages (scripts/install-deps.sh cross); programs and tests run under
# qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# GCC fuses a * b + c into one rounding on AArch64 unless told not to; the flag goes on every file
# compiled in this tree, third-party sources included.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# Headers and libraries of the target only: the multiarch folders, never the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The cross compilers' own C library goes first: with only -L, the emulated loader would take
# the multiarch C library for some programs and hang at the first thread.
set(SWR_AARCH64_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-aarch64 -L ${SWR_AARCH64_SYSROOT}
    -E LD_LIBRARY_PATH=${SWR_AARCH64_SYSROOT}/lib:/usr/lib/aarch64-linux-gnu)
