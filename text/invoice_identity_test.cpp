/*
 * Tests that UUIDs and invoice numbers compare after trimming and, for UUIDs, case folding. It
 * also checks the UUID shape test, the detection of white space, and the validation and shifting
 * of calendar days.
 */
#include "text/invoice_identity.h"

#include <gtest/gtest.h>

#include "text/calendar_day.h"

namespace dazizud {
namespace {

TEST(InvoiceIdentity, ComparesUuidsInOneNormalForm) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "7e57ab1e-0c0d-4e5f-9a0b-1c2d3e4f5a6b", true},
      {"\n    7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B\n  ", "  7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B\t", true},
      {"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6C", false},
      {"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "7E57AB1E 0C0D-4E5F-9A0B-1C2D3E4F5A6B", false},
      {"", "  ", true},
  };
  // The last case holds because "" and "  " both trim to the empty text.
  for (const auto& c : cases) {
    EXPECT_EQ(SameUuid(c.a, c.b), c.same) << "\"" << c.a << "\" vs \"" << c.b << "\"";
  }
  // A trailing CR LF is XML white space and is trimmed, but letter case in an invoice number still
  // counts, as the next line shows.
  EXPECT_TRUE(SameInvoiceNumber(" EXO2024000000001\r\n", "EXO2024000000001"));
  EXPECT_FALSE(SameInvoiceNumber("exo2024000000001", "EXO2024000000001"));
}

TEST(InvoiceIdentity, KnowsTheShapeOfAUuid) {
  const struct {
    const char* text;
    bool uuid;
  } cases[] = {
      {"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", true},
      {"465ea592-afd2-41ea-b454-95492017b0e3", true},
      {"", false},
      {"7E57AB1E0C0D4E5F9A0B1C2D3E4F5A6B", false},
      {"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6", false},
      {"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6BB", false},
      {"7E57AB1G-0C0D-4E5F-9A0B-1C2D3E4F5A6B", false},
      {" 7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6", false},
      {"{7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B}", false},
  };
  // The case with a leading space is 36 characters long, since one digit is dropped at the end, so
  // it passes the length check and fails only on the space at position 0.
  for (const auto& c : cases) EXPECT_EQ(HasUuidShape(c.text), c.uuid) << "\"" << c.text << "\"";
  EXPECT_TRUE(HasXmlSpace("EXO 1"));
  EXPECT_TRUE(HasXmlSpace("EXO\t1"));
  // Slashes and backslashes are not XML white space, so numbers that hold them pass this check.
  EXPECT_FALSE(HasXmlSpace("EXO/2024\\1"));
}

// The cases cross month ends, year ends and both leap and non-leap Februaries, and an invalid day
// such as "2021-02-30" comes back unchanged rather than rolled over.
TEST(CalendarDay, ShiftsAcrossMonthYearAndLeapDays) {
  const struct {
    const char* day;
    int days;
    const char* expected;
  } cases[] = {
      {"2021-03-10", 1, "2021-03-11"},   {"2021-03-10", -1, "2021-03-09"}, {"2021-12-31", 1, "2022-01-01"},
      {"2022-01-01", -1, "2021-12-31"},  {"2024-02-28", 1, "2024-02-29"},  {"2023-02-28", 1, "2023-03-01"},
      {"2024-03-01", -1, "2024-02-29"},  {"not a day", 1, "not a day"},    {"2021-02-30", 1, "2021-02-30"},
  };
  for (const auto& c : cases) EXPECT_EQ(DaysAfter(c.day, c.days), c.expected) << c.day << " + " << c.days;
  EXPECT_TRUE(IsCalendarDay("2024-02-29"));
  EXPECT_FALSE(IsCalendarDay("2023-02-29"));
  // A single-digit month makes the text nine characters long, so it fails the width check before
  // any field is read.
  EXPECT_FALSE(IsCalendarDay("2023-2-09"));
}

}  // namespace
}  // namespace dazizud
