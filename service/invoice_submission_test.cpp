#include "service/invoice_submission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/answer_judging.h"
#include "service/operation_test_fixture.h"
#include "text/base64.h"
#include "base/errors.h"
#include "text/markers.h"

namespace dazizud {
namespace {

using testing::StandinRun;

constexpr const char* kUuid = "2a83a3ef-2a63-4013-b620-84fd7e96d86b";
constexpr const char* kInvoiceNumber = "EE12021000000008";

TEST(SubmitInvoice, AcceptedSubmissionGoesOutOnItsOwnConnection) {
  StandinRun r;
  const std::string session = r.LogIn();

  const SubmissionResult result = SubmitInvoice(r.session, r.PrepareInvoice(kUuid, kInvoiceNumber, session));

  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.error_text, "");
  EXPECT_EQ(result.error_code, "");
  EXPECT_NE(result.answer.find("SendInvoiceResponse"), std::string::npos);
  EXPECT_EQ(r.standin.AcceptedInvoices().at(kUuid), kInvoiceNumber);

  const auto requests = r.standin.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const testing::LoggedRequest& submission = requests[1];
  EXPECT_NE(submission.connection, requests[0].connection);
  EXPECT_NE(submission.raw.find("SOAPAction: \"SendInvoiceRequest\"\r\n"), std::string::npos);
  for (const std::string& line : std::vector<std::string>
       {"<SESSION_ID>" + session + "</SESSION_ID>", std::string("<CLIENT_TXN_ID>") + kUuid + "</CLIENT_TXN_ID>",
        std::string("<RECEIVER vkn=\"1288331521\" alias=\"urn:mail:defaultpk@aaa.example\" xmlns=\"\"/>"),
        std::string("<TO>urn:mail:defaultpk@aaa.example</TO>"),
        std::string("<FROM>urn:mail:defaultgb@demo.example</FROM>"), std::string("<SENDER>1234567803</SENDER>"),
        "<CONTENT>" + EncodeBase64Lines(r.dir.Read(std::string("GonderilecekDAzizudlar/") + kInvoiceNumber + ".xml")) +
            "</CONTENT>"}) {
    EXPECT_NE(submission.body.find(line), std::string::npos) << line;
  }
}

// The description the integrator gave, cut out by its markers alone.
std::string LongDescription(const std::string& answer) {
  return TextBetween(answer, "<ERROR_LONG_DES xmlns=\"\">", "</ERROR_LONG_DES>").text;
}

TEST(SubmitInvoice, RejectionCarriesTheDescriptionAndTheCode) {
  struct Case {
    const char* name;
    const char* fault;  // injected into the submission; "" for none
    bool log_in;        // without a session the integrator refuses
    bool send_twice;    // the second submission of a UUID is refused
    bool description_from_long_text;  // else from the faultstring (or nothing)
  };
  const Case cases[] = {
      {"no session", "", false, false, true},
      {"same UUID again", "", true, true, true},
      {"receiver refused", "fault=10005", true, false, true},
      {"fault without an error code", "fault-no-code", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandinRun r;
    const std::string session = c.log_in ? r.LogIn() : "";
    const InvoiceToSubmit invoice = r.PrepareInvoice(kUuid, kInvoiceNumber, session);
    if (c.send_twice) SubmitInvoice(r.session, invoice);
    if (*c.fault != '\0') r.standin.SetFault("SendInvoiceRequest", c.fault);

    const SubmissionResult result = SubmitInvoice(r.session, invoice);

    EXPECT_FALSE(result.accepted);
    const std::string description =
        c.description_from_long_text ? LongDescription(result.answer) : FaultString(result.answer);
    EXPECT_NE(description, "") << result.answer;
    EXPECT_EQ(result.error_text, description);
    EXPECT_EQ(result.error_code.empty(), !c.description_from_long_text) << result.error_code;
    EXPECT_EQ(result.working_copy.find("<ERROR_LONG_DES"), std::string::npos);
  }
}

TEST(SubmitInvoice, UndecodableAnswerIsARejection) {
  StandinRun r;
  const std::string session = r.LogIn();
  const InvoiceToSubmit invoice = r.PrepareInvoice(kUuid, kInvoiceNumber, session);
  r.standin.SetFault("SendInvoiceRequest", "invalid-utf8");

  const SubmissionResult result = SubmitInvoice(r.session, invoice);
  EXPECT_EQ(result.answer, "");
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(result.error_text, kUnreadableSubmissionAnswer);
}

TEST(SubmitInvoice, UnreadableDocumentSendsNothing) {
  StandinRun r;
  InvoiceToSubmit invoice = r.PrepareInvoice(kUuid, kInvoiceNumber, r.LogIn());
  invoice.document_path = r.dir.File("GonderilecekDAzizudlar/missing.xml");
  EXPECT_THROW(SubmitInvoice(r.session, invoice), FileOpenError);
  EXPECT_EQ(r.standin.Requests().size(), 1u);
}

}  // namespace
}  // namespace dazizud
