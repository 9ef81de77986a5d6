# dazizud_test(NAME source...): a GoogleTest executable linked with the test support
# library and the library named by DAZIZUD_TEST_LIBRARY in the calling folder (the layer
# under test), its cases registered with CTest. Widgets render offscreen.
function(dazizud_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${DAZIZUD_TEST_LIBRARY} dazizud_test_support GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  dazizud_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()
