#include "service/login.h"

#include <gtest/gtest.h>

#include <memory>

#include "service/request_texts.h"
#include "service/soap_http_transport.h"
#include "tests/support/fake_environment.h"
#include "tests/support/standin_process.h"
#include "tests/support/standin_transport.h"

namespace dazizud {
namespace {

TEST(JudgeLoginAnswer, CutsTheSessionAndReadsTheErrorCode) {
  struct Case {
    std::string answer;
    bool session_found;
    std::string result;
    std::string without_error_tags;
    bool user_not_found;
  } cases[] = {
      {"<a><SESSION_ID xmlns=\"\">ABC</SESSION_ID></a>", true, "ABC", "ABC", false},
      {"<a><SESSION_ID xmlns=\"\">ABC", true, "", "", false},  // no close marker: an empty session id
      {"<SESSION_ID>ABC</SESSION_ID>", false, "<SESSION_ID>ABC</SESSION_ID>", "<SESSION_ID>ABC</SESSION_ID>", false},
      {"<ERROR_CODE>2005</ERROR_CODE>", false, "<ERROR_CODE>2005</ERROR_CODE>", "2005", true},
      {"<f><ERROR_CODE>2005</ERROR_CODE></f>", false, "<f><ERROR_CODE>2005</ERROR_CODE></f>", "<f>2005</f>", false},
      {"<ERROR_CODE >2005</ERROR_CODE>", false, "<ERROR_CODE >2005</ERROR_CODE>", "<ERROR_CODE >2005", false},
      {"<error_code>2005</error_code>", false, "<error_code>2005</error_code>", "<error_code>2005</error_code>", false},
      {"<SESSION_ID xmlns=\"\">2005</SESSION_ID>", true, "2005", "2005", true},
      {"", false, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const LoginVerdict verdict = JudgeLoginAnswer(c.answer);
    EXPECT_EQ(verdict.session_found, c.session_found);
    EXPECT_EQ(verdict.result, c.result);
    EXPECT_EQ(verdict.result_without_error_tags, c.without_error_tags);
    EXPECT_EQ(verdict.user_not_found, c.user_not_found);
  }
}

// A session around a real transport talking to the stand-in.
class LoginTest : public ::testing::Test {
 protected:
  std::string LastRequestBody() const { return standin_.Requests().back().body; }

  testing::StandinProcess standin_;
  std::unique_ptr<SoapTransport> transport_ = NewSoapHttpTransport(testing::StandinTransport());
  testing::FakeClock clock_{testing::kMarch2021Afternoon};
  testing::CountingGuids guids_;
  Session session_{*transport_, clock_, guids_, standin_.Endpoint(), "www.velmora.test"};
};

// A session id the integrator wrote with entities reaches the next requests as itself: escaped
// once, never twice.
TEST(JudgeLoginAnswer, TheSessionIdIsUnescapedBeforeItIsEscapedAgain) {
  const struct {
    const char* written;   // between the session markers of the answer
    const char* id;        // the session id
    const char* on_wire;   // inside <SESSION_ID> of the PDF request
  } cases[] = {
      {"ABC-123", "ABC-123", "ABC-123"},
      {"A&amp;B", "A&B", "A&amp;B"},
      {"&lt;s&gt;&quot;&apos;", "<s>\"'", "&lt;s&gt;&quot;&apos;"},
      {"x&#38;y&#x26;z", "x&y&z", "x&amp;y&amp;z"},
      {"&#351;", "ş", "ş"},
      {"A&amp;amp;B", "A&amp;B", "A&amp;amp;B"},
      {"odd & alone", "odd & alone", "odd &amp; alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const LoginVerdict verdict =
        JudgeLoginAnswer(std::string("<r><SESSION_ID xmlns=\"\">") + c.written + "</SESSION_ID></r>");
    ASSERT_TRUE(verdict.session_found);
    EXPECT_EQ(verdict.result, c.id);
    const std::string pdf_request = GetInvoiceRequestText(verdict.result, "T", "D", "2024-01-01", "N");
    EXPECT_NE(pdf_request.find(std::string("<SESSION_ID>") + c.on_wire + "</SESSION_ID>"), std::string::npos)
        << pdf_request;
    const std::string submission_head = CheckUserRequestText(verdict.result, "U", "D", "P", "1");
    EXPECT_NE(submission_head.find(std::string("<SESSION_ID>") + c.on_wire + "</SESSION_ID>"), std::string::npos);
  }
  // Without the marker the whole answer is the result, taken as it is.
  EXPECT_EQ(JudgeLoginAnswer("<f>A&amp;B</f>").result, "<f>A&amp;B</f>");
}

TEST_F(LoginTest, KnownUserGetsASession) {
  const LoginVerdict verdict = LogIn(session_, testing::kUser, testing::kPassword);

  EXPECT_TRUE(verdict.session_found);
  EXPECT_EQ(verdict.result.size(), 36u) << verdict.result;
  EXPECT_EQ(verdict.result_without_error_tags, verdict.result);
  EXPECT_FALSE(verdict.user_not_found);
  const std::string body = LastRequestBody();
  EXPECT_NE(body.find("<USER_NAME xmlns=\"\">demo</USER_NAME>"), std::string::npos) << body;
  EXPECT_NE(body.find("<PASSWORD xmlns=\"\">demo-pass</PASSWORD>"), std::string::npos) << body;
  EXPECT_NE(body.find("<CLIENT_TXN_ID>00000000-0000-0000-0000-000000000001</CLIENT_TXN_ID>"), std::string::npos);
  EXPECT_NE(body.find("<ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE>"), std::string::npos);
  EXPECT_EQ(standin_.Requests().back().headers.size(), 8u);
}

TEST_F(LoginTest, EmptyCredentialsAreSentAsEmptyElementsAndTheFaultIsTheResult) {
  const LoginVerdict verdict = LogIn(session_, "", "");

  const std::string body = LastRequestBody();
  EXPECT_NE(body.find("<USER_NAME xmlns=\"\"></USER_NAME>"), std::string::npos) << body;
  EXPECT_NE(body.find("<PASSWORD xmlns=\"\"></PASSWORD>"), std::string::npos) << body;
  EXPECT_NE(verdict.result.find("Fault"), std::string::npos) << verdict.result;
  EXPECT_FALSE(verdict.session_found);
  EXPECT_FALSE(verdict.user_not_found) << "a fault that contains 2005 among other text is no unknown user";
}

TEST_F(LoginTest, FaultHolding2005AmongOtherTextIsNoUnknownUser) {
  standin_.SetFault("LoginRequest", "fault=2005");
  const LoginVerdict verdict = LogIn(session_, testing::kUser, testing::kPassword);
  EXPECT_NE(verdict.result.find(">2005</ERROR_CODE>"), std::string::npos) << verdict.result;
  EXPECT_FALSE(verdict.session_found);
  EXPECT_FALSE(verdict.user_not_found);
}

TEST_F(LoginTest, TransportFailureRaises) {
  standin_.SetFault("LoginRequest", "status=503 Service Unavailable");
  EXPECT_THROW(LogIn(session_, testing::kUser, testing::kPassword), SoapHttpError);
}

}  // namespace
}  // namespace dazizud
