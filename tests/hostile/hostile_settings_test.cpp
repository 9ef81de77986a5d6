// Settings written by someone careless or hostile, run through the real dazizud-send against
// the stand-in: markup characters in the account and receiver values travel escaped (every
// request on the wire stays well-formed and says what the file said), and an invoice number
// that climbs out of the PDF folder sends nothing at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "xml/xml_reader.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "base/errors.h"

namespace dazizud::testing {
namespace {

constexpr const char* kUuid = "9D8C7B6A-5F4E-4D3C-8B2A-1F0E9D8C7B6A";
constexpr const char* kHostileUser = "o'neil&<co>\"";
constexpr const char* kHostilePassword = "p&<>\"'w";
constexpr const char* kHostileAlias = "a&b<c>\"d'@demo.example";

std::string Body(const StandinProcess& standin, const std::string& action) {
  for (const LoggedRequest& request : standin.Requests()) {
    for (const auto& [name, value] : request.headers) {
      if (name == "SOAPAction" && value == "\"" + action + "\"") return request.body;
    }
  }
  return "";
}

TEST(HostileSettings, MarkupCharactersTravelEscapedAndTheAccountLogsIn) {
  StandinOptions options;
  options.config_text = DefaultStandinConfig() + "[account]\nuser = " + kHostileUser + "\npassword = " +
                        kHostilePassword + "\ntax_number = 1234567803\nalias = " + kHostileAlias + "\ntitle = T\n";
  StandinProcess standin(options);
  SendInstallation install(SendDeployment::For(standin.Endpoint()));
  install.Write("Velmora.ini", std::string("user=") + kHostileUser + "\npass=" + kHostilePassword +
                                   "\nvergino=12<34>&\"'\ngondericimail=" + kHostileAlias + "\n");
  install.Write("alicibilgileri.ini", "vkntckn=1288<&>\"'\nfaturano=HST2024000000009\nvknvarmi=var\n");
  install.Write("GonderilecekDAzizudlar/fatura.xml", SmallInvoice(kUuid, "HST2024000000009"));

  const SendResult result = install.Run();
  ASSERT_FALSE(result.hung);

  struct Expected {
    const char* action;
    std::vector<std::string> texts;  // as they must stand in the body
  };
  const Expected expected[] = {
      {"LoginRequest",
       {"<USER_NAME xmlns=\"\">o&apos;neil&amp;&lt;co&gt;&quot;</USER_NAME>",
        "<PASSWORD xmlns=\"\">p&amp;&lt;&gt;&quot;&apos;w</PASSWORD>"}},
      {"CheckUserRequest", {"<IDENTIFIER>1288&lt;&amp;&gt;&quot;&apos;</IDENTIFIER>"}},
      {"SendInvoiceRequest",
       {"<RECEIVER vkn=\"1288&lt;&amp;&gt;&quot;&apos;\"", "<SENDER>12&lt;34&gt;&amp;&quot;&apos;</SENDER>",
        "<FROM>urn:mail:a&amp;b&lt;c&gt;&quot;d&apos;@demo.example</FROM>"}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.action);
    const std::string body = Body(standin, e.action);
    ASSERT_FALSE(body.empty()) << result.output;
    for (const std::string& text : e.texts) EXPECT_NE(body.find(text), std::string::npos) << text;
    EXPECT_NO_THROW(LoadXmlText(body));
  }
  // The integrator understood the password: it issued a session, which the lookup carries.
  const std::string lookup = Body(standin, "CheckUserRequest");
  EXPECT_EQ(lookup.find("<SESSION_ID></SESSION_ID>"), std::string::npos) << lookup.substr(0, 600);
}

TEST(HostileSettings, InvoiceNumberLeavingThePdfFolderSendsNothing) {
  StandinProcess standin;
  const char* numbers[] = {"..", "../escaped", "a/../../escaped", "a\\..\\..\\escaped", "/tmp/escaped",
                           "\\escaped", "ok/../../../escaped"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    SendInstallation install(SendDeployment::For(standin.Endpoint()));
    install.WriteAccount(kUser, kPassword);
    install.WriteReceiver(number, "var");
    install.Write("GonderilecekDAzizudlar/fatura.xml", SmallInvoice(kUuid, "HST2024000000010"));

    const SendResult result = install.Run();

    EXPECT_EQ(result.exit_status, 3) << result.output;
    EXPECT_TRUE(standin.Requests().empty()) << "a request went out";
    EXPECT_EQ(install.Outbox(), std::vector<std::string>{"fatura.xml"});
    EXPECT_FALSE(std::filesystem::exists(install.Work("escaped.pdf")));
    EXPECT_FALSE(std::filesystem::exists(install.Work("../escaped.pdf")));
  }
}

}  // namespace
}  // namespace dazizud::testing
