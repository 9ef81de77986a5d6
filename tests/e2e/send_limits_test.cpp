// dazizud-send at the edges of what the working folder and the integrator can hand it: an
// invoice and a PDF of several megabytes, an invoice number at the file system's name limit, links in the outbox, folders that cannot be
// read, temporaries a killed run left, an answer trickled byte by byte, settings values no
// request can carry. Each against the real stand-in over HTTPS.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "large_run_checks.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "tests/support/unix_socket.h"

namespace dazizud::testing {
namespace {

namespace fs = std::filesystem;

// The one UUID every document in this file carries, so SubmissionsOf(kUuid) counts the submissions
// of that document.
constexpr const char* kUuid = "5E4D3C2B-1A09-4F8E-9D7C-6B5A4F3E2D1C";
// The success text of a complete run; tests look for it anywhere in the output, not as a whole
// line.
constexpr const char* kSent = "Gönderim başarılı. Dosya indirildi.";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Actions(const StandinProcess& standin) {
  std::vector<std::string> actions;
  for (const LoggedRequest& request : standin.Requests()) {
    for (const auto& [name, value] : request.headers) {
      if (name == "SOAPAction") actions.push_back(value.substr(1, value.size() - 2));
    }
  }
  return actions;
}

// An installation with the demo account, a receiver file for number and one document.
class Installed {
 public:
  // The deployment is built in a lambda called on the spot because install_ must be constructed
  // from it in the initializer list; the stall timeout defaults to 2 seconds, and fatura.xml holds
  // an invoice with kUuid and the given number.
  Installed(const StandinProcess& standin, const std::string& number, long stall_timeout = 2)
      : install_([&] {
          SendDeployment deployment = SendDeployment::For(standin.Endpoint());
          deployment.stall_timeout = stall_timeout;
          return deployment;
        }()) {
    install_.WriteAccount(kUser, kPassword);
    install_.WriteReceiver(number, "var");
    install_.Write("GonderilecekDAzizudlar/fatura.xml", SmallInvoice(kUuid, number));
  }
  // Arrow gives mutable access, so tests write files and run the installation through install->.
  SendInstallation* operator->() { return &install_; }
  const SendInstallation& operator*() const { return install_; }

 private:
  SendInstallation install_;
};

TEST(SendLimits, InvoiceNumberUpToTheNameLimitIsStoredLongerIsRefusedBeforeLogin) {
  // The PDF's name is the number + ".pdf"; NAME_MAX is 255 bytes here.
  const struct {
    // Byte counts: "LIM" is 3 and ".pdf" 4, so NAME_MAX - 7 sevens make a 255-byte name and one
    // more makes 256; 126 copies of the two-byte UTF-8 "Ş" give 252 bytes, 256 with ".pdf"; the
    // subfolder row has a 256-byte component before the backslash.
    const char* what;
    std::string number;
    bool refused;
  } cases[] = {
      {"name exactly at the limit", "LIM" + std::string(NAME_MAX - 4 - 3, '7'), false},
      {"one byte over", "LIM" + std::string(NAME_MAX - 4 - 2, '7'), true},
      {"Turkish letters: 128 characters, 256 bytes with .pdf", [] {
         std::string number;
         for (int i = 0; i < 126; ++i) number += "Ş";
         return number;
       }(), true},
      {"a subfolder component over the limit", std::string(NAME_MAX + 1, 'D') + "\\LIM1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinProcess standin;
    Installed install(standin, c.number);

    const SendResult result = install->Run();

    if (c.refused) {
      EXPECT_EQ(result.exit_status, 3) << result.output;
      EXPECT_TRUE(Contains(result.output, "çok uzun")) << result.output;
      EXPECT_TRUE(standin.Requests().empty()) << "a request went out";
      EXPECT_EQ(install->Outbox(), std::vector<std::string>{"fatura.xml"});
    } else {
      EXPECT_EQ(result.exit_status, 0) << result.output;
      EXPECT_TRUE(Contains(result.output, kSent)) << result.output;
      EXPECT_TRUE(install->Exists("Faturalar/" + c.number + ".pdf"));
      EXPECT_TRUE(install->Outbox().empty());
    }
  }
}

// A link named fatura.xml in the outbox points outside the working folder; whatever its target,
// the run must end with exit 3, print "bağlantı", and show neither the target's content nor its
// path.
TEST(SendLimits, ALinkInTheOutboxToAFileElsewhereIsNeverSubmittedNorShown) {
  TempDir elsewhere;
  elsewhere.Write("invoice.xml", SmallInvoice(kUuid, "LNK2024000000001"));
  elsewhere.Write("secret.txt", "the-secret-of-this-machine\nsecond line\n");
  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"a valid invoice outside", elsewhere.File("invoice.xml")},
      {"a file that is no XML", elsewhere.File("secret.txt")},
      {"a relative link that climbs out", "../../" + fs::relative(elsewhere.File("secret.txt"), "/").string()},
  };
  StandinProcess standin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SendInstallation install(SendDeployment::For(standin.Endpoint()));
    install.WriteAccount(kUser, kPassword);
    install.WriteReceiver("LNK2024000000001", "var");
    const std::string link = install.Work("GonderilecekDAzizudlar/fatura.xml");
    std::string target = c.target;
    // A relative link climbs from the outbox to "/" and down again.
    if (target.starts_with("../../")) {
      // The link lives in the outbox, so one "../" per component of the outbox path climbs to "/":
      // for /tmp/w/GonderilecekDAzizudlar that is "../../../", followed by the target's path below
      // "/" once the leading "../../" is cut off.
      std::string up;
      for (const auto& part : fs::path(install.Work("GonderilecekDAzizudlar"))) {
        if (part != "/") up += "../";
      }
      target = up + target.substr(6);
    }
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::size_t before = standin.Requests().size();

    const SendResult result = install.Run();

    EXPECT_EQ(result.exit_status, 3) << result.output;
    EXPECT_TRUE(Contains(result.output, "bağlantı")) << result.output;
    EXPECT_FALSE(Contains(result.output, "the-secret")) << result.output;
    EXPECT_FALSE(Contains(result.output, elsewhere.Path())) << "where the link leads is not shown";
    const std::vector<std::string> actions = Actions(standin);
    // The document is judged before the login: nothing at all goes to the integrator.
    EXPECT_EQ(actions.size(), before);
    // The run leaves the link itself in the outbox, neither removed nor replaced by its target.
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

TEST(SendLimits, ALinkToAnotherFileOfTheOutboxIsSent) {
  StandinProcess standin;
  SendInstallation install(SendDeployment::For(standin.Endpoint()));
  install.WriteAccount(kUser, kPassword);
  install.WriteReceiver("LNK2024000000002", "var");
  install.Write("GonderilecekDAzizudlar/prepared.txt", SmallInvoice(kUuid, "LNK2024000000002"));
  // The link text "prepared.txt" resolves against the link's own folder, so the target stays
  // inside the outbox and its invoice is submitted exactly once.
  ASSERT_EQ(::symlink("prepared.txt", install.Work("GonderilecekDAzizudlar/fatura.xml").c_str()), 0);

  const SendResult result = install.Run();

  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(standin.SubmissionsOf(kUuid), 1);
}

// Each case breaks the working folder or outbox in one way before the run; the unreadable cases
// must fail with exit 3 and the system's error text, while a missing outbox is exit 2, nothing to
// send.
TEST(SendLimits, AFolderThatCannotBeReadIsAFailureNotNothingToSend) {
  const struct {
    const char* what;
    void (*prepare)(const SendInstallation&);
    int exit_status;
    const char* reason;  // the system's words on the error box line
  } cases[] = {
      {"outbox is a file",
       [](const SendInstallation& i) {
         fs::remove_all(i.Work("GonderilecekDAzizudlar"));
         i.Write("GonderilecekDAzizudlar", "not a folder");
       },
       3, "Not a directory"},
      {"outbox is a socket",
       [](const SendInstallation& i) {
         fs::remove_all(i.Work("GonderilecekDAzizudlar"));
         // An ASSERT inside the lambda returns only from the lambda; the failure is recorded and
         // the case still goes on to the run.
         ASSERT_TRUE(MakeUnixSocket(i.Work("GonderilecekDAzizudlar")));
       },
       3, "Not a directory"},
      {"working folder missing", [](const SendInstallation& i) { fs::remove_all(i.Work("")); }, 3,
       "No such file or directory"},
      {"working folder is a file",
       [](const SendInstallation& i) {
         fs::remove_all(i.Work(""));
         // Work("") ends in a separator; dropping that last character gives the folder's own path,
         // where a regular file now stands.
         std::ofstream(i.Work("").substr(0, i.Work("").size() - 1)) << "not a folder";
       },
       3, "Not a directory"},
      // No outbox at all: nothing can be waiting, as before.
      {"outbox missing", [](const SendInstallation& i) { fs::remove_all(i.Work("GonderilecekDAzizudlar")); }, 2,
       "Gönderilecek dosya bulunamadı"},
  };
  StandinProcess standin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SendInstallation install(SendDeployment::For(standin.Endpoint()));
    install.WriteAccount(kUser, kPassword);
    install.WriteReceiver("UNR2024000000001", "var");
    c.prepare(install);
    const std::size_t submissions = standin.Submissions().size();

    const SendResult result = install.Run();

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    EXPECT_TRUE(Contains(result.output, c.reason)) << result.output;
    // Only the exit-3 cases must also print "Cannot read folder"; the missing outbox shows just
    // its nothing-to-send text.
    if (c.exit_status == 3) {
      EXPECT_TRUE(Contains(result.output, "Cannot read folder")) << result.output;
    }
    EXPECT_EQ(standin.Submissions().size(), submissions);
  }
}

TEST(SendLimits, StaleTemporariesGoAtTheStartOfARunAndNothingElseIsTouched) {
  StandinProcess standin;
  Installed install(standin, "TMP2024000000001");
  // Stale names follow two patterns, ".dazizud-" with eight hex digits and ".<name>." with sixteen
  // hex digits, both ending ".tmp"; the kept names resemble them but match neither and must keep
  // their content.
  const std::vector<std::string> stale = {".dazizud-0badf00d.tmp", "Faturalar/.dazizud-00c0ffee.tmp",
                                          ".pdfdosyasi.txt.0123456789abcdef.tmp",
                                          "Faturalar/.TMP2024000000000.pdf.fedcba9876543210.tmp"};
  const std::vector<std::string> kept = {".hidden", "Faturalar/.hidden", "notes.tmp", "Faturalar/.dazizud-notours"};
  for (const std::string& name : stale) install->Write(name, "half-written");
  for (const std::string& name : kept) install->Write(name, "someone else's");

  const SendResult result = install->Run();

  EXPECT_EQ(result.exit_status, 0) << result.output;
  for (const std::string& name : stale) EXPECT_FALSE(install->Exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(install->Read(name), "someone else's") << name;
  // And the run itself leaves none.
  for (const auto& folder : {install->Work(""), install->Work("Faturalar")}) {
    // Both folders are listed after the run for the ".dazizud-0" prefix that the stale names
    // written above share.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".dazizud-0")) << entry.path();
    }
  }
}

// The large-run helpers set the PDF's size through the GetInvoiceRequest rule and the deployment;
// the run is given 120 seconds.
TEST(SendLimits, AMultiMegabyteInvoiceArrivesByteForByteAndItsMultiMegabytePdfIsStoredWhole) {
  StandinProcess standin;
  standin.SetFault("GetInvoiceRequest", LargeRunPdfRule());
  const SendInstallation install(LargeRunDeployment(standin));
  const std::string document = PrepareLargeRun(install);

  const SendResult result = install.Run(std::chrono::seconds(120));

  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_TRUE(SubmissionCarriesTheDocument(standin.Requests(), document));
  EXPECT_TRUE(PdfStoredWhole(install.Read(std::string("Faturalar/") + kLargeRunNumber + ".pdf"),
                             install.Read("pdfdosyasi.txt")));
  EXPECT_TRUE(install.Outbox().empty());
}

TEST(SendLimits, AnAnswerTrickledTwoBytesASecondFailsAfterTheStallTimeout) {
  StandinProcess standin;
  Installed install(standin, "TRK2024000000001", 2);
  // Two bytes a second over the 2-second stall window moves 4 bytes, under 1024, so the run must
  // stop with exit 3 well before the 60-second limit, at the login and so before any submission.
  standin.SetFault("LoginRequest", "trickle=2");

  const SendResult result = install->Run(std::chrono::seconds(60));

  EXPECT_FALSE(result.hung) << result.output;
  EXPECT_EQ(result.exit_status, 3) << result.output;
  EXPECT_TRUE(Contains(result.output, "less than 1024 bytes moved in 2 seconds")) << result.output;
  EXPECT_EQ(install->Outbox(), std::vector<std::string>{"fatura.xml"});
  EXPECT_EQ(standin.Submissions().size(), 0u);
}

TEST(SendLimits, ASettingsValueNoRequestCanCarryEndsTheRunBeforeAnythingIsSent) {
  // The literals are split after \x0C and \x1F because a hex escape takes every hex digit that
  // follows: "\x0C331521" would be one escape, not a form feed and digits.
  const struct {
    const char* what;
    std::string velmora;    // Velmora.ini after the account
    std::string receiver;   // alicibilgileri.ini
    const char* names;      // the file and key the text names
    const char* character;  // the code it names
  } cases[] = {
      {"password with U+0001", std::string("user=demo\r\npass=demo\x01pass\r\n"), "", "\"pass\"", "U+0001"},
      {"user with escape", std::string("user=de\x1Bmo\r\npass=demo-pass\r\n"), "", "\"user\"", "U+001B"},
      {"tax number with a form feed", "", std::string("vkntckn=1288\x0C" "331521\r\nfaturano=CTL1\r\nvknvarmi=var\r\n"),
       "\"vkntckn\"", "U+000C"},
      {"invoice number with U+001F", "", std::string("vkntckn=1288331521\r\nfaturano=CTL\x1F" "1\r\nvknvarmi=var\r\n"),
       "\"faturano\"", "U+001F"},
  };
  StandinProcess standin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Installed install(standin, "CTL1");
    // An empty field keeps the file Installed already wrote, so each case changes exactly one
    // file.
    if (!c.velmora.empty()) install->Write("Velmora.ini", c.velmora);
    if (!c.receiver.empty()) install->Write("alicibilgileri.ini", c.receiver);

    const SendResult result = install->Run();

    EXPECT_EQ(result.exit_status, 3) << result.output;
    EXPECT_TRUE(Contains(result.output, c.names)) << result.output;
    EXPECT_TRUE(Contains(result.output, c.character)) << result.output;
    EXPECT_TRUE(Contains(result.output, "Hiçbir şey gönderilmedi.")) << result.output;
    EXPECT_TRUE(standin.Requests().empty()) << "a request went out";
  }
}

}  // namespace
}  // namespace dazizud::testing
