#include "service/receiver_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/operation_test_fixture.h"
#include "base/errors.h"
#include "text/utf8.h"

namespace dazizud {
namespace {

using testing::StandinRun;

TEST(ReceiverLookup, TakesTheReceiversPostBoxAndKeepsTheRawAnswer) {
  StandinRun r;
  const std::string session = r.LogIn();

  const std::string raw = PostReceiverLookup(r.session, session, "5e0c2a7e-8d1b-4f3a-9c61-2b7f0d4e9a13",
                                             testing::kReceiverTaxNumber);
  const LookupResult receiver = ReadLookupAnswer(raw);

  EXPECT_TRUE(receiver.listed);
  EXPECT_EQ(receiver.alias, testing::kReceiverPkAlias);
  EXPECT_EQ(receiver.unit, "PK");
  EXPECT_EQ(receiver.message, "");
  EXPECT_EQ(raw.rfind("<s:Envelope", 0), 0u) << raw;
  EXPECT_NE(raw.find(testing::kReceiverGbAlias), std::string::npos);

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

TEST(ReceiverLookup, KeepsTheRawAnswerWhenTheCodePageLosesCharacters) {
  testing::StandinOptions options = testing::StandinOfToday();
  options.config_text = testing::DefaultStandinConfig() +
                        "\n[user]\nidentifier = 5555555555\nalias = urn:mail:ελλάδα@b.example\n"
                        "title = Ελληνική Εταιρεία\ntype = OZEL\nunit = PK\n"
                        "register_time = 2014-02-17T15:55:17\nalias_creation_time = 2014-02-17T15:55:17\n";
  StandinRun r(options);
  const std::string raw = PostReceiverLookup(r.session, r.LogIn(), "", "5555555555");

  EXPECT_EQ(ReadLookupAnswer(raw).alias, "urn:mail:??????@b.example");
  EXPECT_NE(raw.find("Ελληνική Εταιρεία"), std::string::npos) << raw;
  EXPECT_NE(raw.find("urn:mail:ελλάδα@b.example"), std::string::npos);
}

TEST(ReceiverLookup, UnlistedReceiverGivesNoAliasAndAMessage) {
  StandinRun r;
  const LookupResult receiver = ReadLookupAnswer(PostReceiverLookup(r.session, r.LogIn(), "", testing::kUnknownTaxNumber));

  EXPECT_FALSE(receiver.listed);
  EXPECT_EQ(receiver.alias, "");
  EXPECT_EQ(receiver.unit, "");
  EXPECT_EQ(receiver.message,
            "Alıcı vergi numarası mükellef listesinde bulunamadı. E-Fatura Mükellefi olmayabilir. "
            "Faturayı \xE2\x80\x9C" "EARSIVFATURA\xE2\x80\x9D olarak yeniden düzenleyiniz.");
}

TEST(ReceiverLookup, RefusedAnswersArriveWholeAndFailWhenRead) {
  struct Case {
    const char* fault;
    bool answered;        // an answer arrived (the transport did not fail)
    std::string message;  // part of the error's text
  };
  const Case cases[] = {
      {"fault=10011", true, "no \"CheckUserResponse\" element: "},
      {"invalid-utf8", true, "Line: "},
      {"status=503 Service Unavailable", false, "Service Unavailable (503)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    StandinRun r;
    const std::string session = r.LogIn();
    r.standin.SetFault("CheckUserRequest", c.fault);
    std::string raw = "(no answer)";
    try {
      raw = PostReceiverLookup(r.session, session, "", testing::kReceiverTaxNumber);
      ReadLookupAnswer(raw);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    if (c.answered) {
      EXPECT_NE(raw, "(no answer)");
      EXPECT_EQ(IsValidUtf8(raw), std::string(c.fault) != "invalid-utf8") << raw;
    } else {
      EXPECT_EQ(raw, "(no answer)");
    }
  }
}

}  // namespace
}  // namespace dazizud
