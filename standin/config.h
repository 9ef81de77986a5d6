// The stand-in's accounts and registered receivers, read from a small INI-like file:
//
//   session_lifetime = 3600          # seconds a session stays valid after its login
//   [account]                        # one section per account that may log in
//   user = demo
//   password = demo-pass
//   tax_number = 1234567803          # the sender's tax number
//   alias = defaultgb@demo.example   # the sender's alias (without urn:mail:)
//   title = DEMO A.Ş.
//   [user]                           # one section per registered alias, in answer order
//   identifier = 1288331521
//   alias = urn:mail:defaultgb@aaa.example
//   title = AAA ANONİM ŞİRKETİ
//   type = OZEL
//   unit = GB
//   register_time = 2014-02-17T15:55:17
//   alias_creation_time = 2014-02-17T15:55:17
//
// Blank lines and lines starting with '#' or ';' are ignored; keys are case-insensitive,
// values are taken after the first '=' with surrounding blanks removed (UTF-8 as written).
#pragma once

#include <string>
#include <vector>

namespace dazizud::standin {

struct Account {
  std::string user, password, tax_number, alias, title;
};

struct RegisteredUser {
  std::string identifier, alias, title, type, unit, register_time, alias_creation_time;
};

struct Config {
  int session_lifetime_seconds = 3600;
  std::vector<Account> accounts;
  std::vector<RegisteredUser> users;  // in file order
};

// Parses the text of a config file. On failure returns false and sets *error to
// "line N: what"; *config is then partly filled.
bool ParseConfig(const std::string& text, Config* config, std::string* error);

}  // namespace dazizud::standin
