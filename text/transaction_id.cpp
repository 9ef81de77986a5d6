/*
 * Writes each byte of the source's GUID in order as two upper-case hex digits, high nibble first,
 * with a dash before bytes 4, 6, 8 and 10.
 */
#include "text/transaction_id.h"

namespace dazizud {

std::string NewTransactionId(GuidSource& guids) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const Guid guid = guids.NewGuid();
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < guid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kDigits[guid[i] >> 4];
    id += kDigits[guid[i] & 0x0F];
  }
  return id;
}

}  // namespace dazizud
