# Who makes DAzizud, as every package names it: the Debian packages (vendor and maintainer),
# the Windows executables' version resources and the Windows installer's uninstall entry.
set(DAZIZUD_PRODUCT_NAME "DAzizud")
set(DAZIZUD_PUBLISHER "DAzizud team")
set(DAZIZUD_CONTACT "${DAZIZUD_PUBLISHER} <dazizud@example.invalid>")

# The copyright notice: packaging/copyright's line for the whole source ("Copyright: <years>
# <holder>") is the one place that says it.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/copyright" copyright_lines REGEX "^Copyright: ")
list(GET copyright_lines 0 copyright_line)
string(REGEX REPLACE "^Copyright: " "Copyright " DAZIZUD_COPYRIGHT "${copyright_line}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/copyright")
