// The names of the sender's own temporary files (platform/atomic_file.h): short and fixed in
// length, so a temporary fits beside its target whenever the target's own name fits, and
// unmistakable, so the sweep at the start of a run removes these and nothing else.
// Shared by every system; no system calls here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace dazizud {

// ".dazizud-" + 8 lower-case hex digits + ".tmp": 21 characters, hidden on Linux.
inline constexpr std::string_view kTemporaryPrefix = ".dazizud-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";
inline constexpr std::size_t kTemporaryNameLength = kTemporaryPrefix.size() + 8 + kTemporarySuffix.size();

inline std::string TemporaryNameFor(std::uint32_t random) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random));
  return std::string(kTemporaryPrefix) + digits + std::string(kTemporarySuffix);
}

inline bool IsLowerHex(std::string_view digits) {
  for (const char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// True only for names TemporaryNameFor makes, and for the names earlier versions of the
// sender gave their temporaries: "." + the target's name + "." + 16 lower-case hex digits +
// ".tmp" (which a run killed before an upgrade may have left).
inline bool IsTemporaryName(std::string_view name) {
  if (name.size() == kTemporaryNameLength && name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix)) {
    return IsLowerHex(name.substr(kTemporaryPrefix.size(), 8));
  }
  constexpr std::size_t kEarlierTail = 1 + 16 + 4;  // "." + 16 hex + ".tmp"
  return name.size() > 1 + kEarlierTail && name.front() == '.' && name.ends_with(kTemporarySuffix) &&
         name[name.size() - kEarlierTail] == '.' && IsLowerHex(name.substr(name.size() - 20, 16));
}

}  // namespace dazizud
