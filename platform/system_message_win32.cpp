/*
 * Asks FormatMessageW for an error's text, converts it to UTF-8 and trims it.
 */
#include "platform/system_message.h"

#include <windows.h>

#include "platform/wide_text_win32.h"

namespace dazizud {

std::string SystemMessage(int error_number) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and writes its address into
  // buffer, hence the cast of &buffer.
  wchar_t* buffer = nullptr;
  // Language 0: the user's language, as every other message of the system reaches the user.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(error_number), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) text = Utf8Text(std::wstring_view(buffer, length));
  // A buffer allocated this way must be released with LocalFree.
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == ' ' || text.back() == '.' || text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  // An unknown number still yields words; the cast shows a negative code as unsigned, so -1 reads
  // "System error 4294967295".
  if (text.empty()) text = "System error " + std::to_string(static_cast<unsigned long>(error_number));
  return text;
}

}  // namespace dazizud
