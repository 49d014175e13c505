# One library per subsystem folder, made of the folder's sources; the folders
# are named from tp_root, the top of the source tree. The desktop build and
# the page's build both make their libraries with it.
function(tp_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${tp_root}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${tp_root})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${tp_root})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
