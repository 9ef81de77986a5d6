#include "standin/config.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace dazizud::standin {
namespace {

std::string Trim(const std::string& s) {
  // Strips spaces, tabs and CR, so files with CRLF line ends parse; getline has already removed
  // the LF.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Returns false for an unknown key, which ParseConfig reports; a repeated key simply overwrites
// the earlier value.
bool SetAccountField(Account& a, const std::string& key, const std::string& value) {
  if (key == "user") a.user = value;
  else if (key == "password") a.password = value;
  else if (key == "tax_number") a.tax_number = value;
  else if (key == "alias") a.alias = value;
  else if (key == "title") a.title = value;
  else return false;
  return true;
}

bool SetUserField(RegisteredUser& u, const std::string& key, const std::string& value) {
  if (key == "identifier") u.identifier = value;
  else if (key == "alias") u.alias = value;
  else if (key == "title") u.title = value;
  else if (key == "type") u.type = value;
  else if (key == "unit") u.unit = value;
  else if (key == "register_time") u.register_time = value;
  else if (key == "alias_creation_time") u.alias_creation_time = value;
  else return false;
  return true;
}

}  // namespace

bool ParseConfig(const std::string& text, Config* config, std::string* error) {
  enum class Section { kGlobal, kAccount, kUser } section = Section::kGlobal;
  *config = Config{};
  std::istringstream in(text);
  std::string raw;
  // number counts every physical line from 1, including skipped ones, so an error names the line
  // as an editor shows it.
  for (int number = 1; std::getline(in, raw); ++number) {
    const std::string line = Trim(raw);
    auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      // Section names are case-insensitive but compared as the whole trimmed line, so "[ account
      // ]" is an unknown section.
      const std::string name = Lower(line);
      if (name == "[account]") {
        section = Section::kAccount;
        config->accounts.emplace_back();
      } else if (name == "[user]") {
        section = Section::kUser;
        config->users.emplace_back();
      } else {
        return fail("unknown section " + line);
      }
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) return fail("expected key = value");
    // Split at the first '=', so values may themselves contain '='; keys are lowered and values
    // keep their case and may be empty.
    const std::string key = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    bool known = false;
    switch (section) {
      case Section::kGlobal:
        if (key == "session_lifetime") {
          try {
            // std::stoi reads leading digits and ignores the rest, so "60s" gives 60; its
            // invalid_argument and out_of_range exceptions are both caught below.
            config->session_lifetime_seconds = std::stoi(value);
          } catch (const std::exception&) {
            return fail("session_lifetime is not a number");
          }
          known = true;
        }
        break;
      // back() always has an element here, because the section becomes kAccount or kUser only
      // after an emplace_back.
      case Section::kAccount: known = SetAccountField(config->accounts.back(), key, value); break;
      case Section::kUser: known = SetUserField(config->users.back(), key, value); break;
    }
    if (!known) return fail("unknown key " + key);
  }
  return true;
}

}  // namespace dazizud::standin
