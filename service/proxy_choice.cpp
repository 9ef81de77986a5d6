#include "service/proxy_choice.h"

#include "text/ascii_case.h"

namespace dazizud {

bool IsLoopbackHost(const std::string& host) {
  const std::string lower = AsciiLower(host);
  if (lower == "localhost" || lower == "[::1]" || lower == "::1") return true;
  // 127.0.0.0/8, written as a dotted address.
  if (!lower.starts_with("127.")) return false;
  int dots = 0;
  for (const char c : lower) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

ProxyDecision DecideProxy(const std::string& setting, const std::string& host) {
  if (IsLoopbackHost(host) || AsciiLower(setting) == "none") return {ProxyRoute::kDirect, {}};
  if (setting.empty()) return {ProxyRoute::kSystem, {}};
  return {ProxyRoute::kNamed, setting};
}

namespace {

// Where the user information of a proxy URL stands: from its start to the "@" after it.
struct UserInfo {
  std::size_t start;
  std::size_t at;
};

std::optional<UserInfo> UserInfoOf(const std::string& proxy) {
  const std::size_t scheme_end = proxy.find("://");
  const std::size_t start = scheme_end == std::string::npos ? 0 : scheme_end + 3;
  const std::size_t at = proxy.find('@', start);
  const std::size_t path = proxy.find('/', start);
  if (at == std::string::npos || (path != std::string::npos && at > path)) return std::nullopt;
  return UserInfo{start, at};
}

}  // namespace

std::string ProxyForDisplay(const std::string& proxy) {
  const std::optional<UserInfo> info = UserInfoOf(proxy);
  return info ? proxy.substr(0, info->start) + proxy.substr(info->at + 1) : proxy;
}

std::optional<ProxyCredentials> ProxyCredentialsOf(const std::string& proxy) {
  const std::optional<UserInfo> info = UserInfoOf(proxy);
  if (!info) return std::nullopt;
  const std::string user_info = proxy.substr(info->start, info->at - info->start);
  const std::size_t colon = user_info.find(':');
  return ProxyCredentials{user_info.substr(0, colon),
                          colon == std::string::npos ? std::string() : user_info.substr(colon + 1)};
}

std::string ProxyServerOf(const std::string& proxy) {
  std::string server = ProxyForDisplay(proxy);
  if (const std::size_t scheme_end = server.find("://"); scheme_end != std::string::npos) server.erase(0, scheme_end + 3);
  if (const std::size_t path = server.find('/'); path != std::string::npos) server.erase(path);
  // A port follows the last colon, outside an IPv6 address's brackets.
  const std::size_t colon = server.rfind(':');
  const std::size_t bracket = server.rfind(']');
  if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) server += ":1080";
  return server;
}

}  // namespace dazizud
