#pragma once
// The welcome-back popup (kind WelcomeBack), opened only by the map's welcome-back check: the
// bundle of the gift, one slot per reward kind it gives (gold, fireball, moves, paddle, with
// their amounts), and the collect button that pays it (WelcomeBackGift::Collect) and closes.
// Closing without collecting pays nothing and counts nothing.
//
// Widgets: "WelcomeBackCollect", "WelcomeBackClose", the slots "WelcomeBackGold",
// "WelcomeBackFireball", "WelcomeBackMoves", "WelcomeBackPaddle" (each with "...Amount").

#include <map>
#include <memory>
#include <vector>

#include "engine/Container.h"
#include "game/economy/RewardData.h"
#include "game/popups/Popup.h"

namespace bw {

class IBoosterSystem;
class IGoldSystem;
class IKeyValueStore;
class ItemReward;
class PopupTemplates;
class UiButton;
class WelcomeBackEconomy;
class WelcomeBackGift;

class WelcomeBackPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/WelcomeBack";
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IKeyValueStore, IGoldSystem, IBoosterSystem, WelcomeBackEconomy>;
  WelcomeBackPopup(IKeyValueStore& store, IGoldSystem& goldSystem, IBoosterSystem& boosterSystem,
                   WelcomeBackEconomy& economy);
  ~WelcomeBackPopup() override;

  UiButton* _collectButton = nullptr;
  UiButton* _closeButton = nullptr;
  ItemReward* _gold = nullptr;
  ItemReward* _fireball = nullptr;
  ItemReward* _moves = nullptr;
  ItemReward* _paddle = nullptr;
  GameObject* _slots = nullptr;  // the row the shown lines are centred in

  // The bundle shown (and paid on collect): a line for each of gold, fireball, moves and paddle.
  void Setup(const std::vector<RewardData>& rewards);
  void Collect();
  bool IsCollected() const { return _collected; }

 protected:
  void OnStart() override;

 private:
  ItemReward* LineOf(RewardType type) const;

  IKeyValueStore& _store;
  IGoldSystem& _goldSystem;
  IBoosterSystem& _boosterSystem;
  WelcomeBackEconomy& _economy;
  std::unique_ptr<WelcomeBackGift> _gift;
  std::vector<RewardData> _rewards;
  bool _collected = false;
};

}  // namespace bw
