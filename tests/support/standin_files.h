// The stand-in's own files as the tests meet them: the default config they start it with, its
// wire log and its list of accepted invoices. Plain text, the same on Linux and Windows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/standin_process.h"

namespace dazizud::testing {

// Every request of a wire log ("connection <n>" / "request <n> <bytes>" records), in order.
std::vector<LoggedRequest> ParseRequestLog(const std::string& log);
// The number of "connection" records of a wire log.
int CountConnections(const std::string& log);
// UUID -> invoice number from the lines "UUID<TAB>ID<TAB>date" of accepted.tsv.
std::map<std::string, std::string> ParseAcceptedInvoices(const std::string& tsv);
// Every submission from the lines "UUID<TAB>ID<TAB>outcome" of submissions.tsv.
std::vector<Submission> ParseSubmissions(const std::string& tsv);
// How many submissions carried uuid, letter case ignored.
int CountSubmissionsOf(const std::vector<Submission>& submissions, const std::string& uuid);
// The whole file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace dazizud::testing
