/*
 * Builds the gift's panel once as a template, fills it with a bundle and turns the player's choice
 * into a payment or a refusal. Register creates the widgets with every reward line hidden and
 * stores pointers to them in the popup. Setup must follow before the popup can pay: it makes the
 * gift object, keeps the bundle and lays out the lines in use. Each way out ends in Close, where
 * the onClose handler looks at _collected to tell a paid gift from a declined one.
 */
#include "game/rewards/WelcomeBackPopup.h"

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/economy/WelcomeBackEconomy.h"
#include "game/level/EnumNames.h"
#include "game/live/AnalyticsManager.h"
#include "game/outcome/ItemReward.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/rewards/WelcomeBackGift.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

constexpr Vec2 PanelSize{880, 910};
// Four slots and their gaps take 4 * 190 + 3 * 16 = 808 of the panel's 880 units; a fifth would
// need 1014 and not fit.
constexpr float SlotWidth = 190.0f, SlotHeight = 250.0f, SlotGap = 16.0f, SlotsTop = 360.0f;
// The kinds Setup hides before it shows a new bundle; each needs a case in LineOf, or its line
// would stay as it was.
constexpr RewardType LineKinds[] = {RewardType::Gold, RewardType::Fireball, RewardType::Moves, RewardType::Paddle};

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

// One reward line: the kind's picture on a cream slot, its amount below.
ItemReward& AddLine(Engine& engine, GameObject& row, RewardType kind) {
  const std::string name = "WelcomeBack" + std::string(EnumName(kind));
  UiRect& slot = UiKit::AddRect(engine, name, row).PlaceFromTopLeft(0, 0, {SlotWidth, SlotHeight});
  UiRect& plate = UiKit::AddRect(engine, name + "Slot", slot.Object()).PlaceFromTopLeft(0, 0, {SlotWidth, SlotWidth});
  UiKit::AddImage(plate.Object(), "art/ui/booster_slot.svg", false);
  UiRect& picture = UiKit::AddRect(engine, name + "Picture", plate.Object()).Stretch(26);
  UiKit::AddImage(picture.Object(), ItemReward::ArtOf(kind), false).PreserveAspect = true;
  // The amount's box is 40 wider than the slot and starts 20 to its left, so it runs from -20 to
  // 210 and stays centred under the 190 wide plate while giving long numbers more room.
  UiRect& amount =
      UiKit::AddRect(engine, name + "Amount", slot.Object()).PlaceFromTopLeft(-20, SlotWidth, {SlotWidth + 40, 64});
  auto& item = slot.Object().AddComponent<ItemReward>();
  item._amountText = &UiKit::AddOutlinedText(amount.Object(), "", 52);
  if (kind == RewardType::Gold) item._amountText->Color = UiKit::GoldLight;
  // Lines start hidden; Setup switches on the ones its bundle needs.
  slot.Object().SetActive(false);
  return item;
}

}  // namespace

WelcomeBackPopup::WelcomeBackPopup(IKeyValueStore& store, IGoldSystem& goldSystem, IBoosterSystem& boosterSystem,
                                   WelcomeBackEconomy& economy)
    : _store(store), _goldSystem(goldSystem), _boosterSystem(boosterSystem), _economy(economy) {}

// Defined here, where WelcomeBackGift is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
WelcomeBackPopup::~WelcomeBackPopup() = default;

void WelcomeBackPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "WelcomeBack", PanelSize, "Welcome Back!", /*withClose=*/true);
    GameObject& panel = *f.Panel;

    UiRect& greeting = UiKit::AddRect(engine, "WelcomeBackGreeting", panel).PlaceFromTopLeft(70, 140, {740, 150});
    UiText& text =
        UiKit::AddText(greeting.Object(), "We missed you! Here is a gift to get you going.", 46, UiKit::TextDark);
    text.Wrap = true;

    UiRect& glow = UiKit::AddRect(engine, "WelcomeBackGlow", panel).PlaceFromTopLeft(90, 240, {700, 460});
    UiKit::AddImage(glow.Object(), "art/ui/glow.svg", false).Alpha = 0.75f;
    Tweens::Scale(glow.Object(), 1.06f, 1.3f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);

    UiRect& row =
        UiKit::AddRect(engine, "WelcomeBackRewards", panel).PlaceFromTopLeft(0, SlotsTop, {PanelSize.x, SlotHeight});
    // OnStart subscribes to the buttons through these pointers, so they have to be set before it
    // runs.
    auto& popup = f.Root->AddInjectedComponent<WelcomeBackPopup>(b.Services);
    popup._slots = &row.Object();
    popup._gold = &AddLine(engine, row.Object(), RewardType::Gold);
    popup._fireball = &AddLine(engine, row.Object(), RewardType::Fireball);
    popup._moves = &AddLine(engine, row.Object(), RewardType::Moves);
    popup._paddle = &AddLine(engine, row.Object(), RewardType::Paddle);

    constexpr float collectWidth = 480.0f;
    popup._collectButton = &UiKit::AddButton(engine, "WelcomeBackCollect", panel, "green", "COLLECT",
                                             (PanelSize.x - collectWidth) * 0.5f, 680, collectWidth);
    popup._closeButton = f.CloseButton;
    // Going back only closes; the refusal itself is recorded by the onClose handler added in
    // OnStart.
    f.OnBack([&popup] {
      Click(popup.GetEngine());
      popup.Close();
    });
    return popup;
  });
}

void WelcomeBackPopup::OnStart() {
  if (_collectButton) _subscriptions += _collectButton->OnClick.Subscribe([this](const UiClick&) { Collect(); });
  if (_closeButton)
    _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) {
      Click(GetEngine());
      Close();
    });
  // Closed in any way but Collect (the close button, the back key): the visit is noted, nothing
  // is paid or counted.
  onClose.push_back([this] {
    // After a payment the visit has already been noted by the gift's Collect, so Decline is
    // skipped. Without a Setup there is no gift to decline.
    if (!_collected && _gift) _gift->Decline();
  });
  Popup::OnStart();
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayReward();
}

// Maps a reward kind to its line; null stands for a kind this popup has no line for, and Setup
// skips it.
ItemReward* WelcomeBackPopup::LineOf(RewardType type) const {
  switch (type) {
    case RewardType::Gold:
      return _gold;
    case RewardType::Fireball:
      return _fireball;
    case RewardType::Moves:
      return _moves;
    case RewardType::Paddle:
      return _paddle;
    default:
      return nullptr;
  }
}

void WelcomeBackPopup::Setup(const std::vector<RewardData>& rewards) {
  // Made here rather than in the constructor because it needs the engine's device clock.
  _gift = std::make_unique<WelcomeBackGift>(_store, GetEngine().DeviceClock(), _economy);
  for (RewardType kind : LineKinds)
    if (ItemReward* line = LineOf(kind)) line->Object().SetActive(false);
  // The whole list is kept, even kinds without a line; the gift's Collect filters them out again
  // when it pays.
  _rewards = rewards;
  std::vector<ItemReward*> shown;
  for (const RewardData& reward : rewards) {
    ItemReward* line = LineOf(reward.RewardType);
    if (!line) continue;  // not a welcome-back kind: neither shown nor paid
    line->Object().SetActive(true);
    line->Setup(FormatN0(reward.Amount));
    shown.push_back(line);
  }
  // The shown lines side by side, centred in the row.
  const float width =
      static_cast<float>(shown.size()) * SlotWidth + static_cast<float>(shown.empty() ? 0 : shown.size() - 1) * SlotGap;
  // Three lines take 3 * 190 + 2 * 16 = 602, so they start at (880 - 602) / 2 = 139, then 345 and
  // 551. The empty check in the width keeps the unsigned size() - 1 from wrapping around.
  float left = (PanelSize.x - width) * 0.5f;
  for (ItemReward* line : shown) {
    line->Object().GetComponent<UiRect>()->PlaceFromTopLeft(left, 0, {SlotWidth, SlotHeight});
    left += SlotWidth + SlotGap;
  }
}

void WelcomeBackPopup::Collect() {
  // A second press, a press during closing or one before Setup must not pay.
  if (_collected || IsClosing() || !_gift) return;
  int counter = 0;
  // When the save fails the popup stays open with _collected still false: the button can be
  // pressed again, and closing still counts as a refusal.
  if (!_gift->Collect(_rewards, _goldSystem, _boosterSystem, &counter)) return;
  // Set before Close, as the onClose handler reads it.
  _collected = true;
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayGold();
  Close();
  // The number sent is the count before this gift, so the first gift reports 0.
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendWelcomeBackPopup(counter);
}

}  // namespace bw
