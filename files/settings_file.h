// The reader of the key=value settings files that the point-of-sale system prepares
// (Velmora.ini, alicibilgileri.ini), also used for our own deployment file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dazizud {

// The whole content of a file as bytes. Raises FileOpenError "Cannot open file "<path>".
// <reason>" when it cannot be opened (a folder, a socket or any file that is not a regular
// file included), InOutError when reading fails midway.
std::string ReadWholeFile(const std::string& path);

// The text cut into lines: a line ends at CR LF, a lone CR or a lone LF; the first NUL ends
// the whole text; a last line without a break is a line, a break at the very end adds none.
std::vector<std::string> SplitSettingsLines(std::string_view text);

// The lines of a settings file. The decoding follows the first bytes: EF BB BF strict UTF-8
// (any invalid sequence empties the whole text), FF FE UTF-16 little-endian, FE FF UTF-16
// big-endian (an odd last byte is dropped), anything else the system's code page
// (Windows-1254 on Linux). The mark is not part
// of the text. Raises as ReadWholeFile.
std::vector<std::string> LoadSettingsFile(const std::string& path);

// The value of the first line whose name (the text before its first "=", untrimmed) equals
// key ignoring letter case: everything after that "=", unchanged. Nothing when no line has
// the key. Case is folded for ASCII, Latin-1 and the Turkish letters (I, İ, ı and i count
// as one letter, as do Ğ ğ and Ş ş).
std::optional<std::string> FindSettingValue(const std::vector<std::string>& lines, std::string_view key);

// FindSettingValue, or the empty text when no line has the key.
std::string SettingValue(const std::vector<std::string>& lines, std::string_view key);

}  // namespace dazizud
