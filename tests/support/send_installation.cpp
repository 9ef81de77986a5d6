/*
 * Sets up a private installation of dazizud-send in a TempDir and runs it as a child process. The
 * constructor lays out bin, fakebin and the working folders and places the executable. It then
 * writes dazizud.ini through Redeploy and puts a recording xdg-open in fakebin. The file helpers
 * all work relative to work/. Each run builds a ChildSpec from Executable and Environment, and
 * RunWhile collects the merged output under a time guard, killing the child when it overruns.
 */
#include "tests/support/send_installation.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/standin_process.h"

namespace dazizud::testing {

namespace fs = std::filesystem;

SendInstallation::SendInstallation(const SendDeployment& deployment) {
  dir_.MakeDir("bin");
  dir_.MakeDir("fakebin");
  dir_.MakeDir("work");
  dir_.MakeDir("work/GonderilecekDAzizudlar");
  dir_.MakeDir("work/Faturalar");
  // The program reads dazizud.ini beside itself, so each installation needs its own file;
  // a hard link spares copying the executable where the folders share a file system.
  std::error_code linked;
  fs::create_hard_link(DAZIZUD_SEND_PATH, dir_.File("bin/dazizud-send"), linked);
  // When the link fails, for instance across file systems, a full copy is made; copy_file throws
  // if that fails too.
  if (linked) fs::copy_file(DAZIZUD_SEND_PATH, dir_.File("bin/dazizud-send"));
  // Redeploy writes into bin, so it comes after the folders and the executable.
  Redeploy(deployment);
  // The desktop opener only records: a test never opens a real viewer.
  dir_.Write("fakebin/xdg-open", "#!/bin/sh\necho \"$*\" >> '" + dir_.File("opened.txt") + "'\n");
  // owner_all replaces the mode with read, write and execute for the owner, which makes the script
  // runnable.
  fs::permissions(dir_.File("fakebin/xdg-open"), fs::perms::owner_all);
}

void SendInstallation::Redeploy(const SendDeployment& deployment) const {
  const std::string trusted =
      deployment.trusted_certificates.empty() ? TestCa::Get().CaFile() : deployment.trusted_certificates;
  // Values are written as given, one key=value per line with LF endings.
  dir_.Write("bin/dazizud.ini", "WorkingFolder=" + dir_.File("work") + "\nServiceEndpoint=" + deployment.endpoint +
                                    "\nTrustedCertificates=" + trusted +
                                    "\nConnectTimeout=" + std::to_string(deployment.connect_timeout) +
                                    "\nStallTimeout=" + std::to_string(deployment.stall_timeout) +
                                    "\nMaxResponseBytes=" + std::to_string(deployment.max_response_bytes) + "\n");
}

std::string SendInstallation::Work(const std::string& relative) const { return dir_.File("work/" + relative); }

void SendInstallation::Write(const std::string& relative, const std::string& bytes) const {
  dir_.Write("work/" + relative, bytes);
}

bool SendInstallation::Exists(const std::string& relative) const { return dir_.Exists("work/" + relative); }

std::string SendInstallation::Read(const std::string& relative) const { return dir_.Read("work/" + relative); }

std::vector<std::string> SendInstallation::Outbox() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Work("GonderilecekDAzizudlar"))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no set order, so the names are sorted to make comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

void SendInstallation::WriteAccount(const std::string& user, const std::string& password) const {
  // Lines end in CR LF, and lis is left empty.
  Write("Velmora.ini", "user=" + user + "\r\npass=" + password + "\r\nvergino=" + kSenderTaxNumber +
                           "\r\ngondericimail=" + kSenderAlias + "\r\nlis=\r\n");
}

void SendInstallation::WriteReceiver(const std::string& invoice_number, const std::string& lookup_switch) const {
  Write("alicibilgileri.ini", std::string("vkntckn=") + kReceiverTaxNumber + "\r\nfaturano=" + invoice_number +
                                  "\r\nvknvarmi=" + lookup_switch + "\r\n");
}

std::vector<std::string> SendInstallation::Environment() const {
  // PATH starts with fakebin, so the recording xdg-open is found before any real one; HOME is the
  // temporary folder.
  std::vector<std::string> environment{"PATH=" + dir_.File("fakebin") + ":/usr/bin:/bin", "HOME=" + dir_.Path(),
                                       "LC_ALL=C.UTF-8"};
  // A sanitizer build's child reports under the same options as the test.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

// An empty function means RunWhile starts no side thread.
SendResult SendInstallation::Run(std::chrono::seconds guard) const { return RunWhile({}, guard); }

SendResult SendInstallation::RunWhile(const std::function<void(pid_t)>& during, std::chrono::seconds guard) const {
  ChildSpec spec = Spec();
  spec.output = ChildStream::kPipe;
  spec.error = ChildStream::kLikeOutput;
  ChildProcess child(spec);
  // The child is reaped only after during has ended, so its pid names it all that time.
  std::thread beside;
  if (during) beside = std::thread(during, child.Pid());

  SendResult result;
  std::string unused;
  // Collect returns false when the guard passes first; the child is then killed, and it is reaped
  // below like any other run.
  if (!child.Collect(guard, result.output, unused)) {
    result.hung = true;
    child.Signal(SIGKILL);
  }
  if (beside.joinable()) beside.join();
  const ChildEnd end = child.Reap();
  result.exit_status = end.exit_status;
  result.signal = end.signal;
  return result;
}

std::string SendInstallation::Executable() const { return dir_.File("bin/dazizud-send"); }

ChildSpec SendInstallation::Spec() const {
  // Designated initializers leave every other ChildSpec member at its default.
  return ChildSpec{.program = Executable(), .environment = Environment()};
}

ChildProcess SendInstallation::Start() const { return ChildProcess(Spec()); }

}  // namespace dazizud::testing
