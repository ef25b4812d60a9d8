// Numbers as the player reads them: thousands separators, no decimals.

#include <gtest/gtest.h>

#include <climits>

#include "engine/Format.h"

using namespace bw;

namespace {

// LLONG_MIN has no positive counterpart in long long, so negating it before formatting would
// overflow. The -999 case shows that the minus sign does not count as a digit and bring in a
// comma.
TEST(FormatN0, GroupsThousandsWithCommas) {
  struct Case {
    long long Value;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1250, "1,250"},
      {-3000, "-3,000"},
      {-999, "-999"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {LLONG_MAX, "9,223,372,036,854,775,807"},
      {LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatN0(c.Value), c.Text) << c.Value;
}

}  // namespace
