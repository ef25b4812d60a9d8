/*
 * Turns the popup JSON into a list of rows and answers path and priority look-ups from it. Install
 * reads the text and hands it to FromJsonText, which keeps the good rows and logs the rest;
 * GetPopup and GetPriority then both go through Find. Errors never leave the container without a
 * table, only with a shorter or empty one.
 */
#include "game/popups/PopupsSettings.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Container.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/vocabulary/EnumTable.h"

namespace bw {

namespace {

// FromJsonText recognises a Type only by these names, so a new kind needs a row here and a larger
// size than 18.
constexpr detail::EnumTable<PopupType, 18> PopupTypeNames{{
    {PopupType::Settings, "Settings"},
    {PopupType::LevelCompleted, "LevelCompleted"},
    {PopupType::Lose, "Lose"},
    {PopupType::Store, "Store"},
    {PopupType::Pause, "Pause"},
    {PopupType::Goal, "Goal"},
    {PopupType::LevelSelected, "LevelSelected"},
    {PopupType::DailyBonus, "DailyBonus"},
    {PopupType::BoostersPurchase, "BoostersPurchase"},
    {PopupType::InAppPurchase, "InAppPurchase"},
    {PopupType::TryToContinue, "TryToContinue"},
    {PopupType::RateUs, "RateUs"},
    {PopupType::ChestReward, "ChestReward"},
    {PopupType::NoVideo, "NoVideo"},
    {PopupType::Tasks, "Tasks"},
    {PopupType::WelcomeBack, "WelcomeBack"},
    {PopupType::PaddleStore, "PaddleStore"},
    {PopupType::SpecialOffer, "SpecialOffer"},
}};

}  // namespace

std::string_view EnumName(PopupType v) { return detail::NameIn(PopupTypeNames, v); }
std::optional<PopupType> PopupTypeFromName(std::string_view name) { return detail::ValueIn(PopupTypeNames, name); }

// The result points into Popups, so adding or removing rows can leave it dangling.
const PopupPriority* PopupsSettings::Find(PopupType type) const {
  for (const PopupPriority& row : Popups)
    if (row.Type == type) return &row;
  return nullptr;
}

std::string PopupsSettings::GetPopup(PopupType type) const {
  const PopupPriority* row = Find(type);
  return row ? row->Path : std::string();
}

// A kind without a row ranks level with a row whose Priority is 0; Find tells the two apart.
int PopupsSettings::GetPriority(PopupType type) const {
  const PopupPriority* row = Find(type);
  return row ? row->Priority : 0;
}

PopupsSettings PopupsSettings::FromJsonText(std::string_view text, std::string_view source) {
  PopupsSettings settings;
  std::string why;
  const std::optional<nlohmann::json> doc = ParseJson(text, &why);
  if (!doc) {
    Log::Error("Popup settings {}: {}", source, why);
    return settings;
  }
  // The order of the tests matters: the document is const, and operator[] on a const json object
  // needs the key to exist.
  if (!doc->is_object() || !doc->contains("Popups") || !(*doc)["Popups"].is_array()) {
    Log::Error("Popup settings {}: expected an object with a \"Popups\" list", source);
    return settings;
  }
  const auto& rows = (*doc)["Popups"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const auto type = row.is_object() && row.contains("Type") && row["Type"].is_string()
                          ? PopupTypeFromName(row["Type"].get<std::string>())
                          : std::nullopt;
    const std::optional<std::int32_t> priority =
        row.is_object() ? JsonInt(row.value("Priority", nlohmann::json())) : std::nullopt;
    // A row that is not an object has no type, so the first test already rejects it. The logged
    // index counts skipped rows too: with a bad second row of three the log says Popups[1], while
    // the table ends up with two entries.
    if (!type || !row.contains("Path") || !row["Path"].is_string() || !priority) {
      Log::Error("Popup settings {}: Popups[{}] needs a known Type, a Path text and an integer Priority; skipped",
                 source, i);
      continue;
    }
    settings.Popups.push_back({*type, row["Path"].get<std::string>(), *priority});
  }
  return settings;
}

void PopupSettingsInstaller::Install(Container& container, const Resources& resources) {
  if (container.HasBinding<PopupsSettings>()) return;
  constexpr const char* path = "popups.json";
  std::optional<std::string> text = resources.ReadText(path);
  if (!text) Log::Error("Popup settings {}: cannot be read; no popup will open", path);
  // An unreadable file still binds an empty table, so classes that depend on PopupsSettings can be
  // made.
  container.BindInstance<PopupsSettings, PopupsSettings>(
      std::make_unique<PopupsSettings>(text ? PopupsSettings::FromJsonText(*text, path) : PopupsSettings{}));
}

}  // namespace bw
