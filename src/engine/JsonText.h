#pragma once
// Reading JSON texts that come from outside the code (data files, the player's store, the
// network) without ever throwing, and describing what was wrong with them in short log lines.
//
// A text is refused, with one line that never quotes it, when it is not JSON, when it nests
// deeper than MaxJsonDepth (nothing then walks a value deep enough to exhaust the stack), or when
// a number in it does not fit a double (1e999).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bw {

// Levels and the economy nest four or five levels; anything past this is not our data.
inline constexpr int MaxJsonDepth = 64;

// The value in `text`, or nullopt with *error set to one line such as
// "invalid JSON at line 3 column 14: syntax error while parsing object - unexpected ','".
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error);

// At most `max` characters of `text` in double quotes, control characters escaped, "..." after
// the quote when cut: for log lines that mention a value from outside.
std::string QuoteForLog(std::string_view text, std::size_t max = 40);

// What a value is, for an error line, never longer than a few dozen characters:
// `string "Laser"`, `number 1.5`, `an array of 3 elements`, `an object`, `true`, `null`.
std::string DescribeJson(const nlohmann::json& value);

// The value as a 32-bit integer when it is a JSON integer within [low, high]; a number beyond
// 64 bits, or one with a fraction or exponent, is not an integer.
std::optional<std::int32_t> JsonInt(const nlohmann::json& value,
                                    std::int64_t low = std::numeric_limits<std::int32_t>::min(),
                                    std::int64_t high = std::numeric_limits<std::int32_t>::max());

}  // namespace bw
