/*
 * Answers currency and region questions, mostly through ICU: which locale uses a currency, how an
 * amount reads there, how many decimals it has and which region the environment names.
 * ForCurrency's locale name can be passed to FormatCurrency as the culture. Failures come back as
 * an empty result or a default.
 */
#include "platform/Cultures.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "engine/Log.h"

namespace bw::Cultures {

namespace {

// Checks the form only: "usd" fails, while "ZZZ" passes whether or not such a currency exists.
bool IsIsoCode(std::string_view code) {
  if (code.size() != 3) return false;
  for (char c : code)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

std::string CurrencyOfLocale(const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  UChar buffer[8] = {};
  const int32_t length = ucurr_forLocale(locale, buffer, 8, &status);
  if (U_FAILURE(status) || length != 3) return {};
  std::string code;
  icu::UnicodeString(buffer, length).toUTF8String(code);
  return code;
}

}  // namespace

// The first match in ICU's list wins, so a currency shared by many regions, such as EUR, gets
// whichever comes first.
std::optional<std::string> ForCurrency(std::string_view isoCode) {
  static std::mutex mutex;
  // Misses are kept too, so an unknown code costs one scan of the locales.
  static std::map<std::string, std::optional<std::string>, std::less<>> cache;
  const std::lock_guard lock(mutex);
  if (auto it = cache.find(isoCode); it != cache.end()) return it->second;

  std::optional<std::string> found;
  if (IsIsoCode(isoCode)) {
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count && !found; ++i) {
      if (*locales[i].getCountry() == '\0') continue;  // a neutral culture has no region, hence no currency
      if (CurrencyOfLocale(locales[i].getName()) == isoCode) found = locales[i].getName();
    }
  }
  cache.emplace(std::string(isoCode), found);
  return found;
}

std::string FormatCurrency(std::string_view culture, double amount, std::string_view isoCode) {
  if (!IsIsoCode(isoCode)) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale(std::string(culture).c_str());
  if (locale.isBogus()) return {};
  // Some cultures count in their own digits; prices on the store's buttons use Latin ones.
  locale.setKeywordValue("numbers", "latn", status);
  // ICU calls do nothing once status holds a failure, so the check below also covers
  // setKeywordValue.
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(locale, status));
  if (U_FAILURE(status) || !format) {
    Log::Warning("No currency format for culture {}: {}", culture, u_errorName(status));
    return {};
  }
  icu::UnicodeString code(std::string(isoCode).c_str());
  // The culture decides the layout and the code the money: a German locale formatting USD keeps
  // its decimal comma.
  format->setCurrency(code.getTerminatedBuffer(), status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString text;
  format->format(amount, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// JPY gives 0 and EUR 2; a malformed code or a result outside 0 to 4 falls back to 2.
int FractionDigits(std::string_view isoCode) {
  if (!IsIsoCode(isoCode)) return 2;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString code(std::string(isoCode).c_str());
  const int32_t digits = ucurr_getDefaultFractionDigits(code.getTerminatedBuffer(), &status);
  return U_FAILURE(status) || digits < 0 || digits > 4 ? 2 : digits;
}

// "de_AT.UTF-8" gives "AT"; "C" has no underscore and gives an empty string.
std::string RegionOfLocaleName(std::string_view name) {
  // language[_REGION][.charset][@modifier]
  name = name.substr(0, name.find_first_of(".@"));
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return {};
  std::string region(name.substr(underscore + 1));
  if (region.size() != 2) return {};
  for (char& c : region) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return region;
}

// The first variable with a value decides, even without a region: LC_ALL=C gives an empty string
// and LANG is not asked.
std::string RegionFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return RegionOfLocaleName(value);
  }
  return {};
}

}  // namespace bw::Cultures
