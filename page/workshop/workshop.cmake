# The maze workshop's worker: the maze floor's reading, checking, proving
# and drawing for the page's editor, as a program of its own that runs in a
# web worker (no sleeping waits, so no ASYNCIFY). Included by the page's
# CMakeLists.txt once the game's libraries are defined.
add_executable(workshop ${CMAKE_CURRENT_LIST_DIR}/workshop_main.cpp)
target_link_libraries(workshop PRIVATE tp_frontend tp_maze tp_replay tp_services)
set_target_properties(workshop PROPERTIES SUFFIX ".js")
set(workshop_worker_js ${CMAKE_CURRENT_LIST_DIR}/workshop_worker.js)
# The page's scripts share with_text.js with the worker.
set(workshop_with_text_js ${CMAKE_CURRENT_LIST_DIR}/../with_text.js)
set_property(TARGET workshop APPEND PROPERTY LINK_DEPENDS ${workshop_with_text_js} ${workshop_worker_js})
target_link_options(workshop PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=worker
  -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=['_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  --pre-js=${workshop_with_text_js}
  --pre-js=${workshop_worker_js})
