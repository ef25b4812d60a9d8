#pragma once
// The sandbox store's catalogue: the storefronts it sells in (a country and its currency) and
// every product with its title and its price in each storefront, in millionths of the currency
// unit. Read from a JSON file the store owns (data/store/catalogue.json):
//
//   {"DefaultStorefront": "US",
//    "Storefronts": [{"Code": "US", "Currency": "USD"}, ...],
//    "Products": [{"Id": "item1", "Type": "Consumable", "Title": "Handful of Gold",
//                  "Prices": {"US": 1990000, "GB": 1990000, ...}}, ...]}
//
// Loading checks every entry; one bad entry refuses the whole file (the store then does not
// initialise), so a half-read catalogue never sells at a wrong price.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bw {

struct SandboxCatalogue {
  struct Storefront {
    std::string Code;      // ISO 3166 country, "US"
    std::string Currency;  // ISO 4217, "USD"
  };
  struct Product {
    std::string Id;
    std::string Title;
    std::map<std::string, std::int64_t, std::less<>> PriceMicros;  // by storefront; absent = not sold there
  };

  static constexpr std::int64_t MaxPriceMicros = 1'000'000'000'000;  // a million units of any currency

  std::string DefaultStorefront;
  std::vector<Storefront> Storefronts;
  std::vector<Product> Products;

  static std::optional<SandboxCatalogue> Load(const std::filesystem::path& file, std::string* error);
  static std::optional<SandboxCatalogue> FromJson(const nlohmann::json& json, std::string* error);

  const Storefront* FindStorefront(std::string_view code) const;  // may be null
  const Product* FindProduct(std::string_view id) const;          // may be null
};

}  // namespace bw
