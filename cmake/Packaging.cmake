# cpack -G DEB builds two Debian packages from the install components:
#   dazizud          the sender (component sender)
#   dazizud-standin  the stand-in integrator for testing integrations (component standin)
# Each package's description is the first line (synopsis) and the rest (extended description)
# of packaging/<package>.description.
set(CPACK_PACKAGE_NAME "dazizud")
set(CPACK_PACKAGE_VENDOR "${DAZIZUD_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${DAZIZUD_CONTACT}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# cpack puts a summary other than its own default before each package's description; each
# package's description starts with its own synopsis, so the summary is left at that default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

set(CPACK_COMPONENTS_ALL sender standin)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_STRIP_FILES ON)
# Directories in the package: root-owned and 0755, as Debian expects.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

file(READ "${PROJECT_SOURCE_DIR}/packaging/dazizud.description" sender_description)
file(READ "${PROJECT_SOURCE_DIR}/packaging/dazizud-standin.description" standin_description)
string(STRIP "${sender_description}" sender_description)
string(STRIP "${standin_description}" standin_description)

set(CPACK_DEBIAN_SENDER_PACKAGE_NAME "dazizud")
set(CPACK_DEBIAN_SENDER_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_SENDER_DESCRIPTION "${sender_description}")
set(CPACK_DEBIAN_SENDER_PACKAGE_DEPENDS "ca-certificates, xdg-utils")
set(CPACK_DEBIAN_SENDER_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_DEBIAN_SENDER_PACKAGE_SUGGESTS "dazizud-standin")

set(CPACK_DEBIAN_STANDIN_PACKAGE_NAME "dazizud-standin")
set(CPACK_DEBIAN_STANDIN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_STANDIN_DESCRIPTION "${standin_description}")
set(CPACK_DEBIAN_STANDIN_PACKAGE_DEPENDS "fonts-dejavu-core, openssl")

include(CPack)
