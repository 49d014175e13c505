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
tp_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog ${tp_packaging_out}/changelog.gz)
add_custom_target(tp_compressed_docs ALL
  DEPENDS ${tp_packaging_out}/trundlepaths.6.gz ${tp_packaging_out}/changelog.gz)

install(TARGETS trundlepaths RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/trundlepaths.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/io.github.trundlepaths.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/trundlepaths.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${tp_packaging_out}/trundlepaths.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${tp_packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Removes every file the last `cmake --install` from this build folder put in
# place, as listed in its install_manifest.txt.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/uninstall.cmake
  VERBATIM)
