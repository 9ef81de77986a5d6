#include "service/request_texts.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/support/temp_dir.h"
#include "text/base64.h"
#include "base/errors.h"

namespace dazizud {
namespace {

// Each line as the operation's table gives it, indent included, followed by CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kStamp = "2021-03-10T14:05:09.007+03:00";

TEST(RequestTextsTest, ActionDateCarriesMillisecondsAndTheZoneOffset) {
  const struct {
    LocalTime time;
    const char* stamp;
  } cases[] = {
      {{2021, 3, 10, 14, 5, 9, 7, 3 * 3600}, "2021-03-10T14:05:09.007+03:00"},
      {{2021, 3, 10, 11, 5, 9, 7, 0}, "2021-03-10T11:05:09.007Z"},
      {{2021, 3, 10, 7, 35, 9, 70, -(3 * 3600 + 30 * 60)}, "2021-03-10T07:35:09.070-03:30"},
      {{2021, 12, 31, 23, 59, 59, 999, 5 * 3600 + 45 * 60}, "2021-12-31T23:59:59.999+05:45"},
      {{999, 1, 2, 0, 0, 0, 0, -10 * 3600}, "0999-01-02T00:00:00.000-10:00"},
      {{2021, 3, 10, 14, 5, 9, 7, 14 * 3600}, "2021-03-10T14:05:09.007+14:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(ActionDate(c.time), c.stamp);
  }
  EXPECT_EQ(SearchDay({2021, 3, 10, 23, 59, 59, 0, -5 * 3600}), "2021-03-10");
}

TEST(RequestTextsTest, LoginRequestFollowsItsTemplate) {
  EXPECT_EQ(LoginRequestText("0A1B2C3D-0000-4000-8000-00000000000F", kStamp, "kasa1", "s3cret"),
            Lines({
                R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)",
                R"(    <s:Header>)",
                R"(        <ActivityId CorrelationId="7ccaec83-e94c-4748-8a5d-c3d1b4ec43c7" xmlns="http://schemas.microsoft.com/2004/09/ServiceModel/Diagnostics">00000000-0000-0000-0000-000000000000</ActivityId>)",
                R"(    </s:Header>)",
                R"(    <s:Body xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)",
                R"(        <LoginRequest xmlns="http://tempuri.org/">)",
                R"(            <REQUEST_HEADER xmlns="">)",
                R"(                <SESSION_ID>0</SESSION_ID>)",
                R"(                <CLIENT_TXN_ID>0A1B2C3D-0000-4000-8000-00000000000F</CLIENT_TXN_ID>)",
                R"(                <ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE>)",
                R"(                <REASON>VELMORA E FATURA GONDERIMI</REASON>)",
                R"(                <APPLICATION_NAME>VELMORA</APPLICATION_NAME>)",
                R"(                <HOSTNAME>VELMORA</HOSTNAME>)",
                R"(                <CHANNEL_NAME>FATURA_GONDERME</CHANNEL_NAME>)",
                R"(                <COMPRESSED>N</COMPRESSED>)",
                R"(            </REQUEST_HEADER>)",
                R"(            <USER_NAME xmlns="">kasa1</USER_NAME>)",
                R"(            <PASSWORD xmlns="">s3cret</PASSWORD>)",
                R"(        </LoginRequest>)",
                R"(    </s:Body>)",
                R"(</s:Envelope>)",
            }));
}

TEST(RequestTextsTest, CheckUserRequestFollowsItsTemplateWithItsOddIndents) {
  EXPECT_EQ(CheckUserRequestText("SID-1", "f1e2d3c4-0000-4000-8000-000000000001", kStamp, "www.velmora.example",
                                 "1234567890"),
            Lines({
                R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)",
                R"(    <s:Header>)",
                R"(        <ActivityId CorrelationId="f70f37fd-57ab-46da-843b-5d0cbd4146de" xmlns="http://schemas.microsoft.com/2004/09/ServiceModel/Diagnostics">00000000-0000-0000-0000-000000000000</ActivityId>)",
                R"(    </s:Header>)",
                R"(    <s:Body xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)",
                R"(        <CheckUserRequest xmlns="http://tempuri.org/">)",
                R"(            <REQUEST_HEADER xmlns="">)",
                R"(                <SESSION_ID>SID-1</SESSION_ID>)",
                R"(                <CLIENT_TXN_ID>f1e2d3c4-0000-4000-8000-000000000001</CLIENT_TXN_ID>)",
                R"(                <ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE>)",
                R"(                <REASON>E-Fatura Gönderimi</REASON>)",
                R"(                <APPLICATION_NAME>E-Fatura Gönderimi</APPLICATION_NAME>)",
                R"(                <HOSTNAME>www.velmora.example</HOSTNAME>)",
                R"(                <CHANNEL_NAME>DAZIZUD GONDERIM</CHANNEL_NAME>)",
                R"(                <COMPRESSED>N</COMPRESSED>)",
                R"(            </REQUEST_HEADER>)",
                R"(         <USER xmlns="">)",
                R"(             <IDENTIFIER>1234567890</IDENTIFIER> )",
                R"(       </USER>)",
                R"(   </CheckUserRequest>)",
                R"(    </s:Body>)",
                R"(</s:Envelope>)",
            }));
}

SubmissionFields SampleFields() {
  SubmissionFields fields;
  fields.session_id = "SID-1";
  fields.uuid = "f1e2d3c4-0000-4000-8000-000000000001";
  fields.action_date = kStamp;
  fields.product_domain = "www.velmora.example";
  fields.receiver_tax_number = "1234567890";
  fields.receiver_alias = "urn:mail:defaultpk@alici.example";
  fields.sender_tax_number = "9876543210";
  fields.sender_alias = "defaultgb@gonderen.example";
  return fields;
}

std::string SubmissionText(const SubmissionFields& f, const std::string& content) {
  return Lines({
      R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)",
      R"(    <s:Header>)",
      R"(        <ActivityId CorrelationId="cdc1a640-f7a1-48e8-84e3-ac0ec8228ce8" xmlns="http://schemas.microsoft.com/2004/09/ServiceModel/Diagnostics">00000000-0000-0000-0000-000000000000</ActivityId>)",
      R"(    </s:Header>)",
      R"(    <s:Body xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)",
      R"(        <SendInvoiceRequest xmlns="http://tempuri.org/">)",
      R"(            <REQUEST_HEADER xmlns="">)",
      R"(                <SESSION_ID>)" + f.session_id + "</SESSION_ID>",
      R"(                <CLIENT_TXN_ID>)" + f.uuid + "</CLIENT_TXN_ID>",
      R"(                <ACTION_DATE>)" + f.action_date + "</ACTION_DATE>",
      R"(                <REASON>E-Fatura Gönderimi</REASON>)",
      R"(                <APPLICATION_NAME>E-Fatura Gönderimi</APPLICATION_NAME>)",
      R"(                <HOSTNAME>)" + f.product_domain + "</HOSTNAME>",
      R"(                <CHANNEL_NAME>DAZIZUDGONDERIM</CHANNEL_NAME>)",
      R"(                <COMPRESSED>N</COMPRESSED>)",
      R"(            </REQUEST_HEADER>)",
      R"(            <RECEIVER vkn=")" + f.receiver_tax_number + R"(" alias=")" + f.receiver_alias + R"(" xmlns=""/>)",
      R"(            <INVOICE TRXID="0" xmlns="">)",
      R"(                <HEADER>)",
      R"(                    <SENDER>)" + f.sender_tax_number + "</SENDER>",
      R"(                    <RECEIVER>)" + f.receiver_tax_number + "</RECEIVER>",
      R"(                    <FROM>urn:mail:)" + f.sender_alias + "</FROM>",
      R"(                    <TO>)" + f.receiver_alias + "</TO>",
      R"(                    <INTERNETSALES>false</INTERNETSALES>)",
      R"(                    <EARCHIVE>false</EARCHIVE>)",
      R"(                    <EARCHIVE_REPORT_SENDDATE>0001-01-01</EARCHIVE_REPORT_SENDDATE>)",
      R"(                    <CANCEL_EARCHIVE_REPORT_SENDDATE>0001-01-01</CANCEL_EARCHIVE_REPORT_SENDDATE>)",
      R"(                </HEADER>)",
      R"(                <CONTENT>)" + content + "</CONTENT>",
      R"(            </INVOICE>)",
      R"(        </SendInvoiceRequest>)",
      R"(    </s:Body>)",
      R"(</s:Envelope>)",
  });
}

TEST(RequestTextsTest, SendInvoiceRequestFollowsItsTemplateAroundTheBase64Document) {
  std::string line_of_x;  // 57 bytes of "x" fill one Base64 line
  for (int i = 0; i < 19; ++i) line_of_x += "eHh4";
  testing::TempDir dir;
  const struct {
    const char* name;
    std::string document;
    std::string content;
  } cases[] = {
      {"empty document", "", ""},
      {"short document", "<Invoice/>", "PEludm9pY2UvPg=="},
      {"a full line ends the content with a break", std::string(57, 'x'), line_of_x + "\r\n"},
      {"a second line", std::string(58, 'x'), line_of_x + "\r\neA=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("doc.xml", c.document);
    EXPECT_EQ(SendInvoiceRequestText(SampleFields(), dir.File("doc.xml")), SubmissionText(SampleFields(), c.content));
  }
}

TEST(RequestTextsTest, SendInvoiceRequestWithoutLookupCarriesEmptyAliases) {
  testing::TempDir dir;
  dir.Write("doc.xml", "ABC");
  SubmissionFields fields = SampleFields();
  fields.session_id.clear();
  fields.receiver_alias.clear();
  const std::string text = SendInvoiceRequestText(fields, dir.File("doc.xml"));
  EXPECT_EQ(text, SubmissionText(fields, "QUJD"));
  EXPECT_NE(text.find(R"(<RECEIVER vkn="1234567890" alias="" xmlns=""/>)"), std::string::npos);
  EXPECT_NE(text.find("<TO></TO>"), std::string::npos);
  EXPECT_NE(text.find("<SESSION_ID></SESSION_ID>"), std::string::npos);
}

TEST(RequestTextsTest, SendInvoiceRequestRaisesWhenTheDocumentCannotBeRead) {
  testing::TempDir dir;
  EXPECT_THROW(SendInvoiceRequestText(SampleFields(), dir.File("gone.xml")), FileOpenError);
}

TEST(RequestTextsTest, GetInvoiceRequestFollowsItsTemplateWithTheFixedTurkeyOffset) {
  EXPECT_EQ(GetInvoiceRequestText("SID-1", "0A1B2C3D-0000-4000-8000-00000000000F", kStamp, "2021-03-10", "ABC2021000000001"),
            Lines({
                R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)",
                R"(  <s:Header>)",
                R"(      <ActivityId CorrelationId="ed41b0da-c7c3-47b3-abd1-76e691973c0e" xmlns="http://schemas.microsoft.com/2004/09/ServiceModel/Diagnostics">00000000-0000-0000-0000-000000000000</ActivityId>)",
                R"(  </s:Header>)",
                R"(  <s:Body xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)",
                R"(      <GetInvoiceRequest xmlns="http://tempuri.org/">)",
                R"(          <REQUEST_HEADER xmlns="">)",
                R"(              <SESSION_ID>SID-1</SESSION_ID>)",
                R"(                <CLIENT_TXN_ID>0A1B2C3D-0000-4000-8000-00000000000F</CLIENT_TXN_ID>)",
                R"(                <ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE>)",
                R"(              <REASON>E-fatura/E-Arşiv</REASON>)",
                R"(              <APPLICATION_NAME>DOV AZOV IDIZEZUVI v1.0</APPLICATION_NAME>)",
                R"(              <HOSTNAME>VELMORA</HOSTNAME>)",
                R"(              <CHANNEL_NAME>CANLI</CHANNEL_NAME>)",
                R"(              <COMPRESSED>N</COMPRESSED>)",
                R"(          </REQUEST_HEADER>)",
                R"(          <INVOICE_SEARCH_KEY xmlns="">)",
                R"(              <ID>ABC2021000000001</ID>)",
                R"(              <READ_INCLUDED>false</READ_INCLUDED> )",
                R"(              <DIRECTION>OUT</DIRECTION>)",
                R"(              <CR_START_DATE>2021-03-10T00:00:00+03:00</CR_START_DATE>)",
                R"(              <CR_END_DATE>2021-03-10T23:59:59+03:00</CR_END_DATE>)",
                R"(              <ISARCHIVED>false</ISARCHIVED> )",
                R"(          </INVOICE_SEARCH_KEY>)",
                R"(          <HEADER_ONLY xmlns="">N</HEADER_ONLY> )",
                R"(          <INVOICE_CONTENT_TYPE xmlns="">PDF</INVOICE_CONTENT_TYPE>)",
                R"(      </GetInvoiceRequest>)",
                R"(  </s:Body>)",
                R"(</s:Envelope>)",
            }));
}

TEST(RequestTextsTest, EveryInsertedValueIsEscaped) {
  const std::string nasty = "a&b<c>\"d'";
  const std::string escaped = "a&amp;b&lt;c&gt;&quot;d&apos;";
  const std::string login = LoginRequestText(nasty, nasty, nasty, nasty);
  EXPECT_NE(login.find("<USER_NAME xmlns=\"\">" + escaped + "</USER_NAME>"), std::string::npos);
  EXPECT_NE(login.find("<PASSWORD xmlns=\"\">" + escaped + "</PASSWORD>"), std::string::npos);
  EXPECT_NE(login.find("<CLIENT_TXN_ID>" + escaped + "</CLIENT_TXN_ID>"), std::string::npos);
  EXPECT_EQ(login.find(nasty), std::string::npos);

  const std::string lookup = CheckUserRequestText(nasty, nasty, nasty, nasty, nasty);
  EXPECT_NE(lookup.find("<HOSTNAME>" + escaped + "</HOSTNAME>"), std::string::npos);
  EXPECT_EQ(lookup.find(nasty), std::string::npos);

  const std::string retrieval = GetInvoiceRequestText(nasty, nasty, nasty, nasty, nasty);
  EXPECT_NE(retrieval.find("<ID>" + escaped + "</ID>"), std::string::npos);
  EXPECT_EQ(retrieval.find(nasty), std::string::npos);

  testing::TempDir dir;
  dir.Write("doc.xml", "");
  const SubmissionFields fields{nasty, nasty, nasty, nasty, nasty, nasty, nasty, nasty};
  const std::string submission = SendInvoiceRequestText(fields, dir.File("doc.xml"));
  EXPECT_NE(submission.find("<RECEIVER vkn=\"" + escaped + "\" alias=\"" + escaped + "\" xmlns=\"\"/>"), std::string::npos);
  EXPECT_EQ(submission.find(nasty), std::string::npos);
}

TEST(RequestValues, ACharacterXmlCannotCarryIsRefusedNamingWhereNotWhat) {
  const struct {
    std::string value;
    const char* code;  // nullptr: accepted
  } cases[] = {
      {"demo-pass", nullptr},
      {"p&ss<w>rd\"'", nullptr},
      {"tab\there\r\n", nullptr},
      {"gizli\x01", "U+0001"},
      {std::string("gizli\0", 6), "U+0000"},
      {"\x1F", "U+001F"},
      {"\x0B", "U+000B"},
      {"\xEF\xBF\xBF", "U+FFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value));
    if (c.code == nullptr) {
      EXPECT_NO_THROW(CheckRequestValue("Velmora.ini dosyasındaki \"pass\"", c.value));
      EXPECT_NO_THROW(LoginRequestText("T", "D", "demo", c.value));
      continue;
    }
    try {
      CheckRequestValue("Velmora.ini dosyasındaki \"pass\"", c.value);
      ADD_FAILURE() << "accepted";
    } catch (const RequestValueError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("Velmora.ini dosyasındaki \"pass\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.code), std::string::npos) << message;
      EXPECT_EQ(message.find("gizli"), std::string::npos) << "the value is never shown";
    }
    // No request text is ever built with it.
    EXPECT_THROW(LoginRequestText("T", "D", "demo", c.value), RequestValueError);
    EXPECT_THROW(GetInvoiceRequestText(c.value, "T", "D", "2024-01-01", "N"), RequestValueError);
  }
}

}  // namespace
}  // namespace dazizud
