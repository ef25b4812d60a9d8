#pragma once
// Numbers as the player reads them.

#include <string>

namespace bw {

// Whole number with thousands separators and no decimals: 1250 -> "1,250", -3000 -> "-3,000".
std::string FormatN0(long long value);

}  // namespace bw
