# What a Linux desktop needs to offer Velmora: the menu entry, the application icon, the
# collection file type that opens in Velmora, the software-centre entry and the man page.

install(FILES dist/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/velmora-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME velmora.xml)
foreach(size 16 32 64)
  install(FILES data/icons/velmora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmora.png)
endforeach()
install(FILES data/icons/src/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(METAINFO ${PROJECT_BINARY_DIR}/org.velmora.Velmora.metainfo.xml)
configure_file(dist/org.velmora.Velmora.metainfo.xml.in ${METAINFO} @ONLY)
install(FILES ${METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page is made from velmora-cli's own --help and --version, so it lists every verb.
find_program(HELP2MAN help2man)
if(HELP2MAN AND NOT VELMORA_FUZZ)
  set(MAN_PAGE ${PROJECT_BINARY_DIR}/velmora-cli.1)
  add_custom_command(OUTPUT ${MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/sample-settings
            ${HELP2MAN} --no-info --section=1 --name="catalogue audio files into Velmora collections"
            --output=${MAN_PAGE} $<TARGET_FILE:velmora-cli>
    DEPENDS velmora-cli
    COMMENT "Writing the velmora-cli man page")
  add_custom_target(man_page ALL DEPENDS ${MAN_PAGE})
  install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
