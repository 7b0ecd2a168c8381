# SPDX-License-Identifier: GPL-3.0-or-later
# Compilations through ccache where it is installed, in one cache under
# ~/.cache/kvadrat beside the wasm libraries' (CCACHE_DIR overrides it), so
# that every build of the suite, a later run and another clone on the same
# machine compile each thing once. Without ccache the builds are as before.
#   kvadrat_use_ccache(<source folder> <SHARED_ACROSS_FOLDERS ON|OFF>)
# With SHARED_ACROSS_FOLDERS, ccache names the sources relative to the build
# folder (its base_dir), so that a clone elsewhere hits the same entries; the
# objects then spell __FILE__ as ../../solver/x.cpp rather than solver/x.cpp.
# That is fine for a test build; a build that ships keeps the names the
# prefix maps give, byte for byte as without ccache, and shares its entries
# only with builds in the same folder.
option(KVADRAT_CCACHE "Compile through ccache when it is installed" ON)

function(kvadrat_use_ccache source_dir)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARED_ACROSS_FOLDERS" "")
  if(NOT KVADRAT_CCACHE OR CMAKE_CXX_COMPILER_LAUNCHER)
    return()
  endif()
  find_program(KVADRAT_CCACHE_PROGRAM ccache)
  if(NOT KVADRAT_CCACHE_PROGRAM)
    return()
  endif()
  set(env)
  if(NOT DEFINED ENV{CCACHE_DIR})
    if(DEFINED ENV{XDG_CACHE_HOME})
      set(cache_home $ENV{XDG_CACHE_HOME})
    else()
      set(cache_home $ENV{HOME}/.cache)
    endif()
    # Room for every build of the suite and of a release check at once (they
    # take about half a gigabyte).
    list(APPEND env CCACHE_DIR=${cache_home}/kvadrat/ccache CCACHE_MAXSIZE=2G)
  endif()
  if(arg_SHARED_ACROSS_FOLDERS)
    list(APPEND env CCACHE_BASEDIR=${source_dir})
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${env} ${KVADRAT_CCACHE_PROGRAM} PARENT_SCOPE)
endfunction()
