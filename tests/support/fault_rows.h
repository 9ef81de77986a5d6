// The rows of the fault matrix, shared by the Linux program's test (tests/faults/) and
// dazizud-send.exe's under wine (tests/e2e/): each of the four operations meets each way the
// integrator can fail.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace dazizud::testing {

// The invoice every fault run sends.
inline constexpr const char* kFaultInvoiceNumber = "FLT2024000000001";

// The operations in the order a run makes them.
inline const std::vector<std::string> kFaultOperations = {"LoginRequest", "CheckUserRequest", "SendInvoiceRequest",
                                                          "GetInvoiceRequest"};

struct Fault {
  const char* name;
  const char* rule;  // the stand-in's fault text; empty for the refused connection
};

inline void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

inline const Fault kFaults[] = {
    {"RefusedConnection", ""},
    {"ResetHalfway", "reset"},
    {"StallPastTimeout", "stall"},
    {"NotFound404", "status=404 Not Found"},
    {"Unavailable503", "status=503 Service Unavailable"},
    {"Fault500", "fault=10005"},
    {"TextHtml", "content-type=text/html"},
    {"InvalidUtf8", "invalid-utf8"},
    {"TruncatedAnswer", "truncate"},
    // A whole HTTP answer whose XML stops after 200 bytes, inside an element's start tag.
    {"CutXml", "body-cut=200"},
    {"OversizedAnswer", "oversize=4000000"},
};

// The document's UUID for the run of one operation (serial from 1): every run a new document.
inline std::string FaultUuid(int serial) {
  char text[40];
  std::snprintf(text, sizeof text, "6A1F0C2E-9B3D-4E5F-8A7B-%012d", serial);
  return text;
}

}  // namespace dazizud::testing
