// The answer server for the Windows tests under wine: dazizud-standin-launcher runs it on
// Linux for as long as this object keeps its connection.
#include <sstream>

#include "tests/support/answer_server.h"
#include "tests/support/launcher_connection_win32.h"

namespace dazizud::testing {

struct AnswerServer::Impl {
  LauncherConnection launcher;
  int port = 0;

  struct Seen {
    int requests = 0;
    std::size_t body_bytes = 0;
    std::vector<std::string> tunnels;
  };
  Seen Ask() {
    std::istringstream words(launcher.Ask("seen", "seen "));
    Seen seen;
    std::string targets;
    words >> seen.requests >> seen.body_bytes >> targets;
    std::istringstream list(targets == "-" ? "" : targets);
    for (std::string target; std::getline(list, target, ',');) seen.tunnels.push_back(target);
    return seen;
  }
};

AnswerServer::AnswerServer(AnswerServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->launcher.Send("answer " + (options.certificate.empty() ? std::string("-") : options.certificate) + " " +
                       (options.close_after_answer ? "1" : "0") + " " + std::to_string(options.answer.size()) + "\n" +
                       options.answer);
  const std::string ready = impl_->launcher.ReadLine();
  if (ready.rfind("ready ", 0) != 0) throw std::runtime_error("answer server did not start (" + ready + ")");
  impl_->port = std::stoi(ready.substr(6));
}

AnswerServer::~AnswerServer() = default;

int AnswerServer::Port() const { return impl_->port; }
// The launcher answers once every connection so far has ended, so each count is final.
int AnswerServer::Requests() const { return impl_->Ask().requests; }
std::size_t AnswerServer::BodyBytes() const { return impl_->Ask().body_bytes; }
std::vector<std::string> AnswerServer::Tunnels() const { return impl_->Ask().tunnels; }
void AnswerServer::WaitUntilIdle() const { impl_->Ask(); }

}  // namespace dazizud::testing
