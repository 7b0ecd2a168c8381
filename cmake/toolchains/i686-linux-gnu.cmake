# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for i686 Linux on an amd64 Debian machine, against the
# libraries of Debian's i386 architecture installed beside the native ones
# (multiarch: /usr/lib/i386-linux-gnu, /usr/include/i386-linux-gnu).
# tools/cross-setup installs the compiler and the libraries.
#
# The binaries run through qemu-user registered with binfmt_misc, so no
# CMAKE_CROSSCOMPILING_EMULATOR is set: tests start them as they are.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# find_library and find_package look in lib/i386-linux-gnu under each prefix,
# never in the build machine's lib/x86_64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# The cross compiler's own tree, then the multiarch one under /usr.
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config's wrapper for the target reads /usr/lib/i386-linux-gnu/pkgconfig.
set(PKG_CONFIG_EXECUTABLE i686-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the target")
set(ENV{PKG_CONFIG} i686-linux-gnu-pkg-config)

# The Debian package of a cross build is for the target (CPack would ask dpkg,
# which answers for the build machine).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
