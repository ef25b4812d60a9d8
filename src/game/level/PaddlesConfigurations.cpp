/*
 * Reads the paddle sets from JSON, checks them and finds them by id. Load passes the parsed data
 * to FromJson, which returns either the complete list or nothing, giving up at the first bad
 * record; a failure in either step ends in the one set compiled in here. Both constructors leave a
 * set with Id 0 in the list, and GetPaddleConfiguration relies on it to answer an unknown id.
 */
#include "game/level/PaddlesConfigurations.h"

#include <algorithm>
#include <cassert>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace bw {
namespace {
constexpr int MaxId = 1000;  // as the economy's paddle-set numbers
constexpr int MaxPips = 10;  // the speed and size pips a card shows
}  // namespace

PaddleConfiguration PaddlesConfigurations::BuiltinSet() {
  PaddleConfiguration set;
  set.Id = 0;
  set.SetName = "Classic";
  set.PaddleSprite = "art/level/paddle_0.svg";
  set.BallSprite = "art/level/ball_0.svg";
  set.Speed = 2;
  set.Size = 2;
  return set;
}

PaddlesConfigurations::PaddlesConfigurations() : _paddles{BuiltinSet()} {}

// The assert stops a debug build. Where NDEBUG removes it, the insert still puts the built-in set
// in front, so lookups keep their fallback.
PaddlesConfigurations::PaddlesConfigurations(std::vector<PaddleConfiguration> paddles) : _paddles(std::move(paddles)) {
  assert(Has(0) && "PaddlesConfigurations: the sets must include Id 0 (the default set)");
  if (!Has(0)) _paddles.insert(_paddles.begin(), BuiltinSet());
}

bool PaddlesConfigurations::Has(int id) const {
  return std::any_of(_paddles.begin(), _paddles.end(), [id](const PaddleConfiguration& p) { return p.Id == id; });
}

// The reference points into _paddles, so it must not outlive this object or a reassignment of it.
const PaddleConfiguration& PaddlesConfigurations::GetPaddleConfiguration(int id) const {
  for (const auto& p : _paddles)
    if (p.Id == id) return p;
  Log::Warning("Paddle set not found {}", id);
  for (const auto& p : _paddles)
    if (p.Id == 0) return p;
  return _paddles.front();  // unreachable: set 0 is always held
}

std::optional<PaddlesConfigurations> PaddlesConfigurations::FromJson(const nlohmann::json& json, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PaddlesConfigurations> {
    if (error) *error = std::string(DataPath) + ": " + why;
    return std::nullopt;
  };
  if (!json.is_object() || !json.contains("Paddles") || !json["Paddles"].is_array()) return fail("no \"Paddles\" list");

  std::vector<PaddleConfiguration> paddles;
  for (std::size_t i = 0; i < json["Paddles"].size(); ++i) {
    const nlohmann::json& r = json["Paddles"][i];
    const std::string where = "set " + std::to_string(i);
    if (!r.is_object()) return fail(where + " is not an object");
    // value() gives null for a missing Id; indexing a const object with an absent key would be
    // undefined, which is also why the helpers below ask contains() first.
    const std::optional<std::int32_t> id = JsonInt(r.value("Id", nlohmann::json()), 0, MaxId);
    if (!id) return fail(where + " has no Id 0.." + std::to_string(MaxId));
    PaddleConfiguration p;
    p.Id = *id;
    // An absent key succeeds and leaves the field at its default; only a value of another type
    // fails.
    auto text = [&](const char* key, std::string& out) {
      if (!r.contains(key)) return true;
      if (!r[key].is_string()) return false;
      out = r[key].get<std::string>();
      return true;
    };
    auto number = [&](const char* key, int& out) {
      if (!r.contains(key)) return true;
      const std::optional<std::int32_t> pips = JsonInt(r[key], 0, MaxPips);
      if (pips) out = *pips;
      return pips.has_value();
    };
    if (!text("SetName", p.SetName) || !text("PaddleSprite", p.PaddleSprite) || !text("BallSprite", p.BallSprite) ||
        !number("Speed", p.Speed) || !number("Size", p.Size))
      return fail(where + " (Id " + std::to_string(p.Id) + ") has a field of the wrong type, or pips outside 0.." +
                  std::to_string(MaxPips));
    // Also turns down a picture given as empty text, which the type check lets through.
    if (p.PaddleSprite.empty() || p.BallSprite.empty())
      return fail(where + " (Id " + std::to_string(p.Id) + ") needs PaddleSprite and BallSprite");
    // Lookups stop at the first match, so a second set with the same id could never be found by
    // it.
    if (std::any_of(paddles.begin(), paddles.end(), [&](const PaddleConfiguration& q) { return q.Id == p.Id; }))
      return fail("Id " + std::to_string(p.Id) + " is used twice");
    paddles.push_back(std::move(p));
  }
  if (std::none_of(paddles.begin(), paddles.end(), [](const PaddleConfiguration& p) { return p.Id == 0; }))
    return fail("no set with Id 0");
  return PaddlesConfigurations(std::move(paddles));
}

PaddlesConfigurations PaddlesConfigurations::Load(const Resources& resources) {
  std::string error;
  auto json = resources.ReadJson(DataPath, &error);
  if (json) {
    // Both steps write to the same error text, so the log line below reports whichever one failed.
    if (auto sets = FromJson(*json, &error)) return std::move(*sets);
  }
  Log::Error("Paddle sets: {}; playing with the built-in set", error);
  return PaddlesConfigurations();
}

}  // namespace bw
