# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for aarch64 Linux on an amd64 Debian machine, against the
# libraries of Debian's arm64 architecture installed beside the native ones
# (multiarch: /usr/lib/aarch64-linux-gnu, /usr/include/aarch64-linux-gnu).
# tools/cross-setup installs the compiler and the libraries.
#
# The binaries run through qemu-user registered with binfmt_misc, so no
# CMAKE_CROSSCOMPILING_EMULATOR is set: tests start them as they are.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# find_library and find_package look in lib/aarch64-linux-gnu under each prefix,
# never in the build machine's lib/x86_64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The cross compiler's own tree, then the multiarch one under /usr.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config's wrapper for the target reads /usr/lib/aarch64-linux-gnu/pkgconfig.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the target")
set(ENV{PKG_CONFIG} aarch64-linux-gnu-pkg-config)

# The Debian package of a cross build is for the target (CPack would ask dpkg,
# which answers for the build machine).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
