#include "service/check_user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/operation_test_fixture.h"
#include "text/errors.h"
#include "text/utf8.h"

namespace dazizud {
namespace {

using testing::StandinRun;

TEST(CheckUser, TakesTheReceiversPostBoxAndSavesTheAnswer) {
  StandinRun r;
  const std::string session = r.LogIn();
  r.form.UUID = "5e0c2a7e-8d1b-4f3a-9c61-2b7f0d4e9a13";
  // The earlier file is longer than the answer, so the test sees whether the save replaces it
  // whole rather than writing over its start.
  r.dir.Write("mukellef1.xml", "an earlier, much longer answer that must be replaced whole");

  const std::string document = CheckUser(r.run, session, testing::kReceiverTaxNumber);

  EXPECT_EQ(r.form.usermail, testing::kReceiverPkAlias);
  EXPECT_EQ(r.form.userunit, "PK");
  EXPECT_EQ(r.form.responsemesaji, "");
  EXPECT_NE(document.find("CheckUserResponse"), std::string::npos);
  const std::string saved = r.dir.Read("mukellef1.xml");
  // The saved file must begin with the envelope itself, so none of the earlier text remains in
  // front of it.
  EXPECT_EQ(saved.rfind("<s:Envelope", 0), 0u) << saved;
  // The raw file also keeps the GB entry, while the form took the PK alias and unit.
  EXPECT_NE(saved.find(testing::kReceiverGbAlias), std::string::npos);

  const testing::LoggedRequest request = r.standin.Requests().back();
  EXPECT_NE(request.raw.find("SOAPAction: \"CheckUserRequest\"\r\n"), std::string::npos);
  for (const std::string& line : std::vector<std::string>{"<SESSION_ID>" + session + "</SESSION_ID>",
                                 "<CLIENT_TXN_ID>5e0c2a7e-8d1b-4f3a-9c61-2b7f0d4e9a13</CLIENT_TXN_ID>",
                                 std::string("<ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE>"),
                                 std::string("<HOSTNAME>www.velmora.test</HOSTNAME>"),
                                 std::string("<IDENTIFIER>1288331521</IDENTIFIER> \r\n")}) {
    EXPECT_NE(request.body.find(line), std::string::npos) << line;
  }
}

TEST(CheckUser, KeepsTheRawAnswerWhenTheCodePageLosesCharacters) {
  testing::StandinOptions options = testing::StandinOfToday();
  options.config_text = testing::DefaultStandinConfig() +
                        "\n[user]\nidentifier = 5555555555\nalias = urn:mail:ελλάδα@b.example\n"
                        "title = Ελληνική Εταιρεία\ntype = OZEL\nunit = PK\n"
                        "register_time = 2014-02-17T15:55:17\nalias_creation_time = 2014-02-17T15:55:17\n";
  StandinRun r(options);
  const std::string document = CheckUser(r.run, r.LogIn(), "5555555555");

  // Each Greek letter of the alias reaches the form as a question mark.
  EXPECT_EQ(r.form.usermail, "urn:mail:??????@b.example");
  const std::string saved = r.dir.Read("mukellef1.xml");
  // The saved file keeps the raw answer's characters even though the returned document text lacks
  // them.
  EXPECT_NE(saved.find("Ελληνική Εταιρεία"), std::string::npos) << saved;
  EXPECT_NE(saved.find("urn:mail:ελλάδα@b.example"), std::string::npos);
  EXPECT_EQ(document.find("Ελληνική"), std::string::npos) << document;
}

TEST(CheckUser, UnlistedReceiverKeepsTheAliasAndLeavesAMessage) {
  StandinRun r;
  r.form.usermail = "urn:mail:earlier@x.example";
  r.form.userunit = "GB";
  CheckUser(r.run, r.LogIn(), testing::kUnknownTaxNumber);

  // Earlier values survive because an unlisted answer only sets the message.
  EXPECT_EQ(r.form.usermail, "urn:mail:earlier@x.example");
  EXPECT_EQ(r.form.userunit, "GB");
  EXPECT_EQ(r.form.responsemesaji,
            "Alıcı vergi numarası mükellef listesinde bulunamadı. E-Fatura Mükellefi olmayabilir. "
            "Faturayı \xE2\x80\x9C" "EARSIVFATURA\xE2\x80\x9D olarak yeniden düzenleyiniz.");
}

TEST(CheckUser, RefusedAnswersAreSavedBeforeTheyFail) {
  struct Case {
    const char* fault;
    bool answered;        // an answer arrived and replaced the earlier file
    std::string message;  // part of the error's text
  };
  // A fault answer and a body that is not UTF-8 both arrive and are saved; a 503 is refused before
  // any body is saved.
  const Case cases[] = {
      {"fault=10011", true, "no \"CheckUserResponse\" element: "},
      {"invalid-utf8", true, "Line: "},
      {"status=503 Service Unavailable", false, "Service Unavailable (503)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    StandinRun r;
    const std::string session = r.LogIn();
    r.dir.Write("mukellef1.xml", "earlier");
    r.standin.SetFault("CheckUserRequest", c.fault);
    try {
      CheckUser(r.run, session, testing::kReceiverTaxNumber);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    const std::string saved = r.dir.Read("mukellef1.xml");
    if (c.answered) {
      EXPECT_NE(saved, "earlier");
      // The saved bytes are valid UTF-8 except in the invalid-utf8 case, which shows the raw
      // answer is written before the strict decoding raises.
      EXPECT_EQ(IsValidUtf8(saved), std::string(c.fault) != "invalid-utf8") << saved;
    } else {
      EXPECT_EQ(saved, "earlier");
    }
    // On every failure the form's alias stays empty.
    EXPECT_EQ(r.form.usermail, "");
  }
}

}  // namespace
}  // namespace dazizud
