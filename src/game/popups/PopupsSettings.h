#pragma once
// Which view template each popup kind opens and how important it is. Authored in
// data/popups.json:
//
//   { "Popups": [ { "Type": "TryToContinue", "Path": "Popups/TryToContinue", "Priority": 20 }, ... ] }
//
// Look-ups take the first row of a kind. Larger priorities open over smaller ones.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/popups/PopupType.h"

namespace bw {

class Container;
class Resources;

struct PopupPriority {
  PopupType Type = PopupType::Settings;
  std::string Path;
  int Priority = 0;
};

struct PopupsSettings {
  static constexpr const char* StorePath = "Popups/Store";
  static constexpr const char* SettingsPath = "Popups/Settings";

  std::vector<PopupPriority> Popups;

  const PopupPriority* Find(PopupType type) const;  // the first row of the kind, may be null
  std::string GetPopup(PopupType type) const;       // "" without a row
  int GetPriority(PopupType type) const;            // 0 without a row

  // Reads the table; rows that cannot be read are logged (with their index) and skipped.
  static PopupsSettings FromJsonText(std::string_view text, std::string_view source);
};

// Binds the table from data/popups.json into the container, unless one is bound already.
struct PopupSettingsInstaller {
  static void Install(Container& container, const Resources& resources);
};

}  // namespace bw
