# SPDX-License-Identifier: GPL-3.0-or-later
# A cross build on an amd64 Debian machine against the libraries of a foreign
# Debian architecture installed beside the native ones (multiarch). The
# toolchain file of each target sets, before including this:
#   kvadrat_cross_processor  CMAKE_SYSTEM_PROCESSOR (aarch64, i686)
#   kvadrat_cross_tool       the compilers' prefix (aarch64-linux-gnu, i686-linux-gnu)
#   kvadrat_cross_multiarch  the library folder's name (aarch64-linux-gnu, i386-linux-gnu)
#   kvadrat_cross_deb_arch   the Debian architecture (arm64, i386)
# tools/cross-setup installs the compilers and the libraries.
#
# The binaries run through qemu-user registered with binfmt_misc, so no
# CMAKE_CROSSCOMPILING_EMULATOR is set: tests start them as they are.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${kvadrat_cross_processor})

set(CMAKE_C_COMPILER ${kvadrat_cross_tool}-gcc)
set(CMAKE_CXX_COMPILER ${kvadrat_cross_tool}-g++)

# find_library and find_package look in lib/<multiarch> under each prefix,
# never in the build machine's lib/x86_64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE ${kvadrat_cross_multiarch})
# The cross compiler's own tree, then the multiarch one under /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${kvadrat_cross_tool} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config's wrapper for the target reads /usr/lib/<multiarch>/pkgconfig.
set(PKG_CONFIG_EXECUTABLE ${kvadrat_cross_tool}-pkg-config CACHE FILEPATH "pkg-config of the target")
set(ENV{PKG_CONFIG} ${kvadrat_cross_tool}-pkg-config)

# The Debian package of a cross build is for the target (CPack would ask dpkg,
# which answers for the build machine).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${kvadrat_cross_deb_arch})
