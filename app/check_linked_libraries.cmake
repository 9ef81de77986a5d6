# cmake -DPROGRAM=<executable> -P check_linked_libraries.cmake
# Fails when the program records a library of the send run (libcurl, OpenSSL, libxml2) among
# the libraries the system loads before it starts: those belong to the send engine module.
execute_process(COMMAND readelf --dynamic "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} records no libraries at all: not the program expected")
endif()
foreach(entry IN LISTS needed)
  if(entry MATCHES "libcurl|libssl|libcrypto|libxml2")
    message(FATAL_ERROR "${PROGRAM} loads a library of the send run at start: ${entry}")
  endif()
endforeach()
message(STATUS "${PROGRAM} needs only: ${needed}")
