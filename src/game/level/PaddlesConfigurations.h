#pragma once
// Every paddle set (data/paddles.json). Set 0 is always there: a file that is missing or
// broken is logged and the built-in set 0 is used, and a set asked for by an unknown id is
// logged and set 0 given instead.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/level/PaddleConfiguration.h"

namespace bw {

class Resources;

class PaddlesConfigurations final {
 public:
  static constexpr const char* DataPath = "paddles.json";

  PaddlesConfigurations();                                                   // the built-in set 0 only
  explicit PaddlesConfigurations(std::vector<PaddleConfiguration> paddles);  // must hold set 0

  // data/paddles.json, or the built-in set 0 (logged) when it cannot be used.
  static PaddlesConfigurations Load(const Resources& resources);
  // {"Paddles": [{"Id", "SetName", "PaddleSprite", "BallSprite", "Speed", "Size"}, ...]};
  // nullopt with *error when the text has no usable set 0 or a record is malformed.
  static std::optional<PaddlesConfigurations> FromJson(const nlohmann::json& json, std::string* error);
  static PaddleConfiguration BuiltinSet();

  const std::vector<PaddleConfiguration>& Paddles() const { return _paddles; }
  bool Has(int id) const;
  // The set with this id; an unknown id is logged ("Paddle set not found <id>") and set 0 returned.
  const PaddleConfiguration& GetPaddleConfiguration(int id) const;

 private:
  std::vector<PaddleConfiguration> _paddles;  // in file order, ids unique
};

}  // namespace bw
