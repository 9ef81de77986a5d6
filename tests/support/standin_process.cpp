#include "tests/support/standin_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "tests/support/temp_dir.h"

#ifndef DAZIZUD_STANDIN_PATH
#error "DAZIZUD_STANDIN_PATH must name the built dazizud-standin"
#endif

namespace dazizud::testing {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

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

struct StandinProcess::Impl {
  TempDir dir;
  bool tls = true;
  pid_t pid = -1;
  int port = 0;
  int exit_status = -1;
  std::mutex mutex;
  int generation = 0;
  std::vector<std::pair<std::string, std::string>> faults;  // operation, fault text

  std::string Log() const { return dir.File("requests.log"); }
  std::string Control() const { return dir.File("control"); }
  std::string Store() const { return dir.File("store"); }

  // Written whole and renamed into place, so the stand-in never reads half a file.
  void WriteControl() {
    std::string text = "generation " + std::to_string(++generation) + "\n";
    for (const auto& [operation, rule] : faults) text += operation + " " + rule + "\n";
    dir.Write("control.tmp", text);
    std::filesystem::rename(dir.File("control.tmp"), Control());
  }
};

StandinProcess::StandinProcess(StandinOptions options) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.tls = options.tls;
  d.dir.Write("standin.ini", options.config_text.empty() ? DefaultStandinConfig() : options.config_text);
  d.dir.MakeDir("store");
  d.dir.Write("requests.log", "");
  d.WriteControl();

  std::vector<std::string> args = {DAZIZUD_STANDIN_PATH, "--config", d.dir.File("standin.ini"), "--listen",
                                   "127.0.0.1",           "--port",   "0",                        "--store",
                                   d.Store(),             "--log",    d.Log(),                    "--control",
                                   d.Control()};
  if (options.tls) {
    const TestCa& ca = TestCa::Get();
    args.insert(args.end(), {"--cert", ca.CertFile(options.certificate), "--key", ca.KeyFile(options.certificate)});
  } else {
    args.push_back("--plain");
  }
  if (!options.today.empty()) args.insert(args.end(), {"--today", options.today});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  d.pid = fork();
  if (d.pid < 0) throw std::runtime_error("fork failed");
  if (d.pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(fds[1], STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  // The READY line comes once the socket listens; end of file means the stand-in died.
  std::string line;
  char c;
  for (;;) {
    const ssize_t n = read(fds[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    line += c;
  }
  close(fds[0]);
  if (std::sscanf(line.c_str(), "READY port=%d", &d.port) != 1) {
    int status = 0;
    waitpid(d.pid, &status, 0);
    d.pid = -1;
    throw std::runtime_error("dazizud-standin did not start (" + line + ")");
  }
}

StandinProcess::~StandinProcess() { Stop(); }

int StandinProcess::Stop() {
  if (impl_->pid <= 0) return impl_->exit_status;
  kill(impl_->pid, SIGTERM);
  int status = 0;
  while (waitpid(impl_->pid, &status, 0) < 0 && errno == EINTR) {
  }
  impl_->pid = -1;
  impl_->exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return impl_->exit_status;
}

int StandinProcess::Port() const { return impl_->port; }

std::string StandinProcess::Endpoint() const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
         "/DAzizudEDM/DAzizudEDM.svc";
}

void StandinProcess::SetFault(const std::string& operation, const std::string& fault) {
  std::lock_guard lock(impl_->mutex);
  auto& faults = impl_->faults;
  std::erase_if(faults, [&](const auto& f) { return f.first == operation; });
  faults.emplace_back(operation, fault);
  impl_->WriteControl();
}

void StandinProcess::ClearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
  impl_->WriteControl();
}

std::vector<LoggedRequest> StandinProcess::Requests() const {
  const std::string log = ReadAll(impl_->Log());
  std::vector<LoggedRequest> requests;
  size_t at = 0;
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

int StandinProcess::ConnectionsAccepted() const {
  const std::string log = ReadAll(impl_->Log());
  int count = 0;
  size_t at = 0;
  while (at < log.size()) {
    const size_t eol = log.find('\n', at);
    if (eol == std::string::npos) break;
    const std::string header = log.substr(at, eol - at);
    at = eol + 1;
    if (header.rfind("connection ", 0) == 0) {
      ++count;
    } else if (header.rfind("request ", 0) == 0) {
      at += std::stoul(header.substr(header.rfind(' ') + 1)) + 1;
    }
  }
  return count;
}

std::map<std::string, std::string> StandinProcess::AcceptedInvoices() const {
  std::map<std::string, std::string> accepted;
  std::istringstream lines(ReadAll(impl_->Store() + "/accepted.tsv"));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const size_t tab2 = line.find('\t', tab + 1);
    accepted[line.substr(0, tab)] = line.substr(tab + 1, tab2 - tab - 1);
  }
  return accepted;
}

std::string StandinProcess::StoreFolder() const { return impl_->Store(); }

std::vector<Submission> StandinProcess::Submissions() const {
  std::vector<Submission> submissions;
  std::istringstream lines(ReadAll(impl_->Store() + "/submissions.tsv"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Submission s;
    if (std::getline(fields, s.uuid, '\t') && std::getline(fields, s.id, '\t') && std::getline(fields, s.outcome))
      submissions.push_back(std::move(s));
  }
  return submissions;
}

int StandinProcess::SubmissionsOf(const std::string& uuid) const {
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::vector<Submission> all = Submissions();
  return static_cast<int>(
      std::count_if(all.begin(), all.end(), [&](const Submission& s) { return upper(s.uuid) == upper(uuid); }));
}

}  // namespace dazizud::testing
