# The sender's layers built for Windows: each layer's CMakeLists picks its Win32 files, the
# console sender becomes dazizud-send.exe, and the unit tests that need nothing but the
# system (no stand-in, no Qt, no curl) run under wine. The layers' tests are declared with
# dazizud_test, which here links the Windows test support instead of the Linux one.

# dazizud_test(NAME source...): as on Linux (cmake/Testing.cmake), with the cases listed when
# the tests start, in the test stage's warmed wine, instead of once per build in a cold one.
function(dazizud_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${DAZIZUD_TEST_LIBRARY} dazizud_unit_test_support GTest::gtest
                                        GTest::gmock GTest::gtest_main)
  dazizud_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

if(DAZIZUD_BUILD_TESTS)
  # Temporary folders on the Win32 API; the fakes are header-only.
  add_library(dazizud_unit_test_support STATIC tests/support/temp_dir_win32.cpp)
  dazizud_expose_folder(dazizud_unit_test_support tests/support)
  target_link_libraries(dazizud_unit_test_support PUBLIC GTest::gtest)
  dazizud_warnings(dazizud_unit_test_support)
endif()

add_subdirectory(base)
add_subdirectory(text)
add_subdirectory(platform)
add_subdirectory(xml)
add_subdirectory(files)
add_subdirectory(service)
add_subdirectory(run)
add_subdirectory(cli)
