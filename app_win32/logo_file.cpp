/*
 * Reads a logo file whole and decodes it as PNG, naming the file in any decoding error.
 */
#include "app_win32/logo_file.h"

#include <string>

#include "base/errors.h"
#include "files/settings_file.h"

namespace dazizud {

Picture LoadLogoFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  try {
    return DecodePng(bytes.data(), bytes.size());
  } catch (const Error& error) {
    throw Error("The file \"" + path + "\" is not a valid PNG picture: " + error.what());
  }
}

}  // namespace dazizud
