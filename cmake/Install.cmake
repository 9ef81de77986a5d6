# cmake --install: two components, which cpack turns into two Debian packages.
#   sender   the programs dazizud and dazizud-send, the desktop entry and icon, their manual
#            pages, the integration guide and the example deployment file
#   standin  dazizud-standin, its certificate-authority script, their manual pages and an
#            example configuration
include(GNUInstallDirs)
include(cmake/Manuals.cmake)

set(DAZIZUD_SENDER_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/dazizud")
set(DAZIZUD_STANDIN_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/dazizud-standin")
set(DAZIZUD_MAN1DIR "${CMAKE_INSTALL_MANDIR}/man1")

# The sender.
install(TARGETS dazizud-send RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sender)
if(TARGET dazizud)
  install(TARGETS dazizud RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sender)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/resources/dazizud.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps COMPONENT sender)
install(FILES "${PROJECT_SOURCE_DIR}/resources/dazizud.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT sender)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${DAZIZUD_GENERATED_DOCS_DIR}/changelog.gz"
              "${PROJECT_SOURCE_DIR}/docs/integration-guide.md"
        DESTINATION ${DAZIZUD_SENDER_DOCDIR} COMPONENT sender)
install(FILES "${DAZIZUD_GENERATED_DOCS_DIR}/dazizud.ini"
        DESTINATION ${DAZIZUD_SENDER_DOCDIR}/examples COMPONENT sender)

# The stand-in integrator.
install(TARGETS dazizud-standin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT standin)
install(PROGRAMS "${PROJECT_SOURCE_DIR}/packaging/standin/dazizud-standin-ca"
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT standin)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${DAZIZUD_GENERATED_DOCS_DIR}/changelog.gz"
        DESTINATION ${DAZIZUD_STANDIN_DOCDIR} COMPONENT standin)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/standin/standin.conf"
        DESTINATION ${DAZIZUD_STANDIN_DOCDIR}/examples COMPONENT standin)

# Manual pages, each with the package of its program.
foreach(page IN LISTS DAZIZUD_MANUAL_PAGES)
  if(page MATCHES "^dazizud-standin")
    set(component standin)
  else()
    set(component sender)
  endif()
  install(FILES "${DAZIZUD_GENERATED_DOCS_DIR}/man/${page}.1.gz" DESTINATION ${DAZIZUD_MAN1DIR} COMPONENT ${component})
endforeach()
