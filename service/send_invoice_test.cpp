#include "service/send_invoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/answer_judging.h"
#include "service/operation_test_fixture.h"
#include "text/base64.h"
#include "text/errors.h"
#include "text/markers.h"

namespace dazizud {
namespace {

using testing::StandinRun;

constexpr const char* kUuid = "2a83a3ef-2a63-4013-b620-84fd7e96d86b";
constexpr const char* kInvoiceNumber = "EE12021000000008";

TEST(SendInvoice, AcceptedSubmissionGoesOutOnItsOwnConnection) {
  StandinRun r;
  const std::string session = r.LogIn();
  const std::string path = r.PrepareInvoice(kUuid, kInvoiceNumber);

  const std::string answer = SendInvoice(r.run, session, path);

  EXPECT_EQ(r.form.Basarili, 1);
  EXPECT_EQ(r.display.Status(), "Gönderim Başarılı.");
  EXPECT_EQ(r.display.ErrorText(), "");
  EXPECT_FALSE(r.display.BarEnabled());
  EXPECT_NE(answer.find("SendInvoiceResponse"), std::string::npos);
  EXPECT_EQ(r.standin.AcceptedInvoices().at(kUuid), kInvoiceNumber);

  const auto requests = r.standin.Requests();
  // Two requests were logged: the login, then the submission, which must not share the login's
  // connection.
  ASSERT_EQ(requests.size(), 2u);
  const testing::LoggedRequest& submission = requests[1];
  EXPECT_NE(submission.connection, requests[0].connection);
  EXPECT_NE(submission.raw.find("SOAPAction: \"SendInvoiceRequest\"\r\n"), std::string::npos);
  // Each fragment must appear in the submission body; the CONTENT fragment re-encodes the prepared
  // file as Base64 lines, so the document must travel unchanged.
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

TEST(SendInvoice, RejectionShowsTheDescriptionAndTheLookupMessage) {
  struct Case {
    const char* name;
    const char* fault;          // injected into the submission; "" for none
    bool log_in;                // without a session the integrator refuses
    bool send_twice;            // the second submission of a UUID is refused
    const char* lookup_message;
    bool description_from_long_text;  // else from the faultstring (or nothing)
  };
  // Each case reaches a rejection a different way; only the fault without an error code takes its
  // description from the faultstring rather than ERROR_LONG_DES.
  const Case cases[] = {
      {"no session", "", false, false, "", true},
      {"same UUID again", "", true, true, "", true},
      {"with the lookup's message", "fault=10005", true, false, "Alıcı bulunamadı.", true},
      {"fault without an error code", "fault-no-code", true, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandinRun r;
    const std::string session = c.log_in ? r.LogIn() : "";
    const std::string path = r.PrepareInvoice(kUuid, kInvoiceNumber);
    // No fault is set yet, so this first submission uses up the UUID and the one checked below is
    // the repeat.
    if (c.send_twice) SendInvoice(r.run, session, path);
    if (*c.fault != '\0') r.standin.SetFault("SendInvoiceRequest", c.fault);
    r.form.responsemesaji = c.lookup_message;
    // Starting from 1 shows that SendInvoice itself writes the 0 checked below.
    r.form.Basarili = 1;

    const std::string answer = SendInvoice(r.run, session, path);

    EXPECT_EQ(r.form.Basarili, 0);
    EXPECT_EQ(r.display.Status(), "Dosya gönderimde hata var.");
    EXPECT_TRUE(r.display.BarEnabled());
    EXPECT_EQ(r.display.BarCaption(), "TAMAM");
    const std::string description = c.description_from_long_text ? LongDescription(answer) : FaultString(answer);
    EXPECT_NE(description, "") << answer;
    EXPECT_EQ(r.display.ErrorText(), description + "\n" + c.lookup_message + "\n");
    // hatamesaji holds the verdict's working copy, which must no longer contain the long
    // description element.
    EXPECT_EQ(r.form.hatamesaji.find("<ERROR_LONG_DES"), std::string::npos);
  }
}

TEST(SendInvoice, UndecodableAnswerIsARejection) {
  StandinRun r;
  const std::string session = r.LogIn();
  const std::string path = r.PrepareInvoice(kUuid, kInvoiceNumber);
  r.standin.SetFault("SendInvoiceRequest", "invalid-utf8");

  EXPECT_EQ(SendInvoice(r.run, session, path), "");
  EXPECT_EQ(r.form.Basarili, 0);
  EXPECT_EQ(r.display.Status(), "Dosya gönderimde hata var.");
  // An empty answer yields kUnreadableSubmissionAnswer as the description and no lookup message,
  // so the error box ends in two newlines.
  EXPECT_EQ(r.display.ErrorText(), std::string(kUnreadableSubmissionAnswer) + "\n\n");
}

TEST(SendInvoice, UnreadableDocumentSendsNothing) {
  StandinRun r;
  const std::string session = r.LogIn();
  r.form.Basarili = 0;
  EXPECT_THROW(SendInvoice(r.run, session, r.dir.File("GonderilecekDAzizudlar/missing.xml")), FileOpenError);
  // Only the login request went out, because the missing file is raised before anything is posted,
  // and no status was set.
  EXPECT_EQ(r.standin.Requests().size(), 1u);
  EXPECT_EQ(r.display.Status(), "");
}

}  // namespace
}  // namespace dazizud
