# SPDX-License-Identifier: GPL-3.0-or-later
# The link's QR code as a phone sees it: kvadrat-cli draws it, rsvg-convert
# renders it and zbarimg reads it back, which must give the link exactly.
#   cmake -DCLI=<kvadrat-cli> -DOUT=<folder> -P qr_decodes.cmake
foreach(tool rsvg-convert zbarimg)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is missing: tools/install-deps test installs it")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
string(REPEAT "9" 300 long)
set(requests
  [=[{"op":"link","number":345202,"base":"https://skola.cz/kvadrat.html"}]=]
  [=[{"op":"link","a":"1","b":"100","c":"1","format":"half","base":"file:///home/ucitel/kvadrat.html"}]=]
  [=[{"op":"link","a":"č,5","b":"1 000","c":"#&=%?/","base":"https://www.gymnazium.cz/matematika/kvadrat.html"}]=]
  "{\"op\":\"link\",\"a\":\"1e-${long}\",\"b\":\"2\",\"c\":\"3\",\"base\":\"https://skola.cz/kvadrat.html\"}")
set(k 0)
foreach(request IN LISTS requests)
  math(EXPR k "${k} + 1")
  file(WRITE ${OUT}/request-${k}.jsonl "${request}\n")
  execute_process(COMMAND ${CLI} --jsonl INPUT_FILE ${OUT}/request-${k}.jsonl OUTPUT_VARIABLE answer
                  COMMAND_ERROR_IS_FATAL ANY)
  string(JSON url GET "${answer}" url)
  string(JSON svg GET "${answer}" qr_svg)
  file(WRITE ${OUT}/code-${k}.svg "${svg}")
  # Four pixels a module, as a projector's picture is at the least.
  string(REGEX MATCH "viewBox=\"0 0 ([0-9]+)" box "${svg}")
  math(EXPR pixels "${CMAKE_MATCH_1} * 4")
  execute_process(COMMAND rsvg-convert -w ${pixels} -h ${pixels} -o ${OUT}/code-${k}.png ${OUT}/code-${k}.svg
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND zbarimg --raw -q ${OUT}/code-${k}.png OUTPUT_VARIABLE read ERROR_QUIET
                  RESULT_VARIABLE failed)
  string(REGEX REPLACE "\n$" "" read "${read}")
  if(failed OR NOT read STREQUAL url)
    message(FATAL_ERROR "code-${k}.png reads \"${read}\" (zbarimg: ${failed}), not \"${url}\"")
  endif()
  message(STATUS "${url}")
endforeach()
