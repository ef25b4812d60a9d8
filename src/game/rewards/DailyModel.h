#pragma once
// One day of the daily-bonus popup's page: a card with "Day N", the day's reward (its picture
// and amount, or the day's own gift picture when the table names one), and its state: collected
// (the card takes the collected colour, the reward steps back to 0.85 and a green tick shows),
// the day to collect (a golden rim) or one to come.
//
// Widgets: the card "DailyBonusDay<N>", its tick "DailyBonusDay<N>Collected".

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/IRenderer.h"
#include "game/economy/DailyBonusData.h"

namespace bw {

class Engine;
class GameObject;
class RewardsView;
class UiImage;
class UiRect;
class UiText;

class DailyModel final : public Component {
 public:
  static constexpr const char* CardArt = "art/ui/day_card.svg";
  static constexpr const char* TodayArt = "art/ui/day_card_today.svg";
  static constexpr const char* WideCardArt = "art/ui/day_card_wide.svg";
  static constexpr const char* WideTodayArt = "art/ui/day_card_wide_today.svg";

  // A card filling `rect` (reference units), wide for the last day of a page (a chest beside the reward).
  static DailyModel& Create(Engine& engine, UiRect& rect, bool wide);

  UiImage* _background = nullptr;
  UiText* _dayText = nullptr;
  GameObject* _usedBonus = nullptr;  // the "collected" tick
  GameObject* _reward = nullptr;     // what steps back when collected
  UiImage* _giftIcon = nullptr;      // the day's own gift picture (DailyBonusData.GiftIcon)
  RewardsView* _rewardsView = nullptr;
  Color _collectedColor{0.80f, 0.93f, 0.82f, 1.0f};
  bool _wide = false;
  DailyBonusData RewardData;

  // Keeps the reward, shows "Day <day>" and the reward, and names the card by the day.
  void Setup(const DailyBonusData& reward, int day);
  void SetUsed(bool used);
  void SetCurrent(bool current);  // the day to collect
  bool IsUsed() const { return _used; }
  bool IsCurrent() const { return _current; }
  int Day() const { return _day; }

 private:
  void ApplyLook();

  bool _used = false;
  bool _current = false;
  int _day = 0;
};

}  // namespace bw
