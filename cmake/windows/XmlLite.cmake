# XmlLite::XmlLite: the import library of the system's xmllite.dll, made with dlltool from a
# short .def file, because mingw-w64 ships xmllite.h without libxmllite.a.
set(_xmllite_def ${CMAKE_CURRENT_LIST_DIR}/xmllite.def)
set(_xmllite_lib ${CMAKE_BINARY_DIR}/libxmllite.a)
add_custom_command(OUTPUT ${_xmllite_lib}
  COMMAND ${DAZIZUD_DLLTOOL} --input-def ${_xmllite_def} --output-lib ${_xmllite_lib}
  DEPENDS ${_xmllite_def}
  COMMENT "Making the XmlLite import library")
add_custom_target(dazizud_xmllite_import DEPENDS ${_xmllite_lib})
# An interface library carries the build-order dependency on the command to its consumers.
add_library(dazizud_xmllite INTERFACE)
target_link_libraries(dazizud_xmllite INTERFACE ${_xmllite_lib})
add_dependencies(dazizud_xmllite dazizud_xmllite_import)
add_library(XmlLite::XmlLite ALIAS dazizud_xmllite)
