#include "platform/system_message.h"

#include <cstring>

namespace dazizud {

std::string SystemMessage(int error_number) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  std::string text = strerror_r(error_number, buffer, sizeof buffer);
  while (!text.empty() && (text.back() == ' ' || text.back() == '.' || text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  return text;
}

}  // namespace dazizud
