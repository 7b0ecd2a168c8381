# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for i686 Linux against Debian's i386 libraries.
set(kvadrat_cross_processor i686)
set(kvadrat_cross_tool i686-linux-gnu)
set(kvadrat_cross_multiarch i386-linux-gnu)
set(kvadrat_cross_deb_arch i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
