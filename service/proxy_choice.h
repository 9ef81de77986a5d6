// Which way an exchange goes (the system's proxy settings, direct, or a named proxy), decided
// from the installation's Proxy setting in one place for both platforms, and how a failure
// text names the proxy.
#pragma once

#include <optional>
#include <string>

namespace dazizud {

enum class ProxyRoute {
  kSystem,  // the system's settings decide (Linux: the proxy variables; Windows: its proxy configuration)
  kDirect,  // no proxy
  kNamed,   // the proxy the setting names
};

struct ProxyDecision {
  ProxyRoute route = ProxyRoute::kSystem;
  std::string proxy;  // with kNamed: the setting as written ("http://host:port" or "host:port")
};

// A loopback host (localhost, 127.0.0.0/8 as a dotted address, [::1]), as in a URL, any case.
bool IsLoopbackHost(const std::string& host);

// What the setting says for a server host:
//  - a loopback host is always reached directly, whatever the setting;
//  - "none" (any letter case): direct;
//  - empty: the system's settings;
//  - anything else: that proxy.
ProxyDecision DecideProxy(const std::string& setting, const std::string& host);

// The proxy URL as a failure text may show it: without a user name or password.
std::string ProxyForDisplay(const std::string& proxy);

// The user name and password written into a proxy URL ("http://user:secret@host:port"), for
// an HTTP stack that takes them apart from the proxy's address; nothing when it holds none.
struct ProxyCredentials {
  std::string user;
  std::string password;  // empty when the URL names a user only
};
std::optional<ProxyCredentials> ProxyCredentialsOf(const std::string& proxy);

// The proxy's "host:port" without scheme, credentials or path, as a system proxy list takes
// it; a proxy written without a port gets 1080, the port libcurl assumes.
std::string ProxyServerOf(const std::string& proxy);

}  // namespace dazizud
