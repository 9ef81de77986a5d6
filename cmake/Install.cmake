# cmake --install: both programs, the application icon and the desktop entry. The .deb that
# cpack builds holds exactly these.
include(GNUInstallDirs)

install(TARGETS dazizud-send RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET dazizud)
  install(TARGETS dazizud RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(DAZIZUD_ICON_FILE "${PROJECT_SOURCE_DIR}/resources/dazizud.png")
if(EXISTS "${DAZIZUD_ICON_FILE}")
  install(FILES "${DAZIZUD_ICON_FILE}"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME dazizud.png)
endif()
set(DAZIZUD_DESKTOP_FILE "${PROJECT_SOURCE_DIR}/resources/dazizud.desktop")
if(EXISTS "${DAZIZUD_DESKTOP_FILE}")
  install(FILES "${DAZIZUD_DESKTOP_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
