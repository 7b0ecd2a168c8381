# SPDX-License-Identifier: GPL-3.0-or-later
# Every test of the build is registered here, with its labels: what it checks
# and what it needs (docs/development.md, "Working on one thing"). For each
# label but slow, which cuts across the others, the target tests-LABEL builds
# what the tests of LABEL run, so that `ctest --test-dir build -L LABEL` can
# follow at once.
include(${CMAKE_CURRENT_LIST_DIR}/gtests.cmake)

# Qt's offscreen platform and English system texts, so that the messages
# quoted by the window's tests are the same on every machine.
set(KVADRAT_OFFSCREEN_ENVIRONMENT QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8)

#   kvadrat_label_targets(<label or list of labels> <target>…)
function(kvadrat_label_targets labels)
  list(REMOVE_ITEM labels slow)
  foreach(label IN LISTS labels)
    if(NOT TARGET tests-${label})
      add_custom_target(tests-${label})
    endif()
    if(ARGN)
      add_dependencies(tests-${label} ${ARGN})
    endif()
  endforeach()
endfunction()

# A test, its labels and the targets it runs, which the labels' targets
# build: those its command names, as a target or by $<TARGET_FILE:…>, and
# those of TARGETS.
#   kvadrat_add_test(<name> COMMAND <command> <argument>… LABELS <label>… [TARGETS <target>…]
#                    [OFFSCREEN] [ENVIRONMENT <var=value>…] [ENVIRONMENT_MODIFICATION <op>…]
#                    [TIMEOUT <seconds>] [COST <n>] [PROCESSORS <n>] [RUN_SERIAL] [RESOURCE_LOCK <lock>…]
#                    [FIXTURES_SETUP <fixture>…] [FIXTURES_REQUIRED <fixture>…]
#                    [SKIP_RETURN_CODE <code>] [SKIP_REGULAR_EXPRESSION <regex>])
# OFFSCREEN puts KVADRAT_OFFSCREEN_ENVIRONMENT first; a variable of
# ENVIRONMENT that it sets already takes its place there. A one-value option
# given twice keeps the last value, a list option gathers them all.
function(kvadrat_add_test name)
  set(one_value TIMEOUT COST PROCESSORS SKIP_RETURN_CODE SKIP_REGULAR_EXPRESSION)
  set(lists LABELS ENVIRONMENT_MODIFICATION RESOURCE_LOCK FIXTURES_SETUP FIXTURES_REQUIRED)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OFFSCREEN;RUN_SERIAL" "${one_value}"
                        "COMMAND;TARGETS;ENVIRONMENT;${lists}")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_COMMAND OR NOT arg_LABELS)
    message(FATAL_ERROR "kvadrat_add_test(${name}): a command and labels needed, and nothing "
                        "kvadrat_add_test does not know: '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  # The targets its command names, as add_test takes them, are the ones it runs.
  list(GET arg_COMMAND 0 program)
  if(TARGET ${program})
    list(APPEND arg_TARGETS ${program})
  endif()
  string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" files "${arg_COMMAND}")
  foreach(file IN LISTS files)
    string(REGEX REPLACE "^\\$<TARGET_FILE:(.+)>$" "\\1" target "${file}")
    list(APPEND arg_TARGETS ${target})
  endforeach()

  set(environment)
  if(arg_OFFSCREEN)
    set(environment ${KVADRAT_OFFSCREEN_ENVIRONMENT})
  endif()
  foreach(setting IN LISTS arg_ENVIRONMENT)
    string(REGEX MATCH "^[^=]+=" variable "${setting}")
    if(NOT variable)
      message(FATAL_ERROR "kvadrat_add_test(${name}): '${setting}' is not <var=value>")
    endif()
    set(merged)
    set(replaced FALSE)
    foreach(earlier IN LISTS environment)
      string(FIND "${earlier}" "${variable}" at)
      if(at EQUAL 0)
        list(APPEND merged "${setting}")
        set(replaced TRUE)
      else()
        list(APPEND merged "${earlier}")
      endif()
    endforeach()
    if(NOT replaced)
      list(APPEND merged "${setting}")
    endif()
    set(environment ${merged})
  endforeach()
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()

  foreach(property IN LISTS one_value lists)
    if(DEFINED arg_${property})
      set_tests_properties(${name} PROPERTIES ${property} "${arg_${property}}")
    endif()
  endforeach()
  if(arg_RUN_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
  endif()
  kvadrat_label_targets("${arg_LABELS}" ${arg_TARGETS})
endfunction()

# Each test of a GoogleTest program a CTest test of its own. The wasm build
# (web/core) has its own function of this name and signature, so that the
# core's folders run there under node. NATIVE_ONLY: see
# kvadrat_discover_gtests.
#   kvadrat_add_gtests(<target> LABELS <label>… [ENVIRONMENT <var=value>] [NATIVE_ONLY <pattern>])
function(kvadrat_add_gtests target)
  kvadrat_discover_gtests(${target} script ${ARGN})
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENVIRONMENT;NATIVE_ONLY" "LABELS")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${file} "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  kvadrat_label_targets("${arg_LABELS}" ${target})
endfunction()

# The tests another build registers, read from its CTest file once it is
# there; till then a placeholder of that name, which fails, carries the labels.
#   kvadrat_add_tests_from(<file> PLACEHOLDER <name> LABELS <label>… [TARGETS <target>…])
function(kvadrat_add_tests_from file)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PLACEHOLDER" "LABELS;TARGETS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_PLACEHOLDER OR NOT arg_LABELS)
    message(FATAL_ERROR "kvadrat_add_tests_from(${file}): a placeholder and labels needed")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${arg_PLACEHOLDER}.cmake)
  file(WRITE ${script} "
if(EXISTS \"${file}\")
  include(\"${file}\")
else()
  add_test(${arg_PLACEHOLDER} ${arg_PLACEHOLDER})
  set_tests_properties(${arg_PLACEHOLDER} PROPERTIES LABELS \"${arg_LABELS}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  kvadrat_label_targets("${arg_LABELS}" ${arg_TARGETS})
endfunction()
