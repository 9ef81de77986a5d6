# The 64-bit Windows build (cmake/mingw-w64-x86_64.cmake): the core libraries with their
# Win32 platform files, the console sender and the unit tests, which CTest runs under wine.
# No Qt window, no stand-in, no benchmarks, no fuzzers: Debian has no Windows build of Qt,
# libcurl, libxml2 or OpenSSL, and the stand-in the tests talk to runs on Linux.
include(cmake/windows/XmlLite.cmake)

# Windows 10 and later: the API level the Win32 files are written against.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

if(DAZIZUD_BUILD_TESTS)
  enable_testing()
  include(cmake/windows/GoogleTest.cmake)
endif()
# dazizud_windows_version_info(target "description"): each executable's version resource.
include(cmake/windows/VersionInfo.cmake)

# dazizud_win_test(NAME source... LIBRARIES lib...): a GoogleTest executable whose cases CTest
# runs under wine. The cases are listed when the tests start (not after each build), so the
# listing runs in the test stage's warmed wine instead of a cold one per executable.
function(dazizud_win_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;PROPERTIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  dazizud_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ${arg_PROPERTIES})
endfunction()

# The sender's layers with their Win32 files (the service layer with the HTTP transport on
# WinHTTP), the console sender and the unit tests that run under wine (cmake/windows/Core.cmake).
include(cmake/windows/Core.cmake)
dazizud_windows_version_info(dazizud-send "DAzizud e-invoice sender (console)")

# What the tests share: the stand-in (started through dazizud-standin-launcher on Linux) and
# its files, the private CA's folder.
if(DAZIZUD_BUILD_TESTS)
  add_library(dazizud_win_test_support STATIC
    tests/support/answer_server_win32.cpp
    tests/support/launcher_connection_win32.cpp
    tests/support/standin_files.cpp
    tests/support/standin_process_win32.cpp
  )
  target_include_directories(dazizud_win_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(dazizud_win_test_support PUBLIC ws2_32)
  dazizud_warnings(dazizud_win_test_support)

  # Each case starts stand-ins of its own, so the cases may run side by side.
  dazizud_win_test(soap_http_transport_test
    SOURCES service/soap_http_transport_test.cpp service/soap_http_transport_winhttp_test.cpp
            service/certificate_trust_test.cpp service/answer_framing_test.cpp service/streamed_request_test.cpp
    LIBRARIES dazizud_service dazizud_win_test_support dazizud_unit_test_support)

  include(cmake/windows/EndToEnd.cmake)
endif()

# What the installer and the zip take from this build (scripts/windows-package.sh).
include(cmake/windows/Package.cmake)

# The status window's toolkit-free model, then the Win32 window and dazizud.exe (app_win32/),
# whose tests run on a virtual display.
add_subdirectory(window_model)
add_subdirectory(app_win32)
