// Which proxy an exchange takes, and what the installation's TLS switches do to the context.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <openssl/ssl.h>

#include "service/proxy_choice.h"
#include "service/proxy_environment.h"
#include "service/tls_verification.h"

namespace dazizud {
namespace {

TEST(ChooseProxy, FollowsTheSettingThenTheSystemsVariables) {
  const std::map<std::string, std::string> env = {
      {"https_proxy", "http://env-https:1"}, {"http_proxy", "http://env-http:2"}, {"no_proxy", "skip.example, .corp"}};
  const std::map<std::string, std::string> all_only = {{"ALL_PROXY", "http://env-all:3"}};
  const std::map<std::string, std::string> star = {{"HTTPS_PROXY", "http://env-upper:4"}, {"NO_PROXY", "*"}};
  const struct {
    const char* what;
    std::string setting, scheme, host;
    const std::map<std::string, std::string>* environment;
    std::string proxy;
  } cases[] = {
      {"setting", "http://p:3128", "https", "integrator.example", &env, "http://p:3128"},
      {"none", "none", "https", "integrator.example", &env, ""},
      {"NONE", "NONE", "https", "integrator.example", &env, ""},
      {"loopback with a setting", "http://p:3128", "https", "127.0.0.1", &env, ""},
      {"loopback 127/8", "http://p:3128", "https", "127.1.2.3", &env, ""},
      {"localhost", "http://p:3128", "https", "LocalHost", &env, ""},
      {"IPv6 loopback", "http://p:3128", "https", "[::1]", &env, ""},
      {"not loopback", "http://p:3128", "https", "127.example", &env, "http://p:3128"},
      {"https variable", "", "https", "integrator.example", &env, "http://env-https:1"},
      {"http variable", "", "http", "integrator.example", &env, "http://env-http:2"},
      {"no_proxy exact", "", "https", "skip.example", &env, ""},
      {"no_proxy below a domain", "", "https", "a.b.corp", &env, ""},
      {"no_proxy domain itself", "", "https", "corp", &env, ""},
      {"no_proxy is no suffix of letters", "", "https", "noskip.example", &env, "http://env-https:1"},
      {"the setting outranks no_proxy", "http://p:3128", "https", "skip.example", &env, "http://p:3128"},
      {"ALL_PROXY", "", "https", "integrator.example", &all_only, "http://env-all:3"},
      {"NO_PROXY star", "", "https", "integrator.example", &star, ""},
      {"no variables", "", "https", "integrator.example", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EnvironmentLookup lookup = [&](const char* name) -> std::optional<std::string> {
      if (c.environment == nullptr) return std::nullopt;
      const auto found = c.environment->find(name);
      if (found == c.environment->end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(ChooseProxy(c.setting, c.scheme, c.host, lookup), c.proxy);
  }
}

TEST(ProxyForDisplay, LeavesOutCredentials) {
  EXPECT_EQ(ProxyForDisplay("http://user:secret@p:3128"), "http://p:3128");
  EXPECT_EQ(ProxyForDisplay("user@p:3128"), "p:3128");
  EXPECT_EQ(ProxyForDisplay("http://p:3128"), "http://p:3128");
  EXPECT_EQ(ProxyForDisplay("http://p:3128/a@b"), "http://p:3128/a@b");
}

TEST(ProxyCredentialsOf, TakesUserAndPasswordOutOfTheUrl) {
  const struct {
    std::string proxy;
    std::optional<std::pair<std::string, std::string>> credentials;
  } cases[] = {
      {"http://user:secret@p:3128", std::pair{"user", "secret"}},
      {"user:pass:word@p:3128", std::pair{"user", "pass:word"}},
      {"http://user@p:3128", std::pair{"user", ""}},
      {"http://p:3128", std::nullopt},
      {"http://p:3128/a@b", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxy);
    const std::optional<ProxyCredentials> credentials = ProxyCredentialsOf(c.proxy);
    ASSERT_EQ(credentials.has_value(), c.credentials.has_value());
    if (credentials) {
      EXPECT_EQ(credentials->user, c.credentials->first);
      EXPECT_EQ(credentials->password, c.credentials->second);
    }
  }
}

TEST(ProxyServerOf, GivesHostAndPortAsASystemProxyListTakesThem) {
  const struct {
    std::string proxy, server;
  } cases[] = {
      {"http://p.example:3128", "p.example:3128"},
      {"p.example:3128", "p.example:3128"},
      {"http://user:secret@p.example:3128/", "p.example:3128"},
      {"http://p.example", "p.example:1080"},
      {"http://[::1]:8080", "[::1]:8080"},
      {"http://[::1]", "[::1]:1080"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxy);
    EXPECT_EQ(ProxyServerOf(c.proxy), c.server);
  }
}

struct CtxFree {
  void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};

TEST(ConfigureTlsContext, LegacyRenegotiationOnlyWhenTheInstallationAsks) {
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    std::unique_ptr<SSL_CTX, CtxFree> ctx(SSL_CTX_new(TLS_client_method()));
    ASSERT_TRUE(ctx);
    SSL_CTX_clear_options(ctx.get(), SSL_OP_LEGACY_SERVER_CONNECT);
    TlsPolicy policy;
    policy.allow_legacy_renegotiation = allow;
    ASSERT_EQ(ConfigureTlsContext(nullptr, ctx.get(), &policy), CURLE_OK);
    EXPECT_EQ((SSL_CTX_get_options(ctx.get()) & SSL_OP_LEGACY_SERVER_CONNECT) != 0, allow);
  }
}

}  // namespace
}  // namespace dazizud
