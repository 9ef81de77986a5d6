// The stand-in integrator driven over real HTTPS with libcurl, as a client would.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/standin_process.h"

namespace dazizud::testing {
namespace {

struct Reply {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string head;  // status line and headers
  std::string body;
};

size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// One client with its own connection cache, so consecutive posts may reuse a connection.
class Client {
 public:
  explicit Client(const StandinProcess& standin) : standin_(standin), curl_(curl_easy_init()) {}

  Reply Post(const std::string& action, const std::string& body, long timeout_ms = 2000) {
    std::unique_ptr<curl_slist, ListFree> headers;
    auto add = [&](const std::string& line) { headers.reset(curl_slist_append(headers.release(), line.c_str())); };
    add("SOAPAction: \"" + action + "\"");
    add("Content-Type: text/xml; charset=\"utf-8\"");
    add("Expect:");
    add("Accept:");
    return Exchange(standin_.Endpoint(), "POST", headers.get(), body, timeout_ms);
  }

  Reply Exchange(const std::string& url, const char* method, curl_slist* headers, const std::string& body,
                 long timeout_ms = 2000) {
    Reply reply;
    CURL* c = curl_.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CAINFO, TestCa::Get().CaFile().c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (std::string(method) == "POST") {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply.head);
    reply.code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
  }

 private:
  const StandinProcess& standin_;
  std::unique_ptr<CURL, CurlFree> curl_;
};

std::string Envelope(const std::string& operation, const std::string& session, const std::string& inner) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n<s:Body>\r\n<" + operation +
         " xmlns=\"http://tempuri.org/\">\r\n<REQUEST_HEADER xmlns=\"\"><SESSION_ID>" + session +
         "</SESSION_ID><CLIENT_TXN_ID>0F1E2D3C-0000-4000-8000-00000000ABCD</CLIENT_TXN_ID>"
         "<ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE><COMPRESSED>N</COMPRESSED></REQUEST_HEADER>\r\n" +
         inner + "</" + operation + ">\r\n</s:Body>\r\n</s:Envelope>\r\n";
}

std::string LoginBody(const std::string& user, const std::string& password) {
  return Envelope("LoginRequest", "0",
                  "<USER_NAME xmlns=\"\">" + user + "</USER_NAME><PASSWORD xmlns=\"\">" + password + "</PASSWORD>");
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const size_t end = text.find(close, start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

TEST(StandinTest, LogsInKnownAccountAndRefusesOthers) {
  StandinProcess standin;
  Client client(standin);
  const Reply ok = client.Post("LoginRequest", LoginBody(kUser, kPassword));
  ASSERT_EQ(ok.code, CURLE_OK);
  EXPECT_EQ(ok.status, 200);
  EXPECT_NE(ok.head.find("Content-Type: text/xml; charset=utf-8\r\n"), std::string::npos);
  EXPECT_EQ(Between(ok.body, "<SESSION_ID xmlns=\"\">", "</SESSION_ID>").size(), 36u) << ok.body;

  const Reply bad = client.Post("LoginRequest", LoginBody(kUser, "wrong"));
  EXPECT_EQ(bad.status, 500);
  EXPECT_NE(bad.body.find("<ERROR_CODE xmlns=\"\">2005</ERROR_CODE>"), std::string::npos) << bad.body;
  EXPECT_EQ(standin.Stop(), 0);
}

}  // namespace
}  // namespace dazizud::testing
