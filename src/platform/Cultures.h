#pragma once
// The device's cultures, from ICU's locale data: which culture writes a currency, how a price
// reads in it, and the region of the player's own locale. Safe to call from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace bw::Cultures {

// The first specific culture (a locale with a region), in the order ICU lists its available
// locales, whose region's currency is exactly `isoCode` ("USD" -> "chr_US"); nullopt when no
// culture uses it. Answers are cached.
std::optional<std::string> ForCurrency(std::string_view isoCode);

// `amount` of `isoCode` in `culture`'s currency format, always with Latin digits
// ("$1.99", "1,99 €", "￥300"); empty when ICU cannot format it.
std::string FormatCurrency(std::string_view culture, double amount, std::string_view isoCode);

// Digits after the decimal point of a currency (2 for USD, 0 for JPY); 2 for an unknown code.
int FractionDigits(std::string_view isoCode);

// The region of a POSIX locale name: "en_GB.UTF-8" -> "GB", "de_CH@euro" -> "CH"; empty for
// "C", "POSIX" or a name without a region.
std::string RegionOfLocaleName(std::string_view name);

// The region of the player's locale: the first of LC_ALL, LC_MONETARY and LANG that is set and
// not empty decides (as the C library does); empty when it names no region.
std::string RegionFromEnvironment();

}  // namespace bw::Cultures
