# A script of the page, its comments and spaces taken out as the emscripten
# build does with the program's own scripts: cmake -DNODE=... -DMINIFIER=...
# -DINPUT=... -DOUTPUT=... -P minify_script.cmake. The file is written whole
# or not at all.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${NODE} ${MINIFIER} ${INPUT} minifyWhitespace
  OUTPUT_FILE ${OUTPUT}.part
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${INPUT} could not be minified (${status})")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
