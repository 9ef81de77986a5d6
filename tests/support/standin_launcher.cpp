// dazizud-standin-launcher: starts stand-ins for tests that cannot start a Linux process
// themselves, the Windows tests under wine. It listens on an ephemeral loopback port, prints
// "READY port=<n> ca=<folder of the private CA>" and serves each connection on a thread of
// its own with a line protocol:
//
//   start <certificate> <tls 0|1> <today or -> <config byte count>\n<config bytes>
//       -> "ready <port> <folder>\n" (the stand-in's requests.log, store/ and control are
//          in folder) or "failed <reason>\n"
//   fault <operation> <rule>\n -> "ok\n"      clear\n -> "ok\n"
//   stop\n -> "stopped <exit status>\n"
//   answer <certificate or -> <close after answer 0|1> <answer byte count>\n<answer bytes>
//       -> "ready <port>\n": an AnswerServer (tests/support/answer_server.h) instead of a
//          stand-in
//   seen\n -> "seen <requests> <body bytes> <CONNECT targets, comma-separated, or ->\n", once
//          every connection to the answer server so far has ended
//
// The stand-in stops when its connection closes, so a test that dies leaves none behind.
// The launcher runs until SIGTERM or SIGINT.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/answer_server.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {
namespace {

// Reads up to and without the next '\n'; nullopt at end of stream.
std::optional<std::string> ReadLine(int fd) {
  std::string line;
  char c;
  for (;;) {
    const ssize_t n = read(fd, &c, 1);
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
}

bool ReadExactly(int fd, std::string& bytes, size_t count) {
  bytes.resize(count);
  size_t at = 0;
  while (at < count) {
    const ssize_t n = read(fd, bytes.data() + at, count - at);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

void Reply(int fd, const std::string& line) {
  const std::string text = line + "\n";
  SendAll(fd, text.data(), text.size());
}

void Serve(int fd) {
  std::unique_ptr<StandinProcess> standin;
  std::unique_ptr<AnswerServer> answer_server;
  while (const auto line = ReadLine(fd)) {
    std::istringstream words(*line);
    std::string command;
    words >> command;
    try {
      if (command == "start") {
        StandinOptions options;
        int tls = 1;
        std::string today;
        size_t config_bytes = 0;
        words >> options.certificate >> tls >> today >> config_bytes;
        options.tls = tls != 0;
        if (today != "-") options.today = today;
        if (!ReadExactly(fd, options.config_text, config_bytes)) break;
        standin = std::make_unique<StandinProcess>(options);
        const std::string folder = std::filesystem::path(standin->StoreFolder()).parent_path().string();
        Reply(fd, "ready " + std::to_string(standin->Port()) + " " + folder);
      } else if (command == "answer") {
        AnswerServerOptions options;
        int close_after = 1;
        size_t answer_bytes = 0;
        words >> options.certificate >> close_after >> answer_bytes;
        if (options.certificate == "-") options.certificate.clear();
        options.close_after_answer = close_after != 0;
        if (!ReadExactly(fd, options.answer, answer_bytes)) break;
        answer_server = std::make_unique<AnswerServer>(options);
        Reply(fd, "ready " + std::to_string(answer_server->Port()));
      } else if (command == "seen" && answer_server) {
        answer_server->WaitUntilIdle();
        std::string targets;
        for (const std::string& target : answer_server->Tunnels()) targets += (targets.empty() ? "" : ",") + target;
        Reply(fd, "seen " + std::to_string(answer_server->Requests()) + " " +
                      std::to_string(answer_server->BodyBytes()) + " " + (targets.empty() ? "-" : targets));
      } else if (command == "fault" && standin) {
        std::string operation;
        std::string rule;
        words >> operation;
        std::getline(words >> std::ws, rule);
        standin->SetFault(operation, rule);
        Reply(fd, "ok");
      } else if (command == "clear" && standin) {
        standin->ClearFaults();
        Reply(fd, "ok");
      } else if (command == "stop" && standin) {
        Reply(fd, "stopped " + std::to_string(standin->Stop()));
      } else {
        Reply(fd, "failed unknown command " + command);
      }
    } catch (const std::exception& e) {
      Reply(fd, std::string("failed ") + e.what());
    }
  }
  standin.reset();
  answer_server.reset();
  close(fd);
}

}  // namespace
}  // namespace dazizud::testing

int main() {
  using namespace dazizud::testing;
  int port = 0;
  const int listener = ListenLoopback(port, "dazizud-standin-launcher");
  std::printf("READY port=%d ca=%s\n", port, TestCa::Get().Folder().c_str());
  std::fflush(stdout);
  for (;;) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::thread(Serve, fd).detach();
  }
}
