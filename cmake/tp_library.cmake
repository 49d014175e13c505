# The system the build is for, as the folders of per-system code are named:
# a subsystem's posix/ or windows/ folder holds its system calls for that
# system, and only the one of the system built for is compiled.
if(WIN32)
  set(tp_system windows)
else()
  set(tp_system posix)
endif()
set(tp_systems posix windows)

# One library per subsystem folder, made of the folder's sources and of its
# folder for this system; the folders are named from tp_root, the top of the
# source tree. The desktop build and the page's build both make their
# libraries with it.
function(tp_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${tp_root}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  foreach(system ${tp_systems})
    if(NOT system STREQUAL tp_system)
      list(FILTER sources EXCLUDE REGEX "^${tp_root}/${folder}/(.*/)?${system}/")
    endif()
  endforeach()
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
