// Which proxy an exchange goes through, decided in one place so the failure text can name it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dazizud {

// Reads one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// The proxy URL for an exchange with a server of the given scheme ("http" or "https") and
// host (as in a URL: a name, an IPv4 address or a bracketed IPv6 address); empty for a direct
// connection.
//  - A loopback host (localhost, 127.0.0.0/8, [::1]) is always reached directly.
//  - setting "none" (any letter case): direct. Any other non-empty setting: that proxy.
//  - setting empty: the system's settings, read as libcurl reads them: for https
//    https_proxy, then HTTPS_PROXY; for http http_proxy; then all_proxy, ALL_PROXY. no_proxy
//    (else NO_PROXY) lists hosts reached directly, separated by commas: "*" for every host,
//    a name for itself and every name below it (".example.com" and "example.com" alike).
std::string ChooseProxy(const std::string& setting, const std::string& scheme, const std::string& host,
                        const EnvironmentLookup& environment = ProcessEnvironment);

// The proxy URL as a failure text may show it: without a user name or password.
std::string ProxyForDisplay(const std::string& proxy);

}  // namespace dazizud
