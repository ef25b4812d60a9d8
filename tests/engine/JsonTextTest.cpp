// Outside JSON in log lines: quoted short whatever its size, and integers that never wrap.

#include <gtest/gtest.h>

#include <string>

#include "engine/JsonText.h"

namespace bw {
namespace {

TEST(JsonText, QuotesAreShortAndOnOneLine) {
  EXPECT_EQ(QuoteForLog("Laser"), "\"Laser\"");
  // The expected side is a raw string, so its backslashes are output: quote and backslash gain
  // one, control bytes become two hex digits. The d after \x0a is the input's own letter.
  EXPECT_EQ(QuoteForLog("a\"b\\c\nd\x01"), R"("a\"b\\c\x0ad\x01")");
  EXPECT_EQ(QuoteForLog(std::string(50'000'000, 'x')), "\"" + std::string(40, 'x') + "\"...");
  // The limit of 2 keeps three bytes, c3 a9 and t; a cut by bytes would split the first character.
  EXPECT_EQ(QuoteForLog("\xc3\xa9t\xc3\xa9", 2), "\"\xc3\xa9t\"...") << "a character of UTF-8 counts once";
  EXPECT_LT(QuoteForLog(std::string(10'000, '\x80')).size(), 256u) << "stray continuation bytes are bounded";
  EXPECT_EQ(DescribeJson(nlohmann::json(std::string(1'000'000, 'y'))), "string \"" + std::string(40, 'y') + "\"...");
  EXPECT_EQ(DescribeJson(nlohmann::json::array({1, 2, 3})), "an array of 3 elements");
}

TEST(JsonText, IntegersAreInRangeOrRefused) {
  struct Case {
    const char* Text;
    // nullopt means refused: a value outside 32 bits, a fraction form such as 1.0, or a quoted
    // number is neither clamped nor converted.
    std::optional<std::int32_t> Value;
  } cases[] = {
      {"7", 7},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"2147483648", std::nullopt},
      {"9223372036854775808", std::nullopt},   // 2^63: unsigned in the parser
      {"18446744073709551615", std::nullopt},  // 2^64 - 1 once read as -1
      {"-9223372036854775808", std::nullopt},
      {"1.0", std::nullopt},
      {"\"3\"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonInt(nlohmann::json::parse(c.Text)), c.Value) << c.Text;
  // 5 fits 32 bits but exceeds the caller's upper bound of 4.
  EXPECT_EQ(JsonInt(nlohmann::json(5), 0, 4), std::nullopt);
}

}  // namespace
}  // namespace bw
