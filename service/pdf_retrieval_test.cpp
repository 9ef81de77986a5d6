#include "service/pdf_retrieval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
  // Where a found PDF and its text go.
  PdfTargets Targets() const { return {dir.File("Faturalar/pdf.pdf"), dir.File("pdfdosyasi.txt")}; }
  // The names of the files in the working folder and the PDF folder, temporaries included.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const char* folder : {"", "Faturalar"}) {
      for (const auto& entry : std::filesystem::directory_iterator(dir.File(folder))) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }
};

TEST(RetrieveInvoicePdf, FetchesThePdfOfTheInvoiceNumber) {
  AcceptedRun r;

  const std::vector<std::string> before = r.Files();
  RetrievedPdf answer = RetrieveInvoicePdf(r.session, r.login_result, kInvoiceNumber, {kUuid, kInvoiceNumber}, r.Targets());

  ASSERT_EQ(answer.finding, PdfAnswer::Finding::kFound) << answer.detail;
  // Written while the answer arrived, in place only once committed.
  EXPECT_FALSE(r.dir.Exists("Faturalar/pdf.pdf"));
  EXPECT_FALSE(r.dir.Exists("pdfdosyasi.txt"));
  answer.pdf.CommitPdf();
  answer.pdf.CommitText();
  const std::string pdf = r.dir.Read("Faturalar/pdf.pdf");
  const std::string text = r.dir.Read("pdfdosyasi.txt");
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(DecodeBase64Lenient(text), pdf);
  std::vector<std::string> after = before;
  after.insert(after.end(), {"pdfdosyasi.txt", "pdf.pdf"});
  std::vector<std::string> now = r.Files();
  std::sort(after.begin(), after.end());
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, after) << "no temporary stays behind";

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

// The retrieval after an acceptance searches from the submission's day to today (one day
// unless the run crossed midnight); the look-up of an open outcome a day further either side,
// for a clock or zone skew near midnight.
TEST(RetrieveInvoicePdf, TheSearchWindowCoversTheSubmissionDay) {
  struct Case {
    const char* submission_day;
    LocalTime now;
    PdfSearch search;
    const char* start;
    const char* end;
    bool found;
  };
  LocalTime next_morning = testing::kMarch2021Afternoon;
  next_morning.day = 11;
  next_morning.hour = 0;
  next_morning.minute = 0;
  next_morning.second = 30;
  LocalTime day_before = testing::kMarch2021Afternoon;
  day_before.day = 9;
  day_before.hour = 23;
  constexpr PdfSearch kSince = PdfSearch::kSinceSubmission;
  constexpr PdfSearch kAround = PdfSearch::kAroundSubmission;
  const Case cases[] = {
      {"", testing::kMarch2021Afternoon, kSince, "2021-03-10", "2021-03-10", true},
      {"2021-03-10", testing::kMarch2021Afternoon, kSince, "2021-03-10", "2021-03-10", true},
      {"", next_morning, kSince, "2021-03-11", "2021-03-11", false},
      {"2021-03-10", next_morning, kSince, "2021-03-10", "2021-03-11", true},
      {"2021-03-12", next_morning, kSince, "2021-03-11", "2021-03-12", false},  // a clock set back
      {"2021-03-10", testing::kMarch2021Afternoon, kAround, "2021-03-09", "2021-03-11", true},
      // The integrator dated the acceptance a day after the sender's day.
      {"2021-03-09", day_before, kAround, "2021-03-08", "2021-03-10", true},
      {"2021-03-11", next_morning, kAround, "2021-03-10", "2021-03-12", true},
      {"2021-02-28", testing::kMarch2021Afternoon, kAround, "2021-02-27", "2021-03-11", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.submission_day) + " at " + std::to_string(c.now.day) +
                 (c.search == kAround ? " around" : " since"));
    AcceptedRun r;  // accepted on the stand-in's day, 10 March 2021
    r.clock.now = c.now;
    const RetrievedPdf answer = RetrieveInvoicePdf(r.session, r.login_result, kInvoiceNumber, {kUuid, kInvoiceNumber},
                                                   r.Targets(), c.submission_day, c.search);
    EXPECT_EQ(answer.finding, c.found ? PdfAnswer::Finding::kFound : PdfAnswer::Finding::kNotFound) << answer.detail;
    const std::string body = r.standin.Requests().back().body;
    EXPECT_NE(body.find(std::string("<CR_START_DATE>") + c.start + "T00:00:00+03:00</CR_START_DATE>"), std::string::npos);
    EXPECT_NE(body.find(std::string("<CR_END_DATE>") + c.end + "T23:59:59+03:00</CR_END_DATE>"), std::string::npos);
  }
}

// Every answer that arrives is judged against the invoice asked about; none raises.
TEST(RetrieveInvoicePdf, JudgesEveryAnswerAgainstTheInvoiceAskedAbout) {
  using Finding = PdfAnswer::Finding;
  struct Case {
    const char* name;
    const char* fault;   // injected into the retrieval; "" for none
    const char* number;  // the invoice asked for
    const char* uuid;    // its UUID
    Finding finding;
  };
  const Case cases[] = {
      {"the invoice", "", kInvoiceNumber, kUuid, Finding::kFound},
      {"an unknown invoice", "", "XX02021000000001", kUuid, Finding::kNotFound},
      {"its number under another UUID", "", kInvoiceNumber, "00000000-c06a-42d2-938e-56bacb4e5f04",
       Finding::kOtherInvoice},
      {"no session", "fault=10011", kInvoiceNumber, kUuid, Finding::kUnanswered},
      {"an undecodable answer", "invalid-utf8", kInvoiceNumber, kUuid, Finding::kUnanswered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcceptedRun r;
    if (*c.fault != '\0') r.standin.SetFault("GetInvoiceRequest", c.fault);
    const std::vector<std::string> before = r.Files();
    {
      const RetrievedPdf answer = RetrieveInvoicePdf(r.session, r.login_result, c.number, {c.uuid, c.number}, r.Targets());
      EXPECT_EQ(answer.finding, c.finding) << answer.detail;
      // Anything but this invoice's PDF leaves no file, not even a temporary.
      if (c.finding != Finding::kFound) {
        EXPECT_EQ(r.Files(), before);
      }
    }
    EXPECT_EQ(r.Files(), before) << "an uncommitted PDF leaves nothing behind";
  }
}

}  // namespace
}  // namespace dazizud
