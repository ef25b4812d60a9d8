/*
 * Register stores a builder that assembles the panel and hands its widgets to the popup component;
 * Setup then fills those widgets for one booster kind. OnStart connects the buttons, and Buy
 * either pays and closes or opens the gold store over a hidden but still living popup. The chosen
 * kind stays in BoosterType between Setup and Buy, so Setup has to run before a click for the
 * right pack to be sold. IsPurchased carries the outcome to whoever listens on onClose.
 */
#include "game/boosters/BoostersPurchasePopup.h"
#include "game/live/AnalyticsManager.h"

#include <cctype>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/EnumNames.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/store/InAppPurchasePopup.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

// PriceText returns a reference, so its fallback needs an object that outlives the call; a
// temporary string would dangle.
const std::string kEmpty;

struct SaleInfo {
  BoosterType Type;
  const char* Title;
  const char* Description;
};
// Register makes one picture for each row here, and Setup takes its title and description from the
// matching row. A further kind also needs an entry in the popup's _boosters map, or its picture is
// never switched.
constexpr SaleInfo kOnSale[] = {
    {BoosterType::Fireball, "Fireball", "The ball burns straight through bricks."},
    {BoosterType::Paddle, "Wide Paddle", "Start the level with a wider paddle."},
    {BoosterType::Moves, "Extra Moves", "Start the level with more moves."},
};

// Returns null for a kind without a row, which Setup must handle. The pointer goes into a constant
// table, so it stays valid for the whole run.
const SaleInfo* InfoOf(BoosterType type) {
  for (const SaleInfo& info : kOnSale)
    if (info.Type == type) return &info;
  return nullptr;
}

std::string BoosterArt(BoosterType type) {
  std::string name(EnumName(type));
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold. A kind named "Fireball" gives "art/boosters/fireball.svg".
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "art/boosters/" + name + ".svg";
}

}  // namespace

BoostersPurchasePopup::BoostersPurchasePopup(IBoosterSystem& boosterSystem, IGoldSystem& goldSystem,
                                             IGameEconomyService& gameEconomyService, IPopupService& popupService)
    : _boosterSystem(boosterSystem),
      _goldSystem(goldSystem),
      _gameEconomyService(gameEconomyService),
      _popupService(popupService) {}

void BoostersPurchasePopup::Register(PopupTemplates& templates) {
  // The builder captures nothing and takes the engine, services and parent from b, so it can be
  // run again for a later popup.
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    const Vec2 size{860, 880};
    PopupFrame f = PopupFrame::Create(b, "BoostersPurchase", size, "Fireball", /*withClose=*/true);
    GameObject& panel = *f.Panel;

    // The booster on its slot with a soft glow behind, the pack size on its corner.
    UiRect& glow = UiKit::AddRect(engine, "BoostersPurchaseGlow", panel).PlaceFromTopLeft(230, 130, {400, 400});
    UiKit::AddImage(glow.Object(), "art/ui/glow.svg", false).Alpha = 0.9f;
    UiRect& slot = UiKit::AddRect(engine, "BoostersPurchaseSlot", panel).PlaceFromTopLeft(280, 180, {300, 300});
    UiKit::AddImage(slot.Object(), "art/ui/booster_slot.svg", false);
    // The type is written bw::BoosterType because inside this class the plain name means the data
    // member.
    std::map<bw::BoosterType, GameObject*> pictures;
    // The pictures all lie on top of each other in the slot, each inset by 48. Setup later leaves
    // just the matching one active.
    for (const SaleInfo& info : kOnSale) {
      UiRect& picture = UiKit::AddRect(engine, "BoostersPurchase" + std::string(EnumName(info.Type)), slot.Object());
      picture.Stretch(48);
      UiKit::AddImage(picture.Object(), BoosterArt(info.Type), false).PreserveAspect = true;
      pictures[info.Type] = &picture.Object();
    }
    // "x3" here and the "0" price below are only placeholders until Setup writes the real values.
    UiRect& amountRect = UiKit::AddRect(engine, "BoostersPurchaseAmount", slot.Object()).SetAnchor({1, 0});
    amountRect.SetSize({170, 90}).SetPosition({-30, 30});
    UiText& amount = UiKit::AddOutlinedText(amountRect.Object(), "x3", 72, UiKit::OutlineDark);

    UiRect& body = UiKit::AddRect(engine, "BoostersPurchaseText", panel).PlaceFromTopLeft(70, 520, {720, 110});
    UiText& description = UiKit::AddText(body.Object(), "", 40, UiKit::TextDark);
    description.Bold = false;
    description.Wrap = true;

    // Buy shows the price: a coin and the amount on the green button.
    UiButton& buy = UiKit::AddButton(engine, "BoostersPurchaseBuy", panel, "green", "", 230, 660, 400);
    UiRect& coin = UiKit::AddRect(engine, "BoostersPurchaseCoin", buy.Object()).SetAnchor({0.5f, 0.59f});
    coin.SetSize({78, 78}).SetPosition({-62, 0});
    UiKit::AddImage(coin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
    // The price is left aligned from the button's middle while the coin sits left of it, so a
    // longer number grows away from the coin.
    UiRect& priceRect = UiKit::AddRect(engine, "BoostersPurchasePrice", buy.Object());
    priceRect.SetAnchors({0.5f, 0.18f}, {1, 1}).SizeDelta = {-30, 0};
    priceRect.SetPosition({-15, 0});
    UiText& price = UiKit::AddOutlinedText(priceRect.Object(), "0", 54, UiKit::GreenDark, TextAlign::Left);

    // The fields are filled right after the component is added; OnStart uses _buyButton without a
    // null check, so it must be set by then.
    auto& popup = f.Root->AddInjectedComponent<BoostersPurchasePopup>(b.Services);
    popup._buyButton = &buy;
    popup._closeButton = f.CloseButton;
    popup._priceText = &price;
    popup._amountText = &amount;
    popup._nameText = f.Title;
    popup._descriptionText = &description;
    popup._fireball = pictures[bw::BoosterType::Fireball];
    popup._paddle = pictures[bw::BoosterType::Paddle];
    popup._moves = pictures[bw::BoosterType::Moves];
    popup._boosters = {{bw::BoosterType::Fireball, popup._fireball},
                       {bw::BoosterType::Moves, popup._moves},
                       {bw::BoosterType::Paddle, popup._paddle}};
    f.OnBack([&popup] { popup.Close(); });
    return popup;
  });
}

// Call this once the template has built the popup. Text fields that are null are skipped, but the
// kind is stored in every case, and Buy charges for that stored kind.
void BoostersPurchasePopup::Setup(bw::BoosterType boosterType) {
  BoosterType = boosterType;
  if (_priceText) _priceText->Text = FormatN0(_boosterSystem.GetPriceBooster(boosterType));
  if (_amountText) _amountText->Text = "x" + FormatN0(_boosterSystem.GetPurchaseAmount(boosterType));
  // Switching every picture, not just the new one, lets a repeated Setup with another kind hide
  // the earlier picture. A picture already destroyed gives null and is passed over.
  for (auto& [type, picture] : _boosters)
    if (GameObject* o = picture.Get()) o->SetActive(type == boosterType);
  // A kind without a row is logged and still shown, with its enum name as title and an empty
  // description.
  const SaleInfo* info = InfoOf(boosterType);
  if (!info) Log::Error("Booster {} is not sold in the purchase popup", EnumName(boosterType));
  if (_nameText) _nameText->Text = info ? info->Title : std::string(EnumName(boosterType));
  if (_descriptionText) _descriptionText->Text = info ? info->Description : "";
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendOpenBoosterPurchasePopup(boosterType);
}

void BoostersPurchasePopup::OnStart() {
  Popup::OnStart();
  _subscriptions += _buyButton->OnClick.Subscribe([this](const UiClick&) { Buy(); });
  if (_closeButton) {
    _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) {
      if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
      Close();
    });
  }
}

void BoostersPurchasePopup::Buy() {
  // A second tap while the popup is closing would otherwise charge for another pack.
  if (IsClosing()) return;
  // Read before buying so that the analytics event reports the price as it stood at the purchase.
  const int price = _boosterSystem.GetPriceBooster(BoosterType);
  if (_boosterSystem.BuyBooster(BoosterType, _goldSystem)) {
    // Must be set before Close, because BuyBoostersBar reads it in its onClose handler to decide
    // whether to choose the booster.
    IsPurchased = true;
    if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayBuyBoost();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendBoosterPurchase(BoosterType, price);
    Close();
    return;
  }
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  // Too little gold: the gold tab of the store, this popup stepping aside until the store closes;
  // the player may then buy again.
  Ref<BoostersPurchasePopup> self = this;
  // The callbacks hold a Ref instead of this, since the popup may be destroyed before the store
  // opens or closes. Playing the hide clip does not close the popup, so its onClose handlers do
  // not take this for the end of the purchase.
  _popupService.OpenPopup<InAppPurchasePopup>(PopupType::InAppPurchase, [self](InAppPurchasePopup& store) {
    if (BoostersPurchasePopup* popup = self.Get()) popup->PlayClip(PopupFrame::HideClip);
    store.Setup("BoostersPurchase", StoreType::Gold);
    store.onClose.push_back([self] {
      // A popup that began closing in the meantime must not be brought back by the show clip.
      if (BoostersPurchasePopup* popup = self.Get(); popup && !popup->IsClosing())
        popup->PlayClip(PopupFrame::ShowClip);
    });
  });
}

const std::string& BoostersPurchasePopup::PriceText() const { return _priceText ? _priceText->Text : kEmpty; }

// False for a kind without a picture, for a destroyed picture and for one Setup switched off.
bool BoostersPurchasePopup::ShowsPicture(bw::BoosterType type) const {
  auto it = _boosters.find(type);
  const GameObject* o = it == _boosters.end() ? nullptr : it->second.Get();
  return o && o->ActiveSelf();
}

}  // namespace bw
