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

// True only for names TemporaryNameFor makes.
inline bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryNameLength || !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  for (const char c : name.substr(kTemporaryPrefix.size(), 8)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace dazizud
