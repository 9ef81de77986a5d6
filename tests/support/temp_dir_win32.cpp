// TempDir on Windows: a fresh folder under the user's temporary folder, with UTF-8 paths
// handed to the system as UTF-16, so tests may use Turkish names.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace dazizud::testing {

namespace {

// Reinterprets the UTF-8 bytes as char8_t, so that filesystem::path converts them to the system's
// wide form rather than through the local code page.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The reverse of PathOf: turns the path back into UTF-8 bytes.
std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // Names combine the process id, the millisecond tick count and a counter shared by all threads,
  // so clashes are unlikely. A clash is retried up to 1000 times, while any other error stops the
  // loop at once and throws.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring name = L"dazizud-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
    const std::filesystem::path candidate = base / name;
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = Utf8Of(candidate);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Removed through PathOf so that non-ASCII names in path_ resolve; errors are ignored so that
  // the destructor never throws.
  std::filesystem::remove_all(PathOf(path_), ignored);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(PathOf(File(relative)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + File(relative));
}

void TempDir::MakeDir(const std::string& relative) const { std::filesystem::create_directories(PathOf(File(relative))); }

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(PathOf(File(relative)), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + File(relative));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Exists(const std::string& relative) const {
  std::error_code ignored;
  // symlink_status makes a dangling link count as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(PathOf(File(relative)), ignored));
}

}  // namespace dazizud::testing
