/*
 * Tests parsing of fault texts: inner spaces in a reason, content-type none, stall with and
 * without seconds, negative offsets, and malformed items that must each fail and be quoted in the
 * error. Also tests FaultControl's choice between named and wildcard lines, the consumption of
 * "once" rules, and re-arming after the file changes.
 */
#include "standin/fault_rules.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace dazizud::standin {
namespace {

TEST(FaultRulesTest, ParsesEveryItem) {
  FaultRule rule;
  std::string error;
  // Spaces around items are trimmed, but the double space inside the reason is kept.
  ASSERT_TRUE(ParseFaultText("delay=200 | status=502 Bad  Gateway|content-type=none|once", &rule, &error)) << error;
  EXPECT_EQ(rule.delay_ms, 200);
  EXPECT_EQ(rule.status, 502);
  EXPECT_EQ(rule.reason, "Bad  Gateway");
  EXPECT_TRUE(rule.replace_content_type);
  EXPECT_FALSE(rule.content_type.has_value());
  EXPECT_TRUE(rule.once);

  // rule is reused; because ParseFaultText resets it, earlier fields such as once do not leak, and
  // header_padding stays empty.
  ASSERT_TRUE(ParseFaultText("status=404|content-type=text/xml; charset=utf-8|oversize-chunked=10", &rule, &error));
  EXPECT_EQ(rule.reason, "");
  EXPECT_EQ(rule.content_type, "text/xml; charset=utf-8");
  EXPECT_EQ(rule.oversize, 10u);
  EXPECT_TRUE(rule.oversize_chunked);
  EXPECT_FALSE(rule.header_padding.has_value());

  ASSERT_TRUE(ParseFaultText("header-padding=204800", &rule, &error)) << error;
  EXPECT_EQ(rule.header_padding, 204800u);

  ASSERT_TRUE(ParseFaultText("trickle-body=2", &rule, &error)) << error;
  EXPECT_EQ(rule.trickle_bytes_per_second, 2);
  EXPECT_TRUE(rule.trickle_body_only);

  ASSERT_TRUE(ParseFaultText("accept-then-close|stall=30|trickle=2|pdf-ready-after=3600", &rule, &error)) << error;
  EXPECT_TRUE(rule.accept_then_close);
  EXPECT_FALSE(rule.close_before_answer);
  EXPECT_TRUE(rule.stall);
  EXPECT_EQ(rule.stall_seconds, 30);
  EXPECT_EQ(rule.trickle_bytes_per_second, 2);
  EXPECT_EQ(rule.pdf_ready_after_seconds, 3600);
  ASSERT_TRUE(ParseFaultText("stall", &rule, &error));
  EXPECT_FALSE(rule.stall_seconds.has_value()) << "a bare stall lasts until the client goes";

  ASSERT_TRUE(ParseFaultText("acceptance-day-offset=-1|other-invoice|not-pdf|body-cut=300", &rule, &error)) << error;
  EXPECT_EQ(rule.body_cut, 300u);
  EXPECT_EQ(rule.acceptance_day_offset, -1);
  EXPECT_TRUE(rule.other_invoice);
  EXPECT_TRUE(rule.not_pdf);
  ASSERT_TRUE(ParseFaultText("pdf-size=209715200", &rule, &error)) << error;
  EXPECT_EQ(rule.pdf_size, 209715200u);

  // Each bad item fails a different check: a non-number, a code out of range, a badly shaped date,
  // an empty fault code, an unknown word, '-' for an unsigned size, a zero rate, a valued item
  // given bare, or a bare flag given a value.
  for (const char* bad : {"delay=x", "status=abc", "status=42", "clock=2021-3-10", "fault=", "stal", "oversize=-1", "header-padding=x",
                          "stall=-1", "stall=", "trickle=0", "trickle-body=0", "trickle", "pdf-ready-after=-5", "accept-then-close=1",
                          "acceptance-day-offset=x", "other-invoice=1", "body-cut=-3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseFaultText(bad, &rule, &error));
    EXPECT_NE(error.find(bad), std::string::npos);
  }
}

TEST(FaultRulesTest, NamedOperationWinsAndOnceIsConsumed) {
  testing::TempDir dir;
  FaultControl control(dir.File("control"));
  // The control file has not been written yet at this point.
  EXPECT_EQ(control.Take("LoginRequest").delay_ms, 0) << "a missing file means no faults";
  // The generation line matches no operation; it only makes the text differ between writes.
  dir.Write("control", "generation 1\n* delay=5\nLoginRequest stall|once\n");
  EXPECT_TRUE(control.Take("LoginRequest").stall);
  EXPECT_EQ(control.Take("LoginRequest").delay_ms, 5) << "once consumed, the wildcard applies";
  EXPECT_EQ(control.Take("CheckUserRequest").delay_ms, 5);
  // Only the generation number changes, which is enough for the text to differ and clear the
  // consumed lines.
  dir.Write("control", "generation 2\n* delay=5\nLoginRequest stall|once\n");
  EXPECT_TRUE(control.Take("LoginRequest").stall) << "a new generation re-arms";
}

}  // namespace
}  // namespace dazizud::standin
