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

TEST(TransactionIdTest, RandomIdsDifferAndHaveTheFixedForm) {
  RandomGuidSource guids;
  const std::string first = NewTransactionId(guids);
  const std::string second = NewTransactionId(guids);
  EXPECT_NE(first, second);
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_TRUE(std::regex_match(second, form)) << second;
}

}  // namespace
}  // namespace dazizud
