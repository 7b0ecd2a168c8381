# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, so the installed prefix (cmake --install --prefix …,
# CPack's /usr) is the one written into the files; DESTDIR only stages them.
# Expects: source, destination (relative to the prefix), name, KVADRAT_APP_ID,
# KVADRAT_BINDIR and KVADRAT_DATADIR relative to the prefix, PROJECT_VERSION,
# KVADRAT_LAB_NAME, binary_dir.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(KVADRAT_BINDIR "${prefix}/${KVADRAT_BINDIR}")
set(KVADRAT_DATADIR "${prefix}/${KVADRAT_DATADIR}")
file(READ "${source}" text)
string(CONFIGURE "${text}" text @ONLY)
# Written aside first, then installed as install(FILES) would: modes 644 and
# 755 whatever the umask, DESTDIR and the manifest taken care of.
set(configured "${binary_dir}/configured/${name}")
file(WRITE "${configured}" "${text}")
file(INSTALL "${configured}" DESTINATION "${prefix}/${destination}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
