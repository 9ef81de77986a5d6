// A fresh folder per test, removed with everything in it when the object goes.
#pragma once

#include <string>

namespace dazizud::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + relative
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes bytes to a file below the folder (parents must exist).
  void Write(const std::string& relative, const std::string& bytes) const;
  void MakeDir(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace dazizud::testing
