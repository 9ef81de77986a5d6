# dazizud-send.exe end to end under wine. The test program is a Linux one
# (tests/e2e/send_console_wine_test.cpp, built in the Linux build): it starts the stand-in,
# relays and wine itself. scripts/windows-test.sh names it in DAZIZUD_WINE_E2E_TEST; CTest
# runs it here in parts, so the parts run beside the unit tests.

# What a run hands to the system (the tool, the PDF viewer) records how it was started.
add_executable(dazizud-test-opener tests/e2e/opened_marker_win32.cpp)
target_link_libraries(dazizud-test-opener PRIVATE shell32)
dazizud_warnings(dazizud-test-opener)

set(_wine_e2e_parts
  "StatusTable=Rows/WineConsoleRun.*"
  "ExactlyOnce=Sequences/WineExactlyOnce.*:WineRunLock.*"
  "LargeInvoice=WineLargeInvoice.*")
foreach(_fault RefusedConnection ResetHalfway StallPastTimeout NotFound404 Unavailable503 Fault500 TextHtml
               InvalidUtf8 TruncatedAnswer CutXml OversizedAnswer)
  list(APPEND _wine_e2e_parts "FaultMatrix.${_fault}=Faults/WineFaultMatrix.*/${_fault}")
endforeach()
foreach(_part IN LISTS _wine_e2e_parts)
  string(REPLACE "=" ";" _pair "${_part}")
  list(GET _pair 0 _name)
  list(GET _pair 1 _filter)
  add_test(NAME WineEndToEnd.${_name}
           COMMAND sh -c "exec \"$DAZIZUD_WINE_E2E_TEST\" --gtest_filter='${_filter}'")
  set_tests_properties(WineEndToEnd.${_name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "DAZIZUD_SEND_WINDOWS_EXE=$<TARGET_FILE:dazizud-send>;DAZIZUD_TEST_OPENER_EXE=$<TARGET_FILE:dazizud-test-opener>")
endforeach()
