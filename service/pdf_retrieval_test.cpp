#include "service/pdf_retrieval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/operation_test_fixture.h"
#include "service/invoice_submission.h"
#include "text/base64.h"
#include "base/errors.h"

namespace dazizud {
namespace {

using testing::StandinRun;

constexpr const char* kUuid = "fbcf7fde-c06a-42d2-938e-56bacb4e5f04";
constexpr const char* kInvoiceNumber = "YN02021000000024";

// A run that has had its invoice accepted; the login took the first transaction id.
struct AcceptedRun : StandinRun {
  AcceptedRun() {
    login_result = LogIn();
    EXPECT_TRUE(SubmitInvoice(session, PrepareInvoice(kUuid, kInvoiceNumber, login_result)).accepted);
  }
  std::string login_result;
};

TEST(RetrieveInvoicePdf, FetchesThePdfOfTheInvoiceNumber) {
  AcceptedRun r;

  const PdfContent pdf = RetrieveInvoicePdf(r.session, r.login_result, kInvoiceNumber);

  EXPECT_EQ(pdf.bytes.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(DecodeBase64Lenient(pdf.base64), pdf.bytes);

  const testing::LoggedRequest request = r.standin.Requests().back();
  EXPECT_NE(request.raw.find("SOAPAction: \"GetInvoiceRequest\"\r\n"), std::string::npos);
  for (const std::string& line : std::vector<std::string>
       {"              <SESSION_ID>" + r.login_result + "</SESSION_ID>\r\n",
        std::string("                <CLIENT_TXN_ID>00000000-0000-4000-8000-000000000002</CLIENT_TXN_ID>\r\n"),
        std::string("<ID>") + kInvoiceNumber + "</ID>",
        std::string("<CR_START_DATE>2021-03-10T00:00:00+03:00</CR_START_DATE>"),
        std::string("<CR_END_DATE>2021-03-10T23:59:59+03:00</CR_END_DATE>")}) {
    EXPECT_NE(request.body.find(line), std::string::npos) << line;
  }
}

// The look-up of an invoice submitted on an earlier day (before midnight, found the next
// morning) searches from that day to today; the normal retrieval searches today only.
TEST(RetrieveInvoicePdf, TheSubmissionDayWidensTheSearchWindow) {
  struct Case {
    const char* submission_day;
    LocalTime now;
    const char* start;
    const char* end;
    bool found;
  };
  LocalTime next_morning = testing::kMarch2021Afternoon;
  next_morning.day = 11;
  next_morning.hour = 0;
  next_morning.minute = 0;
  next_morning.second = 30;
  const Case cases[] = {
      {"", testing::kMarch2021Afternoon, "2021-03-10", "2021-03-10", true},
      {"2021-03-10", testing::kMarch2021Afternoon, "2021-03-10", "2021-03-10", true},
      {"", next_morning, "2021-03-11", "2021-03-11", false},
      {"2021-03-10", next_morning, "2021-03-10", "2021-03-11", true},
      {"2021-03-12", next_morning, "2021-03-11", "2021-03-12", false},  // a clock set back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.submission_day) + " at " + std::to_string(c.now.day));
    AcceptedRun r;  // accepted on the stand-in's day, 10 March 2021
    r.clock.now = c.now;
    bool found = true;
    try {
      RetrieveInvoicePdf(r.session, r.login_result, kInvoiceNumber, c.submission_day);
    } catch (const AnswerError&) {
      found = false;
    }
    EXPECT_EQ(found, c.found);
    const std::string body = r.standin.Requests().back().body;
    EXPECT_NE(body.find(std::string("<CR_START_DATE>") + c.start + "T00:00:00+03:00</CR_START_DATE>"), std::string::npos);
    EXPECT_NE(body.find(std::string("<CR_END_DATE>") + c.end + "T23:59:59+03:00</CR_END_DATE>"), std::string::npos);
  }
}

TEST(RetrieveInvoicePdf, AnswerWithoutAPdfRaises) {
  struct Case {
    const char* name;
    const char* fault;   // injected into the retrieval; "" for none
    const char* number;  // the invoice asked for
    std::string message;
  };
  const Case cases[] = {
      {"unknown invoice", "", "XX02021000000001", "The integrator's answer holds no PDF: "},
      {"fault", "fault=10011", kInvoiceNumber, "The integrator's answer holds no PDF: "},
      {"undecodable answer", "invalid-utf8", kInvoiceNumber, "The integrator's answer holds no PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcceptedRun r;
    if (*c.fault != '\0') r.standin.SetFault("GetInvoiceRequest", c.fault);
    try {
      RetrieveInvoicePdf(r.session, r.login_result, c.number);
      ADD_FAILURE() << "no error";
    } catch (const AnswerError& e) {
      const std::string what = e.what();
      if (c.message.ends_with(": ")) {  // the integrator's own words follow
        EXPECT_EQ(what.rfind(c.message, 0), 0u) << what;
        EXPECT_GT(what.size(), c.message.size()) << what;
      } else {
        EXPECT_EQ(what, c.message);
      }
    }
  }
}

}  // namespace
}  // namespace dazizud
