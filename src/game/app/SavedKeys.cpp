/*
 * Holds the table of stored keys and answers two questions from it: which row a plain key belongs
 * to, and what the documentation page says. Both walk the same constant array from front to back,
 * so a new row is known to the lookup and appears in the page at once. The lookup takes a key
 * apart by its shape, while the page writes that shape as a pattern. Nothing here reads or writes
 * the store itself.
 */
#include "game/app/SavedKeys.h"

#include <array>
#include <cctype>

#include <fmt/format.h>

#include "game/store/PurchaseLedger.h"

namespace bw {

namespace {

using S = SavedKey::Shape;
using T = SavedKey::ValueType;
constexpr SavedKey::Store Plain = SavedKey::Store::Plain;
constexpr SavedKey::Store Protected = SavedKey::Store::Protected;
// DateTime and Json go in a row's last field; a row that leaves it out keeps Form::Any.
constexpr SavedKey::Form DateTime = SavedKey::Form::DateTime;
constexpr SavedKey::Form Json = SavedKey::Form::Json;

// Section titles of the page. Markdown starts a section where the title changes, so rows with one
// title must stand together; a stray row would open a second section under the same heading.
constexpr const char* Progress = "Level progress";
constexpr const char* Economy = "Economy";
constexpr const char* Purchases = "Purchases and offers";
constexpr const char* Returning = "Returning-player rewards and tasks";
constexpr const char* Settings = "Settings, reminders and analytics";

// Each row fills SavedKey's fields in the order they are declared, and the array's length is
// deduced from the rows. Find returns the first row that fits, so a new row must not accept the
// keys of an earlier one. One word can serve two shapes: the Fixed "Paddle" row takes "Paddle"
// alone, and the WordAndNumber row takes "Paddle3". A changed row changes the generated page too.
constexpr std::array Keys = {
    SavedKey{"CurrentLevel", S::Fixed, T::Int, Plain, "0 (played as level 1)", "level to play next", Progress},
    SavedKey{"LastLevel", S::Fixed, T::Int, Plain, "0", "highest level reached", Progress},
    SavedKey{"", S::Number, T::Int, Plain, "0",
             "that level's best result: 0 locked, 1 reached without stars, 2..4 = 1..3 stars", Progress},
    SavedKey{"TargetLevel", S::WordAndNumber, T::Int, Plain, "0", "move limit of that level as last read from its file",
             Progress},
    SavedKey{"CountFailed", S::Fixed, T::Int, Plain, "0", "losses in a row of the highest level reached", Progress},
    SavedKey{"newPlayer", S::Fixed, T::Int, Plain, "0", "1 once the new-player gifts were given", Progress},

    SavedKey{"Gold", S::Fixed, T::Int, Plain, "0", "the player's gold, never below 0", Economy},
    SavedKey{"Fireball", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned, 0..2147483647", Economy},
    SavedKey{"Paddle", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned (not \"Paddle<n>\")", Economy},
    SavedKey{"Moves", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned", Economy},
    SavedKey{"Bomb", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned", Economy},
    SavedKey{"Aim", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned", Economy},
    SavedKey{"Rocket", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned", Economy},
    SavedKey{"IronShield", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned", Economy},
    SavedKey{"MultiBalls", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned", Economy},
    SavedKey{"GhostBall", S::Fixed, T::Int, Plain, "0", "boosters of that kind owned", Economy},
    SavedKey{"BoosterTutorial", S::Fixed, T::Int, Plain, "0", "1 once the rocket tutorial has been done", Economy},
    SavedKey{"RandomBoosterFirstExperience", S::Fixed, T::Int, Plain, "0",
             "1 once the first random booster (always Fireball) was given", Economy},
    SavedKey{"PaddleSet", S::Fixed, T::Int, Plain, "0", "id of the paddle set in use", Economy},
    SavedKey{"TryingPaddleSet", S::Fixed, T::Int, Plain, "0", "0: no trial; else id + 1 of the set tried next level",
             Economy},
    SavedKey{"Paddle", S::WordAndNumber, T::Int, Plain, "0", "1 = that paddle set is owned", Economy},
    SavedKey{"Limit", S::Fixed, T::Int, Plain, "0", "1 = the extra-moves boost of the older boost panel is selected",
             Economy},

    SavedKey{"NoAds", S::Fixed, T::Int, Plain, "0", "non-zero: no banners or interstitials", Purchases},
    SavedKey{"bundle1", S::Fixed, T::Int, Plain, "0", "times that bundle was bought", Purchases},
    SavedKey{"bundle2", S::Fixed, T::Int, Plain, "0", "times that bundle was bought", Purchases},
    SavedKey{"bundle3", S::Fixed, T::Int, Plain, "0", "times that bundle was bought", Purchases},
    SavedKey{"bundle4", S::Fixed, T::Int, Plain, "0", "times that bundle was bought", Purchases},
    SavedKey{"StarterPack", S::Fixed, T::Int, Plain, "0", "1 hides the starter-pack button", Purchases},
    SavedKey{"OfferDataModel", S::Fixed, T::Text, Plain, "empty: index 0, 0 sessions, next offer available now",
             "special-offer rotation (JSON: OfferIndex, SessionsShownOffer, DateNextOfferAvailable)", Purchases, Json},
    SavedKey{"offer", S::WordAndNumber, T::Int, Plain, "0", "times that special offer was bought", Purchases},
    SavedKey{"OfferCheckout", S::Fixed, T::Text, Plain, "empty: none being bought",
             "the offers whose buy button was pressed, by product, as shown (JSON: product id to offer); "
             "an order of that product delivers it",
             Purchases, Json},
    SavedKey{"Purchase.", S::WordAndOrderId, T::Text, Plain, "empty: not seen",
             "the ledger's entry of a store order (JSON: productId, delivered, gold, boostersEach)", Purchases, Json},

    SavedKey{"bonusday", S::Fixed, T::Text, Plain, "empty: set to now",
             "date-time the next daily gift may be collected", Returning, DateTime},
    SavedKey{"GotBonus", S::Fixed, T::Int, Plain, "0", "index of the next day of the daily-bonus cycle", Returning},
    SavedKey{"TotalDaysBonus", S::Fixed, T::Int, Plain, "0", "daily gifts collected in all", Returning},
    SavedKey{"WelcomeBackDate", S::Fixed, T::Text, Plain, "empty: the first visit only sets it",
             "date-time from which the welcome-back gift is offered (a visit of the map + `Hours`)", Returning,
             DateTime},
    SavedKey{"welcomeBackCount", S::Fixed, T::Int, Plain, "0", "welcome-back gifts collected", Returning},
    SavedKey{"FreeGoldTime", S::Fixed, T::Text, Plain, "empty: a period starts now",
             "date-time the free-gold period ends", Returning, DateTime},
    SavedKey{"FreeGoldUsed", S::Fixed, T::Int, Plain, "0", "free-gold claims used in the current period", Returning},
    SavedKey{"FirstTimeFreeGold", S::Fixed, T::Int, Plain, "0", "1 after the first free-gold claim", Returning},
    SavedKey{"Tasks", S::Fixed, T::Text, Plain, "empty or unreadable: a new model",
             "task progress (JSON: TasksIndexes, TasksBalance)", Returning, Json},

    SavedKey{"SoundOn", S::Fixed, T::Int, Plain, "0", "1 = sound effects OFF (the name says the opposite)", Settings},
    SavedKey{"MusicOn", S::Fixed, T::Int, Plain, "0", "1 = music OFF (the name says the opposite)", Settings},
    SavedKey{"rateus", S::Fixed, T::Int, Plain, "0", "1 = the player chose to rate; no more prompts", Settings},
    SavedKey{"NotificationSchedule", S::Fixed, T::Text, Plain, "empty: no reminder pending",
             "reminders waiting to be shown (JSON: id, title, text, due date-time)", Settings, Json},
    SavedKey{"UDID", S::Fixed, T::Text, Protected, "created at the first start", "installation id (36-character GUID)",
             Settings},
    SavedKey{"session", S::Fixed, T::Int, Protected, "0", "analytics sessions started", Settings},
    SavedKey{"ShareUsageData", S::Fixed, T::Int, Plain, "1",
             "0 = the player turned \"Share usage data\" off: no analytics queued or sent", Settings},
    SavedKey{"ReducedMotion", S::Fixed, T::Int, Plain, "0", "1 = reduced motion: no board shake, fewer particles",
             Settings},
    SavedKey{"ColorBlindPalette", S::Fixed, T::Int, Plain, "0",
             "1 = the colour-blind-safe palette: brick hues apart for every colour vision, bold marks", Settings},
};

// True for a number written as std::to_string writes a non-negative int: no sign, space or leading
// zero. "0" and "12" pass, while "012" and "-3" do not. Ten characters are enough for 2147483647,
// the largest 32-bit int.
bool IsDecimalNumber(std::string_view s) {
  if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
  // The cast is needed because std::isdigit is undefined for a negative char, which a byte of
  // non-ASCII text is where char is signed.
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string_view TypeName(T type) {
  switch (type) {
    case T::Int:
      return "int";
    case T::Text:
      return "text";
    case T::Float:
      return "float";
  }
  return "?";
}

}  // namespace

// The span and the pointers from Find refer to the constant array above, so they stay valid for
// the whole run.
std::span<const SavedKey> SavedKey::All() { return Keys; }

// Tries the rows in order and returns the first whose shape fits, or null. Matching is
// case-sensitive: "offer3" fits the "offer" row, "Offer3" fits none.
const SavedKey* SavedKey::Find(std::string_view plainKey) {
  for (const SavedKey& k : Keys) {
    // Protected rows are passed over because the store holds them under another name, so asking
    // for "UDID" gives null although the table has it.
    if (k.Where != Store::Plain) continue;
    switch (k.KeyShape) {
      case Shape::Fixed:
        if (plainKey == k.Name) return &k;
        break;
      case Shape::WordAndNumber:
        // The length test comes first: it demands a character after the word and keeps substr
        // within the key. "TargetLevel12" leaves "12" and matches; "TargetLevel" and
        // "TargetLevel012" do not.
        if (plainKey.size() > k.Name.size() && plainKey.substr(0, k.Name.size()) == k.Name &&
            IsDecimalNumber(plainKey.substr(k.Name.size())))
          return &k;
        break;
      case Shape::Number:
        if (IsDecimalNumber(plainKey)) return &k;
        break;
      case Shape::WordAndOrderId:
        // The rest of the key is judged by the ledger's own rule, so the index needs no copy of
        // it. "Purchase.SBX.000001-3f9a2c7e" has "SBX.000001-3f9a2c7e" tested.
        if (plainKey.starts_with(k.Name) && PurchaseLedger::IsValidOrderId(plainKey.substr(k.Name.size()))) return &k;
        break;
    }
  }
  return nullptr;
}

// The placeholder stands for the variable part that Find accepts, so a new shape needs a case in
// both switches. "Paddle<n>" also keeps that row apart from the fixed "Paddle" in the page.
std::string SavedKey::Pattern() const {
  switch (KeyShape) {
    case Shape::Fixed:
      return std::string(Name);
    case Shape::WordAndNumber:
      return std::string(Name) + "<n>";
    case Shape::Number:
      return "<level>";
    case Shape::WordAndOrderId:
      return std::string(Name) + "<order id>";
  }
  return {};
}

// Builds the page in memory: a fixed introduction, then one table per group. Only the tables come
// from the rows. The introduction is plain text, so its list of values saved in one batch has to
// be edited here when a batch changes, and the page regenerated afterwards.
std::string SavedKey::Markdown() {
  std::string out =
      "# Saved data\n\n"
      "Everything the game keeps on the device lives in the player's key-value store\n"
      "(`player.db` in the save folder). There is no save file of the game's own. This page is\n"
      "generated from the index in `src/game/app/SavedKeys.cpp`; a test keeps them equal\n"
      "(regenerate with `BW_WRITE_SAVED_DATA_DOC=1 build/tests/game_tests --gtest_filter='SavedKeys*'`).\n\n"
      "- Integers are signed 32-bit. A missing integer reads as 0, a missing text as empty,\n"
      "  unless the table says otherwise.\n"
      "- `<n>` is a number in decimal without leading zeros; `<level>` is a level number alone;\n"
      "  `<order id>` is a store's order id (1 to 64 of `A-Z a-z 0-9 . _ -`).\n"
      "- Date-times are ISO-8601 texts with an offset, e.g. `2026-12-23T09:30:00+00:00`; one that\n"
      "  does not parse is logged and handled as its feature says.\n"
      "- Protected keys are stored encrypted under hashed names (see `ProtectedStore`).\n"
      "- Every value is on disk once it is set. Values that must change together are saved in one\n"
      "  batch (`KeyValueBatch`), kept all or not at all if the game is killed: a booster pack's\n"
      "  gold and boosters, a won level's result, next level, `CurrentLevel` and `LastLevel`, a\n"
      "  store order's goods, `NoAds`, bundle count and its ledger entry, a special offer's rewards\n"
      "  and paddle sets with its `offer<n>` count, `OfferDataModel`, `OfferCheckout` and its ledger\n"
      "  entry, a claimed task's gold with the `Tasks` progress that moves its slot on, and each gift\n"
      "  of the returning player with what guards it: a daily gift with `GotBonus`, `TotalDaysBonus`\n"
      "  and `bonusday`; a free-gold claim with `FreeGoldUsed` (and `FreeGoldTime` when it is the\n"
      "  period's last, `FirstTimeFreeGold` when it is the first); a welcome-back gift with\n"
      "  `welcomeBackCount` and `WelcomeBackDate`.\n"
      "- Store orders that are paid but not yet confirmed to the store wait in the sandbox store's\n"
      "  own folder (`sandbox-store/` in the save folder), as a phone's store keeps them on its server.\n";
  std::string_view group;
  for (const SavedKey& k : Keys) {
    // The first row differs from the empty starting group and so opens the first section; after
    // that a heading is written only where the group changes.
    if (k.Group != group) {
      group = k.Group;
      out += fmt::format("\n## {}\n\n| Key | Type | Store | Missing | Meaning |\n|---|---|---|---|---|\n", group);
    }
    // The backticks keep Markdown from taking "<n>" for an HTML tag. Missing and Meaning go in
    // unchanged, so they must not contain '|', which would start another column.
    out += fmt::format("| `{}` | {} | {} | {} | {} |\n", k.Pattern(), TypeName(k.Type),
                       k.Where == Store::Plain ? "plain" : "protected", k.Missing, k.Meaning);
  }
  return out;
}

}  // namespace bw
