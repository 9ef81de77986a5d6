// Hostile documents in the outbox of the real dazizud-send: the run refuses them with a message
// that says why, submits nothing, reads nothing from outside the document, and leaves the
// document where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {
namespace {

std::vector<std::string> Actions(const StandinProcess& standin) {
  std::vector<std::string> actions;
  for (const LoggedRequest& request : standin.Requests()) {
    for (const auto& [name, value] : request.headers) {
      if (name == "SOAPAction") actions.push_back(value);
    }
  }
  return actions;
}

TEST(HostileOutbox, DocumentsWithEntityDeclarationsAreRefusedBeforeAnythingIsSubmitted) {
  TempDir secret;
  secret.Write("secret.txt", "the-secret-of-this-machine");
  const std::string children = "<a/><b/><c/><d/><e>N</e><f/>";
  const struct {
    const char* name;
    std::string document;
  } cases[] = {
      {"entity expansion",
       "<!DOCTYPE I [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><I>" + children + "<g>&e;</g></I>"},
      {"external entity",
       "<!DOCTYPE I [<!ENTITY x SYSTEM \"file://" + secret.File("secret.txt") + "\">]><I>" + children + "<g>&x;</g></I>"},
  };
  StandinProcess standin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SendInstallation install(SendDeployment::For(standin.Endpoint()));
    install.WriteAccount(kUser, kPassword);
    install.WriteReceiver("HST2024000000011", "var");
    install.Write("GonderilecekDAzizudlar/fatura.xml", c.document);
    const std::size_t before = standin.Requests().size();

    const SendResult result = install.Run();

    EXPECT_EQ(result.exit_status, 3) << result.output;
    EXPECT_NE(result.output.find("DOCTYPE"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("the-secret"), std::string::npos);
    const std::vector<std::string> actions = Actions(standin);
    // The document is judged before the login: nothing at all goes to the integrator.
    EXPECT_EQ(actions.size(), before);
    EXPECT_EQ(install.Outbox(), std::vector<std::string>{"fatura.xml"});
  }
}

}  // namespace
}  // namespace dazizud::testing
