#pragma once
// Sells one pack of a pre-level booster (fireball, paddle or moves) for gold: the booster's
// picture, the pack size, the price and Buy. With too little gold nothing is charged and the
// gold store is asked for; the player may then buy again.

#include <map>
#include <string>

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "game/level/GameEnums.h"
#include "game/popups/Popup.h"

namespace bw {

class GameObject;
class IBoosterSystem;
class IGameEconomyService;
class IGoldSystem;
class IPopupService;
class PopupTemplates;
class UiButton;
class UiText;

class BoostersPurchasePopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/BoostersPurchase";
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IBoosterSystem, IGoldSystem, IGameEconomyService, IPopupService>;
  BoostersPurchasePopup(IBoosterSystem& boosterSystem, IGoldSystem& goldSystem, IGameEconomyService& gameEconomyService,
                        IPopupService& popupService);

  bw::BoosterType BoosterType = bw::BoosterType::Fireball;  // the kind on sale
  bool IsPurchased = false;                                 // a pack was bought while the popup was open

  // Shows the kind's picture, name, pack size and price ("N0").
  void Setup(bw::BoosterType boosterType);
  void Buy();

  const std::string& PriceText() const;
  bool ShowsPicture(bw::BoosterType type) const;

  UiButton* _buyButton = nullptr;
  UiButton* _closeButton = nullptr;
  UiText* _priceText = nullptr;
  UiText* _amountText = nullptr;
  UiText* _nameText = nullptr;
  UiText* _descriptionText = nullptr;
  Ref<GameObject> _fireball, _paddle, _moves;

 protected:
  void OnStart() override;

 private:
  IBoosterSystem& _boosterSystem;
  IGoldSystem& _goldSystem;
  IGameEconomyService& _gameEconomyService;
  IPopupService& _popupService;
  std::map<bw::BoosterType, Ref<GameObject>> _boosters;  // the pictures by kind, made by the template
};

}  // namespace bw
