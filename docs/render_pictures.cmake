# SPDX-License-Identifier: GPL-3.0-or-later
# The README's pictures, drawn by kvadrat-cli --plot with a decimal comma: the
# lab's examples, as the core lists them, and one equation of each kind of
# roots. cmake -DCLI=<kvadrat-cli> -DOUT=<folder> -P render_pictures.cmake
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "{\"op\":\"lab_texts\"}" COMMAND ${CLI} --jsonl
                OUTPUT_VARIABLE answer COMMAND_ERROR_IS_FATAL ANY)
string(JSON examples LENGTH "${answer}" examples)
set(cases "two-real|1|-3|2" "double|1|2|1" "complex|1|1|1")
math(EXPR last "${examples} - 1")
foreach(k RANGE ${last})
  math(EXPR number "${k} + 1")
  string(JSON a GET "${answer}" examples ${k} a)
  string(JSON b GET "${answer}" examples ${k} b)
  string(JSON c GET "${answer}" examples ${k} c)
  list(APPEND cases "example-${number}|${a}|${b}|${c}")
endforeach()
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row ${row})
  list(POP_FRONT row name)
  execute_process(COMMAND ${CLI} --separator=, --plot ${OUT}/${name}.svg -- ${row} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
