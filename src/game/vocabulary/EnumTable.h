#pragma once
// A table of an enumeration's members and their names, and the look-ups over it, shared by
// every enumeration the game names in JSON texts and saved keys.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace bw::detail {

template <class T, std::size_t N>
using EnumTable = std::array<std::pair<T, std::string_view>, N>;

template <class T, std::size_t N>
std::string_view NameIn(const EnumTable<T, N>& table, T v) {
  for (const auto& [value, name] : table)
    if (value == v) return name;
  return {};
}

template <class T, std::size_t N>
std::optional<T> ValueIn(const EnumTable<T, N>& table, std::string_view name) {
  for (const auto& [value, n] : table)
    if (n == name) return value;
  return std::nullopt;
}

template <class T, std::size_t N>
bool HasValue(const EnumTable<T, N>& table, int v) {
  for (const auto& entry : table)
    if (static_cast<int>(entry.first) == v) return true;
  return false;
}

}  // namespace bw::detail
