// Peak memory of taking in a large PDF answer: the PDF retrieval over the real transport
// against a loopback server that streams a GetInvoiceRequest answer of about 200 MB, then
// what the send run does with it (the PDF and its Base64 text written into their temporaries
// as the answer arrives, then put in place). The process's peak resident size during those
// steps, above the idle process. The goal is at most 16 MiB, whatever the answer's size.
//
// The server is a forked child that generates the answer as it sends it, so nothing of it is
// counted in the measured process.
//
// Run: build/bench/pdf_answer_memory_bench [answer megabytes, default 200]
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "service/pdf_retrieval.h"
#include "service/soap_http_transport.h"
#include "tests/support/fake_environment.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kOpen =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><GetInvoiceResponse "
    "xmlns=\"http://tempuri.org/\"><INVOICE xmlns=\"\"><CONTENT a:contentType=\"application/pdf\" "
    "xmlns:a=\"http://www.w3.org/2005/05/xmlmime\">";
constexpr const char* kClose = "</CONTENT></INVOICE></GetInvoiceResponse></s:Body></s:Envelope>";

// A field of /proc/self/status in KiB.
long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
}

// Answers one request on listener with an answer whose Base64 content is base64_chars long,
// generated piece by piece ("JVBERi0x" repeated: the bytes of "%PDF-1" and on).
[[noreturn]] void Serve(int listener, std::size_t base64_chars) {
  const int client = accept(listener, nullptr, nullptr);
  char buffer[65536];
  std::string request;
  while (request.find("</s:Envelope>") == std::string::npos) {
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) _exit(1);
    request.append(buffer, static_cast<std::size_t>(got));
  }
  const std::size_t length = std::string(kOpen).size() + base64_chars + std::string(kClose).size();
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                           std::to_string(length) + "\r\n\r\n" + kOpen;
  dazizud::testing::SendAll(client, head.data(), head.size());
  std::string piece;
  for (std::size_t i = 0; i < sizeof buffer / 8; ++i) piece += "JVBERi0x";
  for (std::size_t sent = 0; sent < base64_chars;) {
    const std::size_t size = std::min(piece.size(), base64_chars - sent);
    if (!dazizud::testing::SendAll(client, piece.data(), size)) _exit(1);
    sent += size;
  }
  dazizud::testing::SendAll(client, kClose, std::string(kClose).size());
  // Every byte is with the kernel: closing now loses none.
  close(client);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 200.0;
  const std::size_t base64_chars = static_cast<std::size_t>(megabytes * 1e6) / 8 * 8;

  int port = 0;
  const int listener = dazizud::testing::ListenLoopback(port, "PDF answer server");
  const pid_t server = fork();
  if (server == 0) Serve(listener, base64_chars);
  close(listener);

  dazizud::testing::TempDir dir;
  dir.MakeDir("Faturalar");
  dazizud::TransportSettings settings;
  settings.stall_timeout = 30;
  settings.max_response_bytes = 268435456;
  std::unique_ptr<dazizud::SoapTransport> transport = dazizud::NewSoapHttpTransport(settings);
  dazizud::testing::FakeClock clock;
  dazizud::testing::CountingGuids guids;
  dazizud::Session session{*transport, clock, guids,
                           "http://127.0.0.1:" + std::to_string(port) + "/DAzizudEDM/DAzizudEDM.svc", "bench"};

  // Resets the peak resident size to the current one (Linux 4.0 and later).
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long idle_kib = StatusKib("VmRSS");
  std::size_t answer_bytes = 0;
  {
    // What the send run does after an accepted submission.
    dazizud::RetrievedPdf retrieved = dazizud::RetrieveInvoicePdf(
        session, "session", "PDF2024000000001", {},
        {dir.File("Faturalar/PDF2024000000001.pdf"), dir.File("pdfdosyasi.txt")});
    if (retrieved.finding != dazizud::PdfAnswer::Finding::kFound) {
      std::fprintf(stderr, "no PDF: %s\n", retrieved.detail.c_str());
      return 1;
    }
    retrieved.pdf.CommitPdf();
    retrieved.pdf.CommitText();
    answer_bytes = std::string(kOpen).size() + base64_chars + std::string(kClose).size();
  }
  const long peak_kib = StatusKib("VmHWM");
  transport.reset();
  waitpid(server, nullptr, 0);

  const double above = static_cast<double>(peak_kib - idle_kib) * 1024.0;
  std::printf("answer %.1f MB; resident when idle %.1f MB, peak while taking it in %.1f MB\n",
              static_cast<double>(answer_bytes) / 1e6, idle_kib * 1024.0 / 1e6, peak_kib * 1024.0 / 1e6);
  std::printf("above idle: %.1f MiB (goal: at most 16 MiB whatever the answer's size)\n", above / 1048576.0);
  return above <= 16.0 * 1048576.0 ? 0 : 1;
}
