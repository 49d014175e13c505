# The Windows programs: trundlepaths.exe of the window subsystem, which a
# double-click starts with no console beside its window, and beside it
# trundlepaths.com, the same program for the command prompt, which finds it
# first (PATHEXT), waits for it and gets its exit status. Each carries the
# icon, the version details and the manifest.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tp_windows_out ${CMAKE_CURRENT_BINARY_DIR}/windows)
set(TP_WINDOWS_ICON ${tp_windows_out}/trundlepaths.ico)
add_custom_command(OUTPUT ${TP_WINDOWS_ICON}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icons.py --ico
          ${CMAKE_CURRENT_SOURCE_DIR}/packaging/trundlepaths.png ${TP_WINDOWS_ICON} 16 20 24 32 40 48 64 256
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icons.py ${CMAKE_CURRENT_SOURCE_DIR}/packaging/trundlepaths.png
  VERBATIM)
set(TP_WINDOWS_MANIFEST ${tp_windows_out}/trundlepaths.manifest)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/app/windows/trundlepaths.manifest ${TP_WINDOWS_MANIFEST} @ONLY)

function(tp_windows_resources target file)
  set(TP_WINDOWS_FILE ${file})
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/app/windows/trundlepaths.rc.in ${tp_windows_out}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${tp_windows_out}/${target}.rc)
  set_source_files_properties(${tp_windows_out}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${TP_WINDOWS_ICON};${TP_WINDOWS_MANIFEST}")
endfunction()

# The window subsystem by the linker alone: the program starts at main as
# the console one does.
target_link_options(trundlepaths PRIVATE -Wl,--subsystem,windows)
tp_windows_resources(trundlepaths trundlepaths.exe)

add_executable(trundlepaths_console app/main.cpp)
target_link_libraries(trundlepaths_console PRIVATE tp_app)
set_target_properties(trundlepaths_console PROPERTIES OUTPUT_NAME trundlepaths SUFFIX .com)
tp_windows_resources(trundlepaths_console trundlepaths.com)
