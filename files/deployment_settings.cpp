/*
 * Builds an installation's DeploymentSettings from built-in defaults taken from build macros,
 * overlaid by one deployment file. ReadDeploymentFile strips a leading UTF-8 byte order mark,
 * rejects invalid UTF-8 and splits the text into lines for a DeploymentFile. Each of its typed
 * readers looks up one key: an absent key leaves the field as it was, and a present one is checked
 * and stored. Any invalid value throws Error naming the path and key, so nothing partial is
 * returned. LoadDeploymentSettings reads at most one file, the first it finds, over fresh
 * defaults.
 */
#include "files/deployment_settings.h"

#include <charconv>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "files/settings_file.h"
#include "platform/file_kind.h"
#include "platform/install_folders.h"
#include "platform/path_join.h"
#include "text/ascii_case.h"
#include "text/utf8.h"

namespace dazizud {

namespace {

bool LooksLikeHttpProxy(std::string_view value) {
  const std::string lower = AsciiLower(value);
  if (lower == "none") return true;
  if (lower.find_first_of(" \t") != std::string::npos) return false;
  std::string_view host = lower;
  const std::size_t scheme_end = host.find("://");
  if (scheme_end != std::string_view::npos) {
    if (host.substr(0, scheme_end) != "http") return false;
    host.remove_prefix(scheme_end + 3);
  }
  return !host.empty() && host.front() != ':' && host.front() != '/';
}

class DeploymentFile {
 public:
  DeploymentFile(std::string path, std::vector<std::string> lines) : path_(std::move(path)), lines_(std::move(lines)) {}

  // With may_be_empty false, a line such as "WorkingFolder=" throws rather than clearing the
  // default.
  void Text(std::string_view key, std::string& value, bool may_be_empty) const {
    const std::optional<std::string> found = FindSettingValue(lines_, key);
    if (!found) return;
    if (found->empty() && !may_be_empty) Fail(key, "must not be empty");
    value = *found;
  }

  void Flag(std::string_view key, bool& value) const {
    const std::optional<std::string> found = FindSettingValue(lines_, key);
    if (!found) return;
    // Only the exact values "0" and "1" pass; "true" or "yes" throw.
    if (*found != "0" && *found != "1") Fail(key, "must be 0 or 1, not \"" + *found + "\"");
    value = *found == "1";
  }

  // Empty, "none" (any letter case), or an http proxy: "http://host[:port]" or "host[:port]".
  void Proxy(std::string_view key, std::string& value) const {
    const std::optional<std::string> found = FindSettingValue(lines_, key);
    if (!found) return;
    if (!found->empty() && !LooksLikeHttpProxy(*found)) {
      Fail(key, "must be empty, none or an http:// proxy URL, not \"" + *found + "\"");
    }
    // Stored as written, not lowered, so "None" stays "None".
    value = *found;
  }

  template <typename Number>
  void Positive(std::string_view key, Number& value) const {
    const std::optional<std::string> found = FindSettingValue(lines_, key);
    if (!found) return;
    Number parsed{};
    const char* end = found->data() + found->size();
    const auto [stop, error] = std::from_chars(found->data(), end, parsed);
    // The whole value must parse and be above 0: "30s", "0", "-5" and numbers beyond Number's
    // range all throw; for the unsigned MaxResponseBytes the check amounts to nonzero.
    if (error != std::errc() || stop != end || parsed <= 0) {
      Fail(key, "must be a whole number above 0, not \"" + *found + "\"");
    }
    value = parsed;
  }

 private:
  // Never returns, so a caller's assignment after a failed check is not reached.
  [[noreturn]] void Fail(std::string_view key, const std::string& problem) const {
    throw Error("In the deployment file \"" + path_ + "\", " + std::string(key) + " " + problem);
  }

  std::string path_;
  std::vector<std::string> lines_;
};

}  // namespace

DeploymentSettings DefaultDeploymentSettings() {
  DeploymentSettings settings;
  settings.WorkingFolder = DefaultWorkingFolder();
  settings.ServiceEndpoint = DAZIZUD_DEFAULT_ENDPOINT;
  settings.ProductDomain = DAZIZUD_DEFAULT_PRODUCT_DOMAIN;
  settings.TrustedCertificates = DAZIZUD_DEFAULT_TRUSTED_CERTIFICATES;
  settings.AcceptInvalidCertificates = DAZIZUD_DEFAULT_ACCEPT_INVALID_CERTIFICATES != 0;
  settings.ConnectTimeout = DAZIZUD_DEFAULT_CONNECT_TIMEOUT;
  settings.StallTimeout = DAZIZUD_DEFAULT_STALL_TIMEOUT;
  settings.MaxResponseBytes = DAZIZUD_DEFAULT_MAX_RESPONSE_BYTES;
  return settings;
}

DeploymentSettings ReadDeploymentFile(const std::string& path, DeploymentSettings base) {
  const std::string bytes = ReadWholeFile(path);
  // Our own file is UTF-8 and nothing else; a leading mark is tolerated.
  std::string_view text = bytes;
  // The mark is removed only at the very start.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!IsValidUtf8(text)) throw Error("The deployment file \"" + path + "\" is not valid UTF-8");
  const DeploymentFile file(path, SplitSettingsLines(text));
  // Keys are checked in this order, which decides which bad key is reported when several are
  // wrong.
  file.Text("WorkingFolder", base.WorkingFolder, false);
  file.Text("ServiceEndpoint", base.ServiceEndpoint, false);
  file.Text("ProductDomain", base.ProductDomain, true);
  file.Text("TrustedCertificates", base.TrustedCertificates, true);
  file.Flag("AcceptInvalidCertificates", base.AcceptInvalidCertificates);
  file.Flag("AllowLegacyRenegotiation", base.AllowLegacyRenegotiation);
  file.Proxy("Proxy", base.Proxy);
  file.Positive("ConnectTimeout", base.ConnectTimeout);
  file.Positive("StallTimeout", base.StallTimeout);
  file.Positive("MaxResponseBytes", base.MaxResponseBytes);
  return base;
}

DeploymentSettings LoadDeploymentSettings(const std::string& executable_dir) {
  // An empty folder skips the file beside the executable.
  if (!executable_dir.empty()) {
    const std::string beside = JoinPath(executable_dir, "dazizud.ini");
    // A file that exists but is invalid throws instead of falling back to the system file or
    // defaults.
    if (IsRegularFile(beside)) return ReadDeploymentFile(beside, DefaultDeploymentSettings());
  }
  const std::string system_file = SystemDeploymentFile();
  if (IsRegularFile(system_file)) return ReadDeploymentFile(system_file, DefaultDeploymentSettings());
  return DefaultDeploymentSettings();
}

}  // namespace dazizud
