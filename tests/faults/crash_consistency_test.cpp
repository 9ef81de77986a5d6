// dazizud-send killed with SIGKILL at random moments of a run, over and over (seeded, so a
// failure can be replayed with DAZIZUD_CRASH_SEED). After every kill the output files are
// absent, hold their old content, or are complete; and a document is never gone from the
// outbox without its PDF on disk, and no invoice is ever submitted twice (the stand-in counts
// every submission that arrives): a run killed after its submission left is finished by a
// later run through the look-up the send journal asks for.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <random>
#include <string>

#include "tests/support/invoice_fixture.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "text/base64.h"

namespace dazizud::testing {
namespace {

constexpr int kRuns = 200;
constexpr const char* kInvoiceNumber = "CRS2024000000001";
const std::string kPdf = std::string("Faturalar/") + kInvoiceNumber + ".pdf";
const std::string kOldPdf = "%PDF-old";
const std::string kOldText = "old text\r\n";
const std::string kOldLookup = "<old/>";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool CompletePdf(const std::string& bytes) {
  return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF", bytes.size() > 16 ? bytes.size() - 16 : 0) != std::string::npos;
}

unsigned Seed() {
  const char* text = std::getenv("DAZIZUD_CRASH_SEED");
  return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20240517u;
}

TEST(CrashConsistency, KilledRunsNeverLeaveHalfFilesOrLoseTheDocument) {
  StandinProcess standin;
  // Every answer held a little, so the kills spread over the whole run.
  for (const char* operation : {"LoginRequest", "CheckUserRequest", "SendInvoiceRequest", "GetInvoiceRequest"}) {
    standin.SetFault(operation, "delay=5");
  }
  SendInstallation install(SendDeployment::For(standin.Endpoint()));
  install.WriteAccount(kUser, kPassword);
  install.WriteReceiver(kInvoiceNumber, "var");

  // One whole run first: the kills then fall anywhere from the start to a little past the end
  // of a run on this machine, however fast it is.
  install.Write("GonderilecekDAzizudlar/fatura.xml", SmallInvoice("C3A5E7F9-1B2D-4F6A-8C0E-000000000000", kInvoiceNumber));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(install.Run().exit_status, 0);
  const auto whole_run = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

  const unsigned seed = Seed();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> kill_after_ms(0, static_cast<int>(whole_run.count() * 11 / 10));
  std::bernoulli_distribution old_files(0.5);
  int serial = 0;
  int completed = 0;
  int with_pdf = 0;
  std::string uuid;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
    // A document stays until a run finishes it: one the integrator already took is looked up
    // by the next run, never submitted again.
    if (install.Outbox().empty()) {
      char text[40];
      std::snprintf(text, sizeof text, "C3A5E7F9-1B2D-4F6A-8C0E-%012d", ++serial);
      uuid = text;
      install.Write("GonderilecekDAzizudlar/fatura.xml", SmallInvoice(uuid, kInvoiceNumber));
    }
    // Half the runs replace files of an earlier run, the other half write them afresh.
    const bool with_old = old_files(random);
    for (const auto& [name, old] : {std::pair{kPdf, kOldPdf}, {"pdfdosyasi.txt", kOldText}, {"mukellef1.xml", kOldLookup}}) {
      if (with_old) {
        install.Write(name, old);
      } else {
        std::filesystem::remove(install.Work(name));
      }
    }

    ChildProcess send = install.Start();
    if (send.WaitForEnd(std::chrono::milliseconds(kill_after_ms(random)))) {
      send.Reap();
      ++completed;
    } else {
      send.Kill();
    }

    const bool has_pdf = install.Exists(kPdf);
    if (has_pdf && install.Read(kPdf) != kOldPdf) ++with_pdf;
    if (has_pdf) {
      const std::string pdf = install.Read(kPdf);
      EXPECT_TRUE(pdf == kOldPdf ? with_old : CompletePdf(pdf)) << pdf.size() << " bytes";
    }
    if (install.Exists("pdfdosyasi.txt")) {
      const std::string text = install.Read("pdfdosyasi.txt");
      EXPECT_TRUE(text == kOldText ? with_old : EndsWith(text, "\r\n") && CompletePdf(DecodeBase64Lenient(text)))
          << text.size() << " bytes";
    }
    if (install.Exists("mukellef1.xml")) {
      const std::string lookup = install.Read("mukellef1.xml");
      EXPECT_TRUE(lookup == kOldLookup ? with_old : EndsWith(lookup, "</s:Envelope>")) << lookup;
    }
    if (install.Outbox().empty()) {
      ASSERT_TRUE(has_pdf && CompletePdf(install.Read(kPdf))) << "the document is gone without its PDF";
    }
    // Whatever moment the kill hit, the invoice reached the integrator at most once.
    EXPECT_LE(standin.SubmissionsOf(uuid), 1) << "submitted twice";
    if (::testing::Test::HasFailure()) break;
  }
  // Every submission that arrived was accepted: none was a second one refused as a duplicate.
  int submissions = 0;
  for (const Submission& submission : standin.Submissions()) {
    ++submissions;
    EXPECT_EQ(submission.outcome, "accepted") << submission.uuid;
    EXPECT_EQ(standin.SubmissionsOf(submission.uuid), 1) << submission.uuid;
  }
  RecordProperty("submissions", submissions);
  RecordProperty("documents", serial + 1);
  // Not a goal in itself: it shows the kills spread over the whole run, its end included.
  RecordProperty("whole_run_ms", static_cast<int>(whole_run.count()));
  RecordProperty("completed_runs", completed);
  RecordProperty("runs_with_pdf", with_pdf);
  // A kill between creating a temporary and renaming it leaves the temporary behind: hidden,
  // ending in ".tmp", never taken for a document or a PDF.
  int temporaries = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(install.Work(""))) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".tmp")) ++temporaries;
    EXPECT_FALSE(name.ends_with(".xml") && entry.path().parent_path().filename() == "GonderilecekDAzizudlar" &&
                 name != "fatura.xml")
        << name;
  }
  RecordProperty("leftover_temporaries", temporaries);
}

}  // namespace
}  // namespace dazizud::testing
