#include "service/proxy_environment.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "service/proxy_choice.h"
#include "text/ascii_case.h"

namespace dazizud {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ListedInNoProxy(const std::string& list, const std::string& host) {
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string entry = AsciiLower(Trim(rest.substr(0, comma)));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (entry == "*") return true;
    if (entry.starts_with('.')) entry.erase(0, 1);
    if (entry.empty()) continue;
    if (host == entry || (host.size() > entry.size() && host.ends_with("." + entry))) return true;
  }
  return false;
}

std::optional<std::string> FirstSet(const EnvironmentLookup& environment, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::optional<std::string> value = environment(name);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string ChooseProxy(const std::string& setting, const std::string& scheme, const std::string& host,
                        const EnvironmentLookup& environment) {
  const ProxyDecision decision = DecideProxy(setting, host);
  if (decision.route != ProxyRoute::kSystem) return decision.proxy;
  const std::optional<std::string> proxy =
      AsciiLower(scheme) == "https" ? FirstSet(environment, {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                               : FirstSet(environment, {"http_proxy", "all_proxy", "ALL_PROXY"});
  if (!proxy) return {};
  const std::optional<std::string> no_proxy = FirstSet(environment, {"no_proxy", "NO_PROXY"});
  if (no_proxy && ListedInNoProxy(*no_proxy, AsciiLower(host))) return {};
  return *proxy;
}

}  // namespace dazizud
