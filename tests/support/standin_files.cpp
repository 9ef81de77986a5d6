#include "tests/support/standin_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace dazizud::testing {
namespace {

// Splits at the first blank line, with the request line and headers before it and the body after
// it. Without a blank line, all of raw is the head and the body is empty. For example, "POST /x
// HTTP/1.1\r\nHost: a\r\n\r\nhi" gives method POST, target /x, header (Host, a) and body hi.
LoggedRequest ParseRequest(std::string raw, int connection) {
  LoggedRequest r;
  r.connection = connection;
  const size_t head_end = raw.find("\r\n\r\n");
  const std::string head = raw.substr(0, head_end);
  r.body = head_end == std::string::npos ? std::string() : raw.substr(head_end + 4);
  std::istringstream lines(head);
  std::string line;
  if (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    words >> r.method >> r.target;
  }
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines without a colon are dropped; names stay untrimmed, and values lose their surrounding
    // spaces and tabs.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    r.headers.emplace_back(line.substr(0, colon), value);
  }
  r.raw = std::move(raw);
  return r;
}

}  // namespace

// Two [user] entries share kReceiverTaxNumber, with the GB alias first and the PK alias second.
std::string DefaultStandinConfig() {
  return std::string("session_lifetime = 3600\n"
                     "[account]\n"
                     "user = ") + kUser + "\npassword = " + kPassword + "\ntax_number = " + kSenderTaxNumber +
         "\nalias = " + kSenderAlias + "\ntitle = DEMO TİCARET A.Ş.\n"
         "[user]\nidentifier = " + kReceiverTaxNumber + "\nalias = " + kReceiverGbAlias +
         "\ntitle = AAA ANONİM ŞİRKETİ\ntype = OZEL\nunit = GB\nregister_time = 2014-02-17T15:55:17\n"
         "alias_creation_time = 2014-02-17T15:55:17\n"
         "[user]\nidentifier = " + kReceiverTaxNumber + "\nalias = " + kReceiverPkAlias +
         "\ntitle = AAA ANONİM ŞİRKETİ\ntype = OZEL\nunit = PK\nregister_time = 2014-02-17T15:55:17\n"
         "alias_creation_time = 2015-12-31T12:09:52\n";
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<LoggedRequest> ParseRequestLog(const std::string& log) {
  std::vector<LoggedRequest> requests;
  size_t at = 0;
  // A "request <n> <bytes>" header is followed by exactly that many raw bytes and one newline;
  // other records, such as "connection <n>", are a header only. For example, "request 3 40"
  // followed by 40 bytes gives one request on connection 3 and moves at 41 bytes past the header.
  while (at < log.size()) {
    const size_t eol = log.find('\n', at);
    if (eol == std::string::npos) break;
    std::istringstream record(log.substr(at, eol - at));
    at = eol + 1;
    std::string kind;
    int connection = 0;
    size_t length = 0;
    record >> kind >> connection;
    if (kind != "request") continue;
    record >> length;
    requests.push_back(ParseRequest(log.substr(at, length), connection));
    at += length + 1;
  }
  return requests;
}

int CountConnections(const std::string& log) {
  int count = 0;
  size_t at = 0;
  while (at < log.size()) {
    const size_t eol = log.find('\n', at);
    if (eol == std::string::npos) break;
    const std::string header = log.substr(at, eol - at);
    at = eol + 1;
    // Request payloads are skipped by their byte count, so text inside a request that looks like a
    // header is never counted.
    if (header.rfind("connection ", 0) == 0) {
      ++count;
    } else if (header.rfind("request ", 0) == 0) {
      at += std::stoul(header.substr(header.rfind(' ') + 1)) + 1;
    }
  }
  return count;
}

std::map<std::string, std::string> ParseAcceptedInvoices(const std::string& tsv) {
  std::map<std::string, std::string> accepted;
  std::istringstream lines(tsv);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const size_t tab2 = line.find('\t', tab + 1);
    // With no second tab, the number is the rest of the line, because substr clamps its count.
    accepted[line.substr(0, tab)] = line.substr(tab + 1, tab2 - tab - 1);
  }
  return accepted;
}

std::vector<Submission> ParseSubmissions(const std::string& tsv) {
  std::vector<Submission> submissions;
  std::istringstream lines(tsv);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Submission s;
    // Lines with fewer than three tab-separated fields are dropped; the outcome keeps everything
    // after the second tab.
    if (std::getline(fields, s.uuid, '\t') && std::getline(fields, s.id, '\t') && std::getline(fields, s.outcome))
      submissions.push_back(std::move(s));
  }
  return submissions;
}

int CountSubmissionsOf(const std::vector<Submission>& submissions, const std::string& uuid) {
  // Both sides are upper-cased byte by byte before they are compared.
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  return static_cast<int>(std::count_if(submissions.begin(), submissions.end(),
                                        [&](const Submission& s) { return upper(s.uuid) == upper(uuid); }));
}

}  // namespace dazizud::testing
