/*
 * Checks that two transaction ids drawn from RandomGuidSource differ and keep the version 4 text
 * form.
 */
#include "platform/random_guid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "text/transaction_id.h"

namespace dazizud {
namespace {

// Upper-case hex in 8-4-4-4-12 groups, version 4, variant 10xx.
bool HasVersion4Form(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) return false;
  }
  // Index 14 is the first digit of the third group (the version); index 19 starts the fourth,
  // whose top two bits 10 allow only 8, 9, A or B.
  return id[14] == '4' && (id[19] == '8' || id[19] == '9' || id[19] == 'A' || id[19] == 'B');
}

TEST(RandomGuidTest, RandomIdsDifferAndHaveTheFixedForm) {
  RandomGuidSource guids;
  const std::string first = NewTransactionId(guids);
  const std::string second = NewTransactionId(guids);
  EXPECT_NE(first, second);
  EXPECT_TRUE(HasVersion4Form(first)) << first;
  EXPECT_TRUE(HasVersion4Form(second)) << second;
}

}  // namespace
}  // namespace dazizud
