# SPDX-License-Identifier: GPL-3.0-or-later
# The part of kvadrat_add_gtests that the native build (cmake/tests.cmake)
# and the wasm build (web/core) share: each test of a GoogleTest program a
# CTest test of its own, labelled once the program has listed them.
#   kvadrat_discover_gtests(<target> <script variable> LABELS <label>… [ENVIRONMENT <var=value>]
#                           [TEST_PREFIX <prefix>] [DISCOVERY_TIMEOUT <seconds>]
#                           [NATIVE_ONLY <GoogleTest pattern>])
# Sets <script variable> to the CTest code that gives the tests their labels;
# the caller decides which CTest file reads it. The tests NATIVE_ONLY matches
# (a --gtest_filter pattern, ':' between several) are left out of a cross
# build (aarch64, i386, wasm): the caller says what holds those targets to the
# native results instead.
include(GoogleTest)

function(kvadrat_discover_gtests target script_variable)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ENVIRONMENT;TEST_PREFIX;DISCOVERY_TIMEOUT;NATIVE_ONLY" "LABELS")
  list(LENGTH arg_ENVIRONMENT variables)
  # More than one variable would be split into property names too.
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_LABELS OR variables GREATER 1)
    message(FATAL_ERROR "kvadrat_discover_gtests(${target}): labels needed, one variable at most, and nothing "
                        "but LABELS, ENVIRONMENT, TEST_PREFIX, DISCOVERY_TIMEOUT and NATIVE_ONLY: "
                        "'${arg_UNPARSED_ARGUMENTS}'")
  endif()
  set(options)
  foreach(option IN ITEMS TEST_PREFIX DISCOVERY_TIMEOUT)
    if(DEFINED arg_${option})
      list(APPEND options ${option} ${arg_${option}})
    endif()
  endforeach()
  if(DEFINED arg_NATIVE_ONLY AND CMAKE_CROSSCOMPILING)
    list(APPEND options TEST_FILTER -${arg_NATIVE_ONLY})
  endif()
  list(APPEND options PROPERTIES)
  if(DEFINED arg_ENVIRONMENT)
    list(APPEND options ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
  gtest_discover_tests(${target} ${options})
  # gtest_discover_tests would split a list of labels into property names;
  # they are set on its list of tests (${target}_TESTS) once it is read.
  set(${script_variable} "
if(${target}_TESTS)
  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${arg_LABELS}\")
else()
  set_tests_properties(${target}_NOT_BUILT PROPERTIES LABELS \"${arg_LABELS}\")
endif()
" PARENT_SCOPE)
endfunction()
