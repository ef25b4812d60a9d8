/*
 * Turns the store's JSON catalogue into checked storefronts and products, and looks them up by
 * code or id. Load reads and parses the file, then hands the value to FromJson, which takes the
 * storefronts first because the default storefront and the product prices are tested against them.
 * Entries go into a local catalogue that is returned only when every check has passed; the first
 * failure gives nullopt and a reason. Load and FromJson write through the error pointer without
 * testing it, so callers must pass a real string.
 */
#include "platform/purchasing/SandboxCatalogue.h"

#include <cctype>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/DurableFile.h"

namespace bw {

namespace {

constexpr std::size_t MaxFileBytes = 256 * 1024;
constexpr std::size_t MaxTitleBytes = 60;

// Compares with the plain ASCII range, so the locale has no say: for length 2, "US" passes while
// "us" and "USA" fail.
bool IsUpperCode(const std::string& s, std::size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

bool IsProductId(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  // The casts matter: char may be signed, and passing a negative value to islower or isdigit is
  // undefined.
  for (char c : s)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_' &&
        c != '.')
      return false;
  return true;
}

// The pointer leads into j itself, so it holds only while j lives unchanged. A missing key and a
// value that is not a string both give null.
const std::string* TextField(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

std::optional<SandboxCatalogue> SandboxCatalogue::Load(const std::filesystem::path& file, std::string* error) {
  const DurableFile::ReadResult read = DurableFile::Read(file, MaxFileBytes);
  if (read.Outcome == DurableFile::ReadResult::Status::Missing) {
    *error = fmt::format("{} is missing", file.string());
    return std::nullopt;
  }
  if (read.Outcome == DurableFile::ReadResult::Status::Failed) {
    *error = fmt::format("{} cannot be read: {}", file.string(), read.Error);
    return std::nullopt;
  }
  // With exceptions off, a syntax error comes back as a discarded value, which the next check
  // turns into an error text.
  const nlohmann::json json = nlohmann::json::parse(read.Bytes, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    *error = fmt::format("{} is not JSON", file.string());
    return std::nullopt;
  }
  std::string why;
  auto catalogue = FromJson(json, &why);
  if (!catalogue) *error = fmt::format("{}: {}", file.string(), why);
  return catalogue;
}

std::optional<SandboxCatalogue> SandboxCatalogue::FromJson(const nlohmann::json& json, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<SandboxCatalogue> {
    *error = std::move(why);
    return std::nullopt;
  };
  if (!json.is_object()) return fail("the catalogue is not an object");
  SandboxCatalogue c;
  const std::string* defaultFront = TextField(json, "DefaultStorefront");
  if (!defaultFront) return fail("no \"DefaultStorefront\"");
  c.DefaultStorefront = *defaultFront;

  auto fronts = json.find("Storefronts");
  if (fronts == json.end() || !fronts->is_array() || fronts->empty()) return fail("no \"Storefronts\" list");
  for (const nlohmann::json& f : *fronts) {
    const std::string* code = f.is_object() ? TextField(f, "Code") : nullptr;
    const std::string* currency = f.is_object() ? TextField(f, "Currency") : nullptr;
    if (!code || !IsUpperCode(*code, 2))
      return fail(fmt::format("a storefront without a two-letter \"Code\": {}", f.dump()));
    if (!currency || !IsUpperCode(*currency, 3))
      return fail(fmt::format("storefront {} has no three-letter \"Currency\"", *code));
    // c holds the storefronts accepted so far, so finding the code here means an earlier entry had
    // it.
    if (c.FindStorefront(*code)) return fail(fmt::format("storefront {} is listed twice", *code));
    c.Storefronts.push_back({*code, *currency});
  }
  // SandboxStore looks up the default storefront without a null check and relies on this.
  if (!c.FindStorefront(c.DefaultStorefront))
    return fail(fmt::format("the default storefront {} is not listed", c.DefaultStorefront));

  auto products = json.find("Products");
  if (products == json.end() || !products->is_array()) return fail("no \"Products\" list");
  for (const nlohmann::json& p : *products) {
    const std::string* id = p.is_object() ? TextField(p, "Id") : nullptr;
    if (!id || !IsProductId(*id)) return fail(fmt::format("a product without a valid \"Id\": {}", p.dump()));
    if (c.FindProduct(*id)) return fail(fmt::format("product {} is listed twice", *id));
    // A non-null id already proves that p is an object.
    const std::string* type = TextField(p, "Type");
    if (!type || *type != "Consumable") return fail(fmt::format("product {}: \"Type\" must be \"Consumable\"", *id));
    const std::string* title = TextField(p, "Title");
    if (!title || title->empty() || title->size() > MaxTitleBytes)
      return fail(fmt::format("product {}: \"Title\" must be 1 to {} bytes", *id, MaxTitleBytes));
    Product product{*id, *title, {}};
    auto prices = p.find("Prices");
    if (prices == p.end() || !prices->is_object() || prices->empty())
      return fail(fmt::format("product {} has no \"Prices\"", *id));
    for (auto it = prices->begin(); it != prices->end(); ++it) {
      if (!c.FindStorefront(it.key()))
        return fail(fmt::format("product {} has a price in the unknown storefront {}", *id, it.key()));
      // A price written as 1990000.0 is a float and is refused. An unsigned value beyond the
      // signed range, such as 9223372036854775808, turns negative in get and fails the test
      // against zero.
      if (!it->is_number_integer() || it->get<std::int64_t>() <= 0 || it->get<std::int64_t>() > MaxPriceMicros)
        return fail(fmt::format("product {}: the price in {} must be a whole number of micro-units from 1 to {}", *id,
                                it.key(), MaxPriceMicros));
      product.PriceMicros.emplace(it.key(), it->get<std::int64_t>());
    }
    c.Products.push_back(std::move(product));
  }
  return c;
}

// The pointer leads into Storefronts and is good until that vector changes or the catalogue goes
// away.
const SandboxCatalogue::Storefront* SandboxCatalogue::FindStorefront(std::string_view code) const {
  for (const Storefront& f : Storefronts)
    if (f.Code == code) return &f;
  return nullptr;
}

const SandboxCatalogue::Product* SandboxCatalogue::FindProduct(std::string_view id) const {
  for (const Product& p : Products)
    if (p.Id == id) return &p;
  return nullptr;
}

}  // namespace bw
