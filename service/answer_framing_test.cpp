// How the transport of this platform reads answers framed in every way RFC 9112 allows and
// in ways it forbids: one table, run against libcurl on Linux and WinHTTP under wine, with
// the same outcome and the same failure text expected on both. The answers come byte for byte
// from a small TLS server on loopback.
#include <cstdint>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "service/answer_framing.h"
#include "service/soap_http_transport.h"
#include "service/soap_http_transport_test_fixture.h"
#include "tests/support/answer_server.h"

namespace dazizud::transport_test {
namespace {

using testing::AnswerServer;

// A SOAP envelope with an empty Body. Its bytes are the body every readable case expects back
// unchanged.
const std::string kBody = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/></s:Envelope>";
// A status line and one field without the blank line that ends the head. Each case appends its own
// fields and then "\r\n".
const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";

std::string Sized(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; }

// Lowercase hexadecimal without a prefix, as chunk size lines take it. For example 1000 gives
// "3e8".
std::string Hex(std::size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%zx", n);
  return text;
}

// The body in two chunks and the last, empty one.
std::string Chunked(const std::string& body) {
  // For an odd size the second chunk is one byte longer. A 7-byte body gives chunks of sizes "3"
  // and "4".
  const std::size_t half = body.size() / 2;
  return Hex(half) + "\r\n" + body.substr(0, half) + "\r\n" + Hex(body.size() - half) + "\r\n" + body.substr(half) +
         "\r\n0\r\n\r\n";
}

TEST(AnswerFraming, OneRuleOnEveryPlatform) {
  const std::string ok;  // an expected failure text that is empty: the answer is read
  // The facts of this build's HTTP library. They switch off the cases its library cannot read the
  // same way.
  const PlatformFacts& platform = ThisPlatform();
  struct Case {
    std::string what;
    std::string answer;
    bool close_after_answer;
    std::string failure;  // the text in front of " - URL:...", or empty
    std::string body;     // the body read, when it is read
    bool checked = true;  // false where the platform's HTTP library cannot read it right
  } cases[] = {
      {"Content-Length", kHead + Sized(kBody) + "\r\n" + kBody, true, ok, kBody},
      {"chunked", kHead + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(kBody), true, ok, kBody},
      {"until the connection closes", kHead + "Connection: close\r\n\r\n" + kBody, true, ok, kBody},
      {"100 Continue first", "HTTP/1.1 100 Continue\r\n\r\n" + kHead + Sized(kBody) + "\r\n" + kBody, true, ok, kBody,
       platform.skips_an_interim_answer},
      {"two interim answers first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n" + kHead + Sized(kBody) + "\r\n" + kBody, true, ok,
       kBody, platform.skips_an_interim_answer},
      {"the same Content-Length twice", kHead + Sized(kBody) + Sized(kBody) + "\r\n" + kBody, true, ok, kBody},
      {"a Content-Length shorter than the body", kHead + "Content-Length: 10\r\n\r\n" + kBody, false, ok,
       kBody.substr(0, 10)},
      {"two different Content-Lengths", kHead + "Content-Length: 10\r\n" + Sized(kBody) + "\r\n" + kBody, true,
       "The answer declares two different lengths: Content-Length 10 and " + std::to_string(kBody.size()), ""},
      {"Content-Length with chunked",
       kHead + Sized(kBody) + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(kBody), true,
       "The answer declares its length twice: Content-Length and Transfer-Encoding: chunked", ""},
      {"a negative Content-Length", kHead + "Content-Length: -1\r\n\r\n" + kBody, true,
       InvalidLengthText(), ""},
      {"a Content-Length that is no number", kHead + "Content-Length: 12abc\r\n\r\n" + kBody, true,
       InvalidLengthText(), ""},
      {"a bad chunk size", kHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + kBody + "\r\n0\r\n\r\n", true,
       BrokenChunkText(), ""},
      {"cut short of its Content-Length", kHead + "Content-Length: 1000\r\n\r\n" + kBody, true,
       "The connection closed before the answer's end: " + std::to_string(kBody.size()) + " of 1000 bytes", ""},
      {"cut inside a chunk", kHead + "Transfer-Encoding: chunked\r\n\r\n" + Hex(1000) + "\r\n" + kBody, true,
       "The connection closed before the answer's last chunk", "", platform.sees_a_chunked_answer_cut_short},
      {"compressed", kHead + "Content-Encoding: gzip\r\nContent-Length: 10\r\n\r\n\x1f\x8b\x08\0\0\0\0\0\0\x03", true,
       "The answer is compressed (Content-Encoding: gzip), which was not asked for", ""},
  };
  // Every case gets a fresh server and transport, so no connection or state carries from one
  // answer to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.checked) {
      std::cout << "not checked on this platform (see PlatformFacts): " << c.what << "\n";
      continue;
    }
    AnswerServer server({.answer = c.answer, .close_after_answer = c.close_after_answer});
    // The server listens on a port of its own choosing. The URL names loopback and the port it
    // reports.
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/DAzizudEDM/DAzizudEDM.svc";
    auto transport = NewSoapHttpTransport(TestSettings());
    std::string answer;
    // FailureOf runs the Post and catches the exchange failure it raises. The answer keeps its
    // empty value when the post fails.
    const auto failure = FailureOf([&] { answer = Post(*transport, url, LoginBody(testing::kUser)); });
    if (c.failure.empty()) {
      // The streamed text is only evaluated when the expectation fails, that is when a failure
      // exists. So dereferencing it here does not touch an empty one.
      EXPECT_FALSE(failure) << failure->what();
      EXPECT_EQ(answer, c.body);
      continue;
    }
    // ASSERT rather than EXPECT, because the checks below dereference the failure.
    ASSERT_TRUE(failure);
    // The full message is the cause, then " - URL:" and the URL, then " -
    // SOAPAction:LoginRequest", because the body posted is a login.
    EXPECT_EQ(failure->what(), c.failure + " - URL:" + url + " - SOAPAction:LoginRequest");
    EXPECT_EQ(failure->kind(), ExchangeFailureKind::kFraming) << failure->what();
    EXPECT_EQ(failure->cause(), c.failure);
    // Even a framing refusal, which no system call produced, must carry a nonzero system code.
    EXPECT_NE(failure->system_code(), 0);
  }
}

// The rule itself, for the field forms the table above does not send: lists in one field,
// letter case, codings named together.
TEST(AnswerFraming, TheRuleReadsFieldListsAndCase) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // Calls JudgeFraming directly, without a server. This covers field forms no HTTP stack would let
  // through unchanged.
  struct Case {
    Fields fields;
    std::optional<std::uint64_t> length;
    bool chunked;
    std::string refusal;
  } cases[] = {
      {{{"content-length", "5"}}, 5, false, ""},
      {{{"Content-Length", "5, 5"}}, 5, false, ""},
      {{{"Content-Length", "5, 6"}}, std::nullopt, false,
       "The answer declares two different lengths: Content-Length 5 and 6"},
      {{{"Content-Length", ""}}, std::nullopt, false, InvalidLengthText()},
      {{{"Content-Length", "+5"}}, std::nullopt, false, InvalidLengthText()},
      {{{"Content-Length", "99999999999999999999999"}}, std::nullopt, false, InvalidLengthText()},
      {{{"TRANSFER-ENCODING", "Chunked"}}, std::nullopt, true, ""},
      {{{"Transfer-Encoding", "gzip, chunked"}}, std::nullopt, false,
       "The answer's Transfer-Encoding is not supported: gzip, chunked"},
      {{{"Transfer-Encoding", "chunked"}, {"Content-Length", "5"}}, std::nullopt, false,
       "The answer declares its length twice: Content-Length and Transfer-Encoding: chunked"},
      {{{"Content-Encoding", "identity"}, {"Content-Length", "5"}}, 5, false, ""},
      {{{"Content-Encoding", "br"}}, std::nullopt, false,
       "The answer is compressed (Content-Encoding: br), which was not asked for"},
      {{}, std::nullopt, false, ""},  // until the connection closes
  };
  for (const Case& c : cases) {
    std::string shown;
    // Builds the fields as "name: value; " for the trace, so a failing case shows what was judged.
    for (const auto& [name, value] : c.fields) shown += name + ": " + value + "; ";
    SCOPED_TRACE(shown);
    const FramingVerdict verdict = JudgeFraming(c.fields);
    // Without a refusal, value_or gives "", which matches the empty refusal of an accepted case.
    EXPECT_EQ(verdict.refusal.value_or(""), c.refusal);
    // A refused verdict carries a default framing, so length and chunked are only compared for
    // accepted cases.
    if (c.refusal.empty()) {
      EXPECT_EQ(verdict.framing.content_length, c.length);
      EXPECT_EQ(verdict.framing.chunked, c.chunked);
    }
  }
  // The status line and the colonless "X-Odd" are dropped. The LF-only last line is read, and the
  // value "  5 " is trimmed to "5".
  EXPECT_EQ(HeaderFields("HTTP/1.1 200 OK\r\nContent-Length:  5 \r\nX-Odd\r\nA: b\n"),
            (Fields{{"Content-Length", "5"}, {"A", "b"}}));
}

}  // namespace
}  // namespace dazizud::transport_test
