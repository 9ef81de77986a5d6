#include "service/login.h"

#include <gtest/gtest.h>

#include "run/text_display.h"
#include "service/soap_http_transport.h"
#include "tests/support/fake_environment.h"
#include "tests/support/standin_deployment.h"
#include "tests/support/standin_process.h"

namespace dazizud {
namespace {

TEST(JudgeLoginAnswer, CutsTheSessionAndReadsTheErrorCode) {
  struct Case {
    std::string answer;
    bool session_found;
    std::string result;
    std::string sonucdurumu;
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
    EXPECT_EQ(verdict.sonucdurumu, c.sonucdurumu);
    EXPECT_EQ(verdict.user_not_found, c.user_not_found);
  }
}

// A run's context around a real transport talking to the stand-in.
class LoginTest : public ::testing::Test {
 protected:
  LoginTest() { form_.sessionid = "previous"; }

  std::string LastRequestBody() const { return standin_.Requests().back().body; }

  testing::StandinProcess standin_;
  DeploymentSettings deployment_ = testing::StandinDeployment(standin_.Endpoint());
  SenderState form_;
  TextDisplay display_;
  TSoapHttpTransport transport_{deployment_};
  testing::FakeClock clock_{testing::kMarch2021Afternoon};
  testing::CountingGuids guids_;
  testing::RecordingOpener opener_;
  WorkingFolder folder_{"/nonexistent"};
  RunContext run_{form_, display_, transport_, clock_, guids_, opener_, folder_, deployment_};
};

TEST_F(LoginTest, KnownUserGetsASession) {
  form_.pass = testing::kPassword;
  const std::string result = Login(run_, testing::kUser, "ignored: the form's pass is sent");

  EXPECT_EQ(result.size(), 36u) << result;
  EXPECT_EQ(form_.sessionid, result);
  EXPECT_EQ(form_.sonucdurumu, result);
  EXPECT_EQ(display_.Status(), "");
  const std::string body = LastRequestBody();
  EXPECT_NE(body.find("<USER_NAME xmlns=\"\">demo</USER_NAME>"), std::string::npos) << body;
  EXPECT_NE(body.find("<PASSWORD xmlns=\"\">demo-pass</PASSWORD>"), std::string::npos) << body;
  EXPECT_NE(body.find("<CLIENT_TXN_ID>00000000-0000-0000-0000-000000000001</CLIENT_TXN_ID>"), std::string::npos);
  EXPECT_NE(body.find("<ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE>"), std::string::npos);
  EXPECT_EQ(standin_.Requests().back().headers.size(), 8u);
}

TEST_F(LoginTest, EmptyCredentialsAreSentAsEmptyElementsAndTheFaultIsTheResult) {
  const std::string result = Login(run_, "", "");

  const std::string body = LastRequestBody();
  EXPECT_NE(body.find("<USER_NAME xmlns=\"\"></USER_NAME>"), std::string::npos) << body;
  EXPECT_NE(body.find("<PASSWORD xmlns=\"\"></PASSWORD>"), std::string::npos) << body;
  EXPECT_NE(result.find("Fault"), std::string::npos) << result;
  EXPECT_EQ(form_.sessionid, "previous");
  EXPECT_EQ(display_.Status(), "") << "a fault that contains 2005 among other text sets no status";
}

TEST_F(LoginTest, FaultHolding2005AmongOtherTextSetsNoStatus) {
  standin_.SetFault("LoginRequest", "fault=2005");
  form_.pass = testing::kPassword;
  const std::string result = Login(run_, testing::kUser, testing::kPassword);
  EXPECT_NE(result.find(">2005</ERROR_CODE>"), std::string::npos) << result;
  EXPECT_EQ(form_.sessionid, "previous");
  EXPECT_EQ(display_.Status(), "");
}

TEST_F(LoginTest, TransportFailureChangesNothing) {
  standin_.SetFault("LoginRequest", "status=503 Service Unavailable");
  form_.sonucdurumu = "before";
  EXPECT_THROW(Login(run_, testing::kUser, testing::kPassword), ESoapHttpError);
  EXPECT_EQ(form_.sessionid, "previous");
  EXPECT_EQ(form_.sonucdurumu, "before");
}

}  // namespace
}  // namespace dazizud
