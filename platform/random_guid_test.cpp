#include "platform/random_guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "text/transaction_id.h"

namespace dazizud {
namespace {

TEST(RandomGuidTest, RandomIdsDifferAndHaveTheFixedForm) {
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
