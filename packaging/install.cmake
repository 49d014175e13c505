# What `cmake --install` puts in place, and the `uninstall` target that takes
# it away again. The .deb is made from the same rules (packaging/deb.cmake).
include(GNUInstallDirs)

# Whatever the installing user's umask, the folders come out as a package's.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Manual pages and the changelog are installed compressed as Debian wants
# them: gzip -9 without a name or a time stamp, so the same source always
# gives the same bytes.
find_program(TP_GZIP gzip REQUIRED)
function(tp_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${TP_GZIP} ${source} ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
set(tp_packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${tp_packaging_out})
tp_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/trundlepaths.6 ${tp_packaging_out}/trundlepaths.6.gz)

# Who answers for what is built here: the package's Maintainer and the
# changelog's signature. Debian's DEBFULLNAME and DEBEMAIL when given, else
# git's user of this source tree.
set(tp_maintainer "")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(tp_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  find_program(TP_GIT git)
  if(TP_GIT)
    execute_process(COMMAND ${TP_GIT} config user.name WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                    OUTPUT_VARIABLE tp_git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${TP_GIT} config user.email WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                    OUTPUT_VARIABLE tp_git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(tp_git_name AND tp_git_email)
      set(tp_maintainer "${tp_git_name} <${tp_git_email}>")
    endif()
  endif()
endif()
if(NOT tp_maintainer)
  set(tp_maintainer "TRUNDLEPATHS developers")
endif()
set(TP_PACKAGE_MAINTAINER "${tp_maintainer}" CACHE STRING "Who answers for the package, 'Name <address>'")
# The game's published address, for the package's and the AppStream
# metadata's homepage and screenshots; empty while it has none.
set(TP_PROJECT_URL "" CACHE STRING "The game's published address, without a / at the end")
configure_file(packaging/changelog ${tp_packaging_out}/changelog @ONLY)
tp_gzip(${tp_packaging_out}/changelog ${tp_packaging_out}/changelog.gz)

# The AppStream metadata, with the homepage and the screenshots (the
# pictures of docs/screenshots) once there is an address for them.
set(TP_METAINFO_PUBLISHED "")
if(TP_PROJECT_URL)
  string(APPEND TP_METAINFO_PUBLISHED "\n  <url type=\"homepage\">${TP_PROJECT_URL}/</url>\n"
         "  <screenshots>\n")
  foreach(shot "title:The title screen" "play:A maze in play" "spiral:A maze of one's own" "rating:The rating")
    string(REPLACE ":" ";" shot "${shot}")
    list(GET shot 0 shot_file)
    list(GET shot 1 shot_caption)
    set(shot_type "")
    if(shot_file STREQUAL "title")
      set(shot_type " type=\"default\"")
    endif()
    string(APPEND TP_METAINFO_PUBLISHED "    <screenshot${shot_type}>\n      <caption>${shot_caption}</caption>\n"
           "      <image type=\"source\" width=\"320\" height=\"200\">${TP_PROJECT_URL}/docs/screenshots/${shot_file}.png</image>\n"
           "    </screenshot>\n")
  endforeach()
  string(APPEND TP_METAINFO_PUBLISHED "  </screenshots>")
endif()
configure_file(packaging/io.github.trundlepaths.metainfo.xml ${tp_packaging_out}/io.github.trundlepaths.metainfo.xml
               @ONLY)

# The icon at the desktop's sizes, each pixel the average of what it covers
# in the program's own icon (128 x 128, installed as it is).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tp_icon_sizes 16 22 24 32 48 64 256 512)
set(tp_icon_files ${tp_icon_sizes})
list(TRANSFORM tp_icon_files PREPEND ${tp_packaging_out}/icons/icon-)
list(TRANSFORM tp_icon_files APPEND .png)
add_custom_command(OUTPUT ${tp_icon_files}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icons.py
          ${CMAKE_CURRENT_SOURCE_DIR}/packaging/trundlepaths.png ${tp_packaging_out}/icons ${tp_icon_sizes}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icons.py ${CMAKE_CURRENT_SOURCE_DIR}/packaging/trundlepaths.png
  VERBATIM)
# Everything the install rules take from the build folder beside the
# program: scripts/play.sh builds it too, so `cmake --install` works after it.
add_custom_target(tp_install_files ALL
  DEPENDS ${tp_packaging_out}/trundlepaths.6.gz ${tp_packaging_out}/changelog.gz ${tp_icon_files})

install(TARGETS trundlepaths RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/trundlepaths.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tp_packaging_out}/io.github.trundlepaths.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/trundlepaths.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
foreach(size IN LISTS tp_icon_sizes)
  install(FILES ${tp_packaging_out}/icons/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME trundlepaths.png)
endforeach()
# A file manager knows a maze file by its name or its first line, and opens
# it with the game (the desktop entry's MimeType).
install(FILES packaging/trundlepaths-maze.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME trundlepaths.xml)
# The example mazes, where Debian keeps a game's data.
file(GLOB tp_example_mazes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mazes/*.maze)
install(FILES ${tp_example_mazes} DESTINATION ${CMAKE_INSTALL_DATADIR}/games/trundlepaths/mazes)
install(FILES ${tp_packaging_out}/trundlepaths.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${tp_packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Removes every file the last `cmake --install` from this build folder put in
# place, as listed in its install_manifest.txt.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/uninstall.cmake
  VERBATIM)
