// The proxy of an exchange on Linux: the installation's setting, and where it leaves the
// choice to the system, the proxy environment variables as libcurl reads them.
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
// connection. DecideProxy (service/proxy_choice.h) first; where it leaves the choice to the
// system: for https https_proxy, then HTTPS_PROXY; for http http_proxy; then all_proxy,
// ALL_PROXY. no_proxy (else NO_PROXY) lists hosts reached directly, separated by commas: "*"
// for every host, a name for itself and every name below it (".example.com" and
// "example.com" alike).
std::string ChooseProxy(const std::string& setting, const std::string& scheme, const std::string& host,
                        const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace dazizud
