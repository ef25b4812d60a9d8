/*
 * Parses JSON text into a value or a one-line error, and offers helpers to check and describe
 * values. ParseJson scans the nesting depth first, then runs the parser and turns its exceptions
 * into messages with a line and column where the position is known. Messages leave out the text
 * the parser last read, and DescribeJson shortens strings through QuoteForLog.
 */
#include "engine/JsonText.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace bw {
namespace {

using nlohmann::json;

// 1-based line and column of a byte offset (0-based) in text.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, offset - lineStart + 1};
}

// The offset of the first bracket that opens a level deeper than MaxJsonDepth, if any. Exact for
// valid JSON; for anything else the parser reports its own error.
std::optional<std::size_t> TooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skipping the escaped character keeps \" from ending the string, so brackets inside strings
      // are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > MaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// The parser's explanation without its preamble and without the text it last read (which may be
// a secret setting, or megabytes long). Only the parser's fixed token names are kept after it.
std::string ParseReason(const json::parse_error& e) {
  std::string_view what = e.what();
  const std::size_t column = what.find("column ");
  // The search starts after "column " so that an earlier ": " in the preamble is not taken for its
  // end. If there is no "column ", the first ": " is used.
  const std::size_t colon = what.find(": ", column == std::string_view::npos ? 0 : column);
  if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  const std::size_t lastRead = what.find("; last read: ");
  if (lastRead == std::string_view::npos) return std::string(what.substr(0, 200));
  std::string reason(what.substr(0, std::min<std::size_t>(lastRead, 200)));
  static constexpr std::array<std::string_view, 15> Tokens = {"'['",
                                                              "'{'",
                                                              "']'",
                                                              "'}'",
                                                              "':'",
                                                              "','",
                                                              "'true'",
                                                              "'false'",
                                                              "'null'",
                                                              "string literal",
                                                              "number literal",
                                                              "end of input",
                                                              "<end of input>",
                                                              "'[', '{', or a literal",
                                                              "literal"};
  constexpr std::string_view Expected = "; expected ";
  // The last match is taken because the quoted input may itself contain "; expected ". What
  // follows is added only if it equals a listed token exactly, so input text does not reach the
  // message this way.
  const std::size_t expected = what.rfind(Expected);
  if (expected != std::string_view::npos && expected > lastRead) {
    const std::string_view token = what.substr(expected + Expected.size());
    if (std::find(Tokens.begin(), Tokens.end(), token) != Tokens.end()) reason += fmt::format("; expected {}", token);
  }
  return reason;
}

}  // namespace

// Failure returns nullopt and fills error, which may be null. On success error is left untouched.
std::optional<json> ParseJson(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<json> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  // Runs before the parser, so text that is too deep is refused before any value is built.
  if (auto at = TooDeep(text)) {
    const auto [line, column] = LineColumn(text, *at);
    return fail(
        fmt::format("invalid JSON at line {} column {}: nested deeper than {} levels", line, column, MaxJsonDepth));
  }
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // e.byte is 1-based: the byte the parser stopped on.
    const auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    return fail(fmt::format("invalid JSON at line {} column {}: {}", line, column, ParseReason(e)));
  } catch (const json::out_of_range&) {
    // Reached by a number such as 1e999.
    return fail("invalid JSON: a number is too large for a double");
  } catch (const json::exception& e) {
    // The base class is caught last, or it would take the two cases above. Only the id is
    // reported, not the exception's text.
    return fail(fmt::format("invalid JSON (error {})", e.id));
  }
}

// Quotes at most max characters, escaping quotes, backslashes and control bytes (a newline becomes
// \x0a). With max 3, "héllo" comes out as "hél"... because the two bytes of é count once. Text of
// exactly max characters gets no dots.
std::string QuoteForLog(std::string_view text, std::size_t max) {
  std::string out = "\"";
  std::size_t shown = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // A character of UTF-8 counts once, at its first byte; stray continuation bytes count too.
    const bool starts = (c & 0xc0) != 0x80 || out.size() > 4 * max;
    if (starts && shown++ == max) return out + "\"...";
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Containers are described without their contents, so the result stays short for a large document.
std::string DescribeJson(const json& value) {
  switch (value.type()) {
    case json::value_t::string:
      return "string " + QuoteForLog(value.get_ref<const std::string&>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "number " + value.dump();  // at most a couple of dozen characters
    case json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case json::value_t::array:
      return fmt::format("an array of {} elements", value.size());
    case json::value_t::object:
      return "an object";
    case json::value_t::null:
      return "null";
    default:
      return value.type_name();
  }
}

// Accepts only numbers stored as integers, so 3.0 is refused even though it is whole. Both bounds
// are inclusive.
std::optional<std::int32_t> JsonInt(const json& value, std::int64_t low, std::int64_t high) {
  // Narrowing the bounds to 32 bits first means a value that passes them cannot be changed by the
  // final cast.
  low = std::max<std::int64_t>(low, std::numeric_limits<std::int32_t>::min());
  high = std::min<std::int64_t>(high, std::numeric_limits<std::int32_t>::max());
  if (value.is_number_unsigned()) {
    const std::uint64_t v = value.get<std::uint64_t>();
    // The order matters: a negative high would become huge as unsigned, and v may be cast to
    // signed only once it is known not to exceed high.
    if (high < 0 || v > static_cast<std::uint64_t>(high) || static_cast<std::int64_t>(v) < low) return std::nullopt;
    return static_cast<std::int32_t>(v);
  }
  // Unsigned values also count as integers for this test, which is why they are handled above.
  if (!value.is_number_integer()) return std::nullopt;
  const std::int64_t v = value.get<std::int64_t>();
  if (v < low || v > high) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

}  // namespace bw
