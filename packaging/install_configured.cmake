# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, so the installed prefix (cmake --install --prefix …,
# CPack's /usr) is the one written into the files; DESTDIR only stages them.
# Expects: source, destination (relative to the prefix), name, KVADRAT_APP_ID,
# KVADRAT_BINDIR and KVADRAT_DATADIR relative to the prefix, PROJECT_VERSION.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(KVADRAT_BINDIR "${prefix}/${KVADRAT_BINDIR}")
set(KVADRAT_DATADIR "${prefix}/${KVADRAT_DATADIR}")
file(READ "${source}" text)
string(CONFIGURE "${text}" text @ONLY)
set(target "$ENV{DESTDIR}${prefix}/${destination}/${name}")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${prefix}/${destination}/${name}")
