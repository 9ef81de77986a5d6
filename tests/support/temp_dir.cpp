/*
 * Makes a uniquely named folder under the system temporary folder with mkdtemp and removes it with
 * all its contents on destruction. The file helpers resolve names below it and throw when a read
 * or write fails.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace dazizud::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dazizud-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Errors are ignored so that the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(File(relative), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + File(relative));
}

void TempDir::MakeDir(const std::string& relative) const { std::filesystem::create_directories(File(relative)); }

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(File(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + File(relative));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Exists(const std::string& relative) const {
  std::error_code ignored;
  // symlink_status makes a dangling symbolic link count as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(File(relative), ignored));
}

}  // namespace dazizud::testing
