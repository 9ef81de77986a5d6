# Version resources of the Windows executables: product, version, description, publisher,
# copyright and original file name, as Explorer's Details tab and the installer show them.
#
#   dazizud_windows_version_info(<target> "<file description>")
#
# generates <target>_version.rc from cmake/windows/version.rc.in with this project's
# version (CMake's project version, 4 parts for the binary fields), the publisher and the
# copyright of cmake/Identity.cmake, and compiles it into the target with windres. With the
# tests, it also registers version_resource.<target>, which reads the resource back from the
# built executable under wine.
enable_language(RC)

set(_dazizud_version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
                           ${PROJECT_VERSION_TWEAK})
list(TRANSFORM _dazizud_version_parts REPLACE "^$" "0")
list(LENGTH _dazizud_version_parts _dazizud_version_count)
while(_dazizud_version_count LESS 4)
  list(APPEND _dazizud_version_parts 0)
  math(EXPR _dazizud_version_count "${_dazizud_version_count} + 1")
endwhile()
list(JOIN _dazizud_version_parts "," DAZIZUD_RC_VERSION_COMMAS)
list(JOIN _dazizud_version_parts "." DAZIZUD_VERSION_FOUR_PARTS)

# A string as a resource script's literal: a double quote is written twice.
function(_dazizud_rc_literal variable text)
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(dazizud_windows_version_info target description)
  get_target_property(internal_name ${target} OUTPUT_NAME)
  if(NOT internal_name)
    set(internal_name ${target})
  endif()
  _dazizud_rc_literal(DAZIZUD_RC_DESCRIPTION "${description}")
  _dazizud_rc_literal(DAZIZUD_RC_PUBLISHER "${DAZIZUD_PUBLISHER}")
  _dazizud_rc_literal(DAZIZUD_RC_COPYRIGHT "${DAZIZUD_COPYRIGHT}")
  _dazizud_rc_literal(DAZIZUD_RC_PRODUCT "${DAZIZUD_PRODUCT_NAME}")
  set(DAZIZUD_RC_INTERNAL_NAME "${internal_name}")
  set(DAZIZUD_RC_FILE_NAME "${internal_name}${CMAKE_EXECUTABLE_SUFFIX}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")

  if(DAZIZUD_BUILD_TESTS)
    add_test(NAME version_resource.${target}
             COMMAND version_resource_test $<TARGET_FILE:${target}> "${DAZIZUD_RC_FILE_NAME}" "${description}")
    set_tests_properties(version_resource.${target} PROPERTIES TIMEOUT 60)
  endif()
endfunction()

# The reader of the tests above: GetFileVersionInfoW and VerQueryValueW on the built file.
if(DAZIZUD_BUILD_TESTS)
  add_executable(version_resource_test tests/packaging/version_resource_test.cpp)
  target_link_libraries(version_resource_test PRIVATE version GTest::gtest)
  target_compile_definitions(version_resource_test PRIVATE
    "DAZIZUD_EXPECTED_VERSION=\"${PROJECT_VERSION}\""
    "DAZIZUD_EXPECTED_VERSION_PARTS=${DAZIZUD_RC_VERSION_COMMAS}"
    "DAZIZUD_EXPECTED_PRODUCT=\"${DAZIZUD_PRODUCT_NAME}\""
    "DAZIZUD_EXPECTED_PUBLISHER=\"${DAZIZUD_PUBLISHER}\""
    "DAZIZUD_EXPECTED_COPYRIGHT=\"${DAZIZUD_COPYRIGHT}\"")
  dazizud_warnings(version_resource_test)
endif()
