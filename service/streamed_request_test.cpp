// Bodies made while they leave and answers taken as they arrive, over this platform's
// transport (libcurl on Linux, WinHTTP under wine) against the real stand-in over HTTPS.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_stamp.h"
#include "service/request_texts.h"
#include "service/soap_http_transport.h"
#include "service/soap_http_transport_test_fixture.h"
#include "service/submission_body.h"
#include "tests/support/reference_base64.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud::transport_test {
namespace {

using testing::StandinProcess;

SubmissionFields Fields() {
  SubmissionFields fields;
  fields.session_id = "SESSION-1";
  fields.uuid = "7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B";
  fields.action_date = "2021-03-10T14:05:09.007+03:00";
  fields.product_domain = "www.velmora.test";
  fields.receiver_tax_number = testing::kReceiverTaxNumber;
  fields.receiver_alias = testing::kReceiverPkAlias;
  fields.sender_tax_number = testing::kSenderTaxNumber;
  fields.sender_alias = testing::kSenderAlias;
  return fields;
}

SoapRequest SubmissionTo(const StandinProcess& standin, SubmissionBody& body) {
  return {.url = standin.Endpoint(), .action = "SendInvoiceRequest", .body_source = &body};
}

// The submission's text as the template says: its head, the document's bytes in Base64 lines
// by an encoder of the test's own, its tail.
std::string Expected(const std::string& document) {
  return SubmissionHead(Fields()) + testing::ReferenceBase64(document) + SubmissionTail();
}

TEST(StreamedSubmission, LeavesByteForByteAsTheTemplateSays) {
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  testing::TempDir dir;
  // Multi-megabyte documents that end inside a line, on a line's end, and an empty one.
  const std::size_t sizes[] = {6 * 1024 * 1024 + 1, 57 * 40000, 0};
  for (std::size_t size : sizes) {
    SCOPED_TRACE("a document of " + std::to_string(size) + " bytes");
    const std::string document = testing::RandomBytes(size, static_cast<unsigned>(size));
    dir.Write("fatura.xml", document);
    SubmissionBody body(Fields(), dir.File("fatura.xml"), StampOfFile(dir.File("fatura.xml")));
    const std::string expected = Expected(document);
    ASSERT_EQ(body.Size(), expected.size());

    transport->Post(SubmissionTo(standin, body));

    const testing::LoggedRequest request = standin.Requests().back();
    EXPECT_EQ(HeaderValue(request, "Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(HeaderValue(request, "SOAPAction"), "\"SendInvoiceRequest\"");
    ASSERT_EQ(request.body.size(), expected.size());
    EXPECT_TRUE(request.body == expected) << "the body differs from the template";
  }
}

// A document that is written while it leaves: where the system lets another program write it
// (Linux), the request ends before it is complete and the integrator never takes it; where
// the system keeps it as it is while it is read (Windows), the writer is refused and the
// document leaves as it was.
TEST(StreamedSubmission, ADocumentChangedWhileItLeavesNeverArrivesWhole) {
  struct Case {
    const char* name;
    std::ios::openmode mode;
    std::streamoff at;  // where the writer writes; -1 for its end
    std::string bytes;
  };
  const Case cases[] = {
      {"grown", std::ios::binary | std::ios::out | std::ios::app, -1, "<!-- eklendi -->"},
      {"rewritten in place, same size", std::ios::binary | std::ios::in | std::ios::out, 1000, "X"},
      {"cut short", std::ios::binary | std::ios::out | std::ios::trunc, 0, ""},
  };
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string document = testing::RandomBytes(3 * 1024 * 1024, 7);
    dir.Write("fatura.xml", document);
    SubmissionBody body(Fields(), dir.File("fatura.xml"), StampOfFile(dir.File("fatura.xml")));
    const std::size_t requests_before = standin.Requests().size();

    // Between the body's opening and its first byte: where the send journal writes its line.
    bool written = false;
    {
      std::fstream writer(dir.File("fatura.xml"), c.mode);
      if (writer.is_open()) {
        if (c.at >= 0) writer.seekp(c.at);
        writer.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        writer.flush();
        written = writer.good();
      }
    }
    EXPECT_EQ(written, !ThisPlatform().holds_a_document_it_reads);

    if (written) {
      EXPECT_THROW(transport->Post(SubmissionTo(standin, body)), DocumentChangedError);
      // Whatever reached the integrator is no complete request.
      const std::vector<testing::LoggedRequest> requests = standin.Requests();
      for (std::size_t i = requests_before; i < requests.size(); ++i) {
        EXPECT_NE(requests[i].body, Expected(document));
      }
      EXPECT_TRUE(standin.AcceptedInvoices().empty());
    } else {
      transport->Post(SubmissionTo(standin, body));
      EXPECT_TRUE(standin.Requests().back().body == Expected(document));
    }
  }
}

TEST(StreamedSubmission, ADocumentChangedSinceItsIdentifiersWereReadIsNotSent) {
  StandinProcess standin;
  testing::TempDir dir;
  dir.Write("fatura.xml", "<Invoice>bir</Invoice>");
  const std::optional<FileStamp> read_stamp = StampOfFile(dir.File("fatura.xml"));
  ASSERT_TRUE(read_stamp.has_value());
  dir.Write("fatura.xml", "<Invoice>iki, daha uzun</Invoice>");

  EXPECT_THROW(SubmissionBody(Fields(), dir.File("fatura.xml"), read_stamp), DocumentChangedError);
  EXPECT_TRUE(standin.Requests().empty());
}

// An answer's sink that gives up: its own failure ends the exchange, and the transport is
// ready for the next one.
TEST(StreamedAnswer, ASinkThatFailsEndsTheExchangeWithItsOwnFailure) {
  struct GivesUp : AnswerSink {
    std::size_t taken = 0;
    void Take(std::string_view bytes) override {
      taken += bytes.size();
      throw std::runtime_error("disk full");
    }
  };
  StandinProcess standin;
  auto transport = NewSoapHttpTransport(TestSettings());
  const std::string body = LoginBody(testing::kUser);
  GivesUp sink;
  try {
    transport->Post({.url = standin.Endpoint(), .action = "LoginRequest", .body = body}, sink);
    ADD_FAILURE() << "the sink's failure did not end the exchange";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "disk full");
  }
  EXPECT_GT(sink.taken, 0u);
  const std::string answer = transport->Post({.url = standin.Endpoint(), .action = "LoginRequest", .body = body});
  EXPECT_NE(answer.find("SESSION_ID"), std::string::npos) << answer;
}

}  // namespace
}  // namespace dazizud::transport_test
