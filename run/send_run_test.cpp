// The send run in-process against the stand-in over HTTPS: the display, the form's fields,
// what was opened, and the guard on the invoice number. The console's end-to-end test covers
// every row of the status table with the working folder's files.
#include "run/send_run.h"

#include <gtest/gtest.h>

#include "text/base64.h"

#include <memory>
#include <string>
#include <vector>

#include "run/text_display.h"
#include "service/answer_judging.h"
#include "run/transport_for_deployment.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/fake_environment.h"
#include "tests/support/standin_deployment.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

using testing::StandinProcess;
using testing::TempDir;

// Upper case, in the 8-4-4-4-12 form; every document the tests write carries this UUID.
constexpr const char* kUuid = "5C0FFEE0-1234-4ABC-8DEF-0123456789AB";
// Serves as both faturano and cbc:ID, so the PDF is expected under Faturalar/VLM2024000000011.pdf.
constexpr const char* kNumber = "VLM2024000000011";

testing::StandinOptions StandinOnDay(const std::string& today) {
  testing::StandinOptions options;
  options.today = today;
  return options;
}

class SendRunTest : public ::testing::Test {
 protected:
  // The run reads its document from the outbox folder GonderilecekDAzizudlar and stores PDFs in
  // Faturalar, so both must exist before a run.
  SendRunTest() : standin_(StandinOnDay("2024-05-17")), folder_(dir_.Path()) {
    dir_.MakeDir("GonderilecekDAzizudlar");
    dir_.MakeDir("Faturalar");
    deployment_.WorkingFolder = dir_.Path();
    form_.user_name = testing::kUser;
    form_.password = testing::kPassword;
    form_.sender_tax_number = testing::kSenderTaxNumber;
    form_.sender_alias = testing::kSenderAlias;
  }

  // Writes the receiver file and one outbox document; vknvarmi "var" turns the receiver lookup on,
  // and the empty text leaves it off.
  void Prepare(const std::string& invoice_number, const std::string& vknvarmi) {
    dir_.Write("alicibilgileri.ini", std::string("vkntckn=") + testing::kReceiverTaxNumber +
                                         "\nfaturano=" + invoice_number + "\nvknvarmi=" + vknvarmi + "\n");
    dir_.Write("GonderilecekDAzizudlar/fatura.xml", testing::SmallInvoice(kUuid, invoice_number));
  }

  // A new transport is built for each run, so a deployment_ changed by a test, such as a bad
  // endpoint, takes effect; the context refers to the fixture's members, which stay readable after
  // the run.
  SendRunOutcome Run() {
    const std::unique_ptr<SoapTransport> transport = NewTransportFor(deployment_);
    RunContext run{form_, display_, *transport, clock_, guids_, opener_, folder_, deployment_};
    return RunSend(run);
  }

  TempDir dir_;
  StandinProcess standin_;
  WorkingFolder folder_;
  DeploymentSettings deployment_ = testing::StandinDeployment(standin_.Endpoint());
  SenderState form_;
  TextDisplay display_;
  testing::FakeClock clock_{LocalTime{2024, 5, 17, 12, 0, 0, 0, 3 * 3600}};
  testing::CountingGuids guids_;
  testing::RecordingOpener opener_;
};

// The whole path with the lookup: accepted, PDF and text stored, PDF opened, document deleted, and
// the bar released.
TEST_F(SendRunTest, AcceptedWithLookupStoresAndOpensThePdf) {
  Prepare(kNumber, "var");

  EXPECT_EQ(Run(), SendRunOutcome::kSent);

  EXPECT_EQ(display_.Status(), "Gönderim başarılı. Dosya indirildi.");
  EXPECT_EQ(display_.ErrorText(), "");
  EXPECT_TRUE(display_.BarEnabled());
  EXPECT_EQ(display_.BarCaption(), "TAMAM");
  EXPECT_FALSE(display_.Busy());
  EXPECT_TRUE(display_.StartTimerStopped());
  EXPECT_TRUE(form_.accepted);
  EXPECT_EQ(form_.uuid, kUuid);
  EXPECT_EQ(form_.document_id, kNumber);
  EXPECT_EQ(form_.receiver_alias, testing::kReceiverPkAlias);
  EXPECT_EQ(opener_.opened, std::vector<std::string>{folder_.PdfPath(kNumber)});
  // The PDF's Base64 text as the answer held it, then CR LF.
  const std::string text = dir_.Read("pdfdosyasi.txt");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(DecodeBase64Lenient(text), dir_.Read("Faturalar/" + std::string(kNumber) + ".pdf"));
  EXPECT_FALSE(dir_.Exists("GonderilecekDAzizudlar/fatura.xml"));
  EXPECT_EQ(standin_.AcceptedInvoices().count(kUuid), 1u);
}

// Without the lookup, the opener gets the external tool's path instead of the PDF, and no receiver
// alias is filled.
TEST_F(SendRunTest, WithoutLookupStartsTheExternalTool) {
  Prepare(kNumber, "");

  EXPECT_EQ(Run(), SendRunOutcome::kSent);

  EXPECT_EQ(opener_.opened, std::vector<std::string>{folder_.ExternalPdfTool()});
  EXPECT_EQ(form_.receiver_alias, "");
}

TEST_F(SendRunTest, ARejectionShowsTheDescriptionAndTheLookupMessage) {
  struct Case {
    const char* name;
    const char* receiver_tax_number;
    const char* vknvarmi;
    const char* fault;  // injected into the submission
    const char* pdf_fault;  // injected into the PDF retrieval ("" for none)
    std::string description;  // "" when any text the integrator gave is expected
    std::string lookup_message;
    std::string note;  // the line the run adds below them, "" for none
  } cases[] = {
      {"unlisted receiver, refused", testing::kUnknownTaxNumber, "var", "fault=10005", "", "",
       std::string(kNobodyListedMessage), ""},
      // An answer that says nothing either way is looked up; the integrator does not find the
      // invoice (refused, so nothing was kept), so the outcome stays open.
      {"undecodable answer, no lookup, not found", testing::kReceiverTaxNumber, "", "invalid-utf8|fault=10005",
       "fault=11105", std::string(kUnreadableSubmissionAnswer), "", kOutcomeUnknownNote},
  };
  // Each case reuses the same folder and UUID, so the files are rewritten and the display and
  // lookup_message are reset, keeping an earlier case's text out of the compared box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("alicibilgileri.ini", std::string("vkntckn=") + c.receiver_tax_number + "\nfaturano=" + kNumber +
                                         "\nvknvarmi=" + c.vknvarmi + "\n");
    dir_.Write("GonderilecekDAzizudlar/fatura.xml", testing::SmallInvoice(kUuid, kNumber));
    standin_.SetFault("SendInvoiceRequest", c.fault);
    // A case without a PDF fault sets none.
    if (*c.pdf_fault != '\0') standin_.SetFault("GetInvoiceRequest", c.pdf_fault);
    display_ = TextDisplay();
    form_.lookup_message.clear();  // the state of an earlier start

    EXPECT_EQ(Run(), SendRunOutcome::kRejected);

    EXPECT_EQ(display_.Status(), kRejectedStatus);
    // The box must end in a newline, the lookup message and a newline, then the note and a newline
    // when there is one; everything before that tail is the integrator's description.
    const std::string tail = "\n" + c.lookup_message + "\n" + (c.note.empty() ? "" : c.note + "\n");
    const std::string& box = display_.ErrorText();
    ASSERT_GT(box.size(), tail.size()) << box;
    EXPECT_EQ(box.substr(box.size() - tail.size()), tail) << box;
    const std::string description = box.substr(0, box.size() - tail.size());
    // An empty expected description only requires that some text came before the tail.
    if (c.description.empty()) {
      EXPECT_NE(description, "") << box;
    } else {
      EXPECT_EQ(description, c.description);
    }
    EXPECT_TRUE(display_.BarEnabled());
    EXPECT_EQ(display_.BarCaption(), "TAMAM");
    EXPECT_FALSE(display_.Busy());
    EXPECT_FALSE(form_.accepted);
    // The working copy of the rejection must not keep the ERROR_LONG_DES tag.
    EXPECT_EQ(form_.rejection_copy.find("<ERROR_LONG_DES"), std::string::npos);
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_TRUE(dir_.Exists("GonderilecekDAzizudlar/fatura.xml"));
  }
}

// A faulted CheckUser answer makes the run fail, yet that answer must already sit in
// mukellef1.xml, replacing the longer earlier file, before it is judged.
TEST_F(SendRunTest, TheLookupAnswerIsOnDiskBeforeItIsJudged) {
  Prepare(kNumber, "var");
  dir_.Write("mukellef1.xml", "an earlier, much longer answer that must be replaced whole");
  standin_.SetFault("CheckUserRequest", "fault=10011");

  EXPECT_EQ(Run(), SendRunOutcome::kFailed);

  EXPECT_NE(display_.ErrorText().find("no \"CheckUserResponse\" element"), std::string::npos) << display_.ErrorText();
  // rfind with position 0 tests whether the file starts with the envelope.
  EXPECT_EQ(dir_.Read("mukellef1.xml").rfind("<s:Envelope", 0), 0u) << dir_.Read("mukellef1.xml");
  EXPECT_TRUE(dir_.Exists("GonderilecekDAzizudlar/fatura.xml"));
}

// An endpoint that is no URL fails the run; the earlier box text must stay first, with the
// failure's own message appended after a newline.
TEST_F(SendRunTest, AFailureKeepsTheErrorBoxAndAddsItsOwnMessage) {
  Prepare(kNumber, "var");
  deployment_.ServiceEndpoint = "not a url";
  display_.SetErrorText("earlier text");

  EXPECT_EQ(Run(), SendRunOutcome::kFailed);

  EXPECT_EQ(display_.Status(), kRunFailedStatus);
  EXPECT_EQ(display_.ErrorText().rfind("earlier text\n", 0), 0u) << display_.ErrorText();
  EXPECT_GT(display_.ErrorText().size(), std::string("earlier text\n").size());
  EXPECT_TRUE(display_.BarEnabled());
  EXPECT_EQ(display_.BarCaption(), "TAMAM");
  EXPECT_FALSE(display_.Busy());
  EXPECT_FALSE(form_.accepted);
  EXPECT_TRUE(opener_.opened.empty());
  EXPECT_TRUE(dir_.Exists("GonderilecekDAzizudlar/fatura.xml"));
}

// Seven numbers that would put the PDF outside Faturalar; each run fails and names the number in
// the box.
TEST_F(SendRunTest, AnInvoiceNumberLeavingThePdfFolderSendsNothing) {
  for (const char* number : {"..", "../x", "a/../b", "..\\x", "a\\..\\b", "/tmp/x", "\\x"}) {
    SCOPED_TRACE(number);
    Prepare(number, "var");
    display_ = TextDisplay();

    EXPECT_EQ(Run(), SendRunOutcome::kFailed);

    EXPECT_EQ(display_.Status(), kRunFailedStatus);
    EXPECT_NE(display_.ErrorText().find(number), std::string::npos) << display_.ErrorText();
    EXPECT_TRUE(display_.BarEnabled());
    EXPECT_TRUE(dir_.Exists("GonderilecekDAzizudlar/fatura.xml"));
  }
  EXPECT_TRUE(standin_.Requests().empty());
}

// A backslash in the number separates folders: "2024\11" is stored as Faturalar/2024/11.pdf, in a
// subfolder the test creates first.
TEST_F(SendRunTest, ABackslashInTheInvoiceNumberNamesASubfolder) {
  dir_.MakeDir("Faturalar/2024");
  Prepare("2024\\11", "var");

  EXPECT_EQ(Run(), SendRunOutcome::kSent);

  EXPECT_EQ(dir_.Read("Faturalar/2024/11.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(opener_.opened, std::vector<std::string>{dir_.File("Faturalar/2024/11.pdf")});
}

}  // namespace
}  // namespace dazizud
