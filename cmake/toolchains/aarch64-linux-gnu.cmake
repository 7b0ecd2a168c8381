# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for aarch64 Linux against Debian's arm64 libraries.
set(kvadrat_cross_processor aarch64)
set(kvadrat_cross_tool aarch64-linux-gnu)
set(kvadrat_cross_multiarch aarch64-linux-gnu)
set(kvadrat_cross_deb_arch arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
