#pragma once
// The one index of everything the game keeps on the device: every key of the player's
// store, its value type, which store holds it, what a missing key reads as, and what it means.
// docs/saved-data.md is generated from this table (a test keeps the two equal), and the long
// session test checks that nothing outside it is ever written.
//
// Key shapes: a fixed name ("Gold"); a fixed word followed by a number in decimal without
// leading zeros ("TargetLevel12", "Paddle3", "offer3"); a number alone ("12", a level's
// result); the name of an enumeration member (booster counts "Fireball", bundle counts
// "bundle1"); a fixed word followed by a store's order id ("Purchase.SBX.000001-3f9a2c7e"). Date-times are ISO-8601
// texts with an offset ("2026-12-23T09:30:00+00:00").

#include <span>
#include <string>
#include <string_view>

#include "platform/KeyValueEntry.h"

namespace bw {

struct SavedKey {
  enum class Shape { Fixed, WordAndNumber, Number, WordAndOrderId };
  enum class Store { Plain, Protected };
  enum class Form { Any, DateTime, Json };  // what a text value must read as
  using ValueType = KeyValueEntry::ValueType;

  std::string_view Name;  // the fixed name, or the word before the number ("" for Number)
  Shape KeyShape = Shape::Fixed;
  ValueType Type = ValueType::Int;
  Store Where = Store::Plain;
  std::string_view Missing;  // what a missing key reads as
  std::string_view Meaning;
  std::string_view Group;     // the section of the index
  Form TextForm = Form::Any;  // for text keys: a date-time (platform/DateTimeText.h) or JSON

  // The index in its order (groups together).
  static std::span<const SavedKey> All();
  // The entry a stored plain key belongs to; null for a key outside the index. Protected keys
  // are stored under hashed names and are matched by ProtectedName().
  static const SavedKey* Find(std::string_view plainKey);
  // How the key is written in the index ("Gold", "TargetLevel<n>", "<level>").
  std::string Pattern() const;

  // The text of docs/saved-data.md.
  static std::string Markdown();
};

}  // namespace bw
