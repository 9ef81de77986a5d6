/*
 * Checks the format against a GuidSource that always returns the bytes 00, 11 up to FF. This way
 * each byte's position, its digit order and its letter case show in the expected text.
 */
#include "text/transaction_id.h"

#include <gtest/gtest.h>

#include <regex>

namespace dazizud {
namespace {

class FixedGuids : public GuidSource {
 public:
  Guid NewGuid() override {
    return {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  }
};

TEST(TransactionIdTest, FormatsTheGuidInUpperCaseGroupsWithoutBraces) {
  FixedGuids guids;
  EXPECT_EQ(NewTransactionId(guids), "00112233-4455-6677-8899-AABBCCDDEEFF");
}


}  // namespace
}  // namespace dazizud
