/*
 * Builds a store card once with the widgets for its five states, then changes what it shows by
 * switching holders on and off. Create makes the widgets and leaves the card locked; Setup copies
 * in a set's data, fills the texts, pictures and pips, and picks a state; SetAsTrying overrides
 * that state afterwards. They all go through ShowOnly, which keeps holders, card art and stage
 * dimming in step with _state. The card attaches no click handlers: its three buttons are public
 * for the code that uses it.
 */
#include "game/paddles/ItemView.h"

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

using namespace UiKit;

constexpr const char* CardArt = "art/store/paddle_card.svg";
constexpr const char* CardUsedArt = "art/store/paddle_card_used.svg";
constexpr const char* CardTryingArt = "art/store/paddle_card_trying.svg";
// The lower pip row starts at 340, its pips at 344, and they end at 380, which leaves 12 units
// above the holders. The holders are 200 high and end at 592, inside the 600-unit card.
constexpr float HoldersTop = 392.0f;  // below the stage and the pips
// A step of 42 with pips of 36 leaves gaps of 6. The fifth pip starts at 196 + 4 * 42 = 364 and
// ends at 400, within the card's 440.
constexpr float PipSize = 36.0f, PipStep = 42.0f;
constexpr float LockedStageAlpha = 0.55f;

// Holders share one rectangle, so their contents are drawn in the same place and ShowOnly must
// decide which are active.
UiRect& Holder(Engine& engine, const std::string& name, GameObject& card) {
  return AddRect(engine, name, card).PlaceFromTopLeft(0, HoldersTop, {ItemView::CardWidth, 200});
}

// "Speed" or "Size" and MaxPips slots at `top`, the lit pips over them.
std::vector<GameObject*> StatRow(Engine& engine, GameObject& card, const std::string& name, const char* label,
                                 float top) {
  UiRect& caption = AddRect(engine, name, card).PlaceFromTopLeft(36, top, {160, 44});
  AddOutlinedText(caption.Object(), label, 32, OutlineDark, TextAlign::Left);
  std::vector<GameObject*> pips;
  for (int k = 0; k < ItemView::MaxPips; ++k) {
    const float left = 196 + PipStep * static_cast<float>(k);
    UiRect& slot =
        AddRect(engine, name + "Slot" + std::to_string(k), card).PlaceFromTopLeft(left, top + 4, {PipSize, PipSize});
    AddImage(slot.Object(), "art/store/pip_off.svg", false);
    // The lit pip is a child that fills its slot, so switching it off uncovers the unlit picture.
    // Just the lit pips are returned, because the slots stay on.
    UiRect& pip = AddRect(engine, name + "Pip" + std::to_string(k), slot.Object()).Stretch();
    AddImage(pip.Object(), "art/store/pip_on.svg", false);
    pips.push_back(&pip.Object());
  }
  return pips;
}

UiText& Tag(Engine& engine, GameObject& holder, const std::string& name, const char* art, const char* words,
            Color outline, float top) {
  // The tag is centred in the 440-wide holder: 80 on the left, 280 for the tag, 80 on the right.
  UiRect& tag = AddRect(engine, name, holder).PlaceFromTopLeft(80, top, {280, 76});
  AddImage(tag.Object(), art, false);
  UiRect& text = AddRect(engine, name + "Text", tag.Object()).Stretch();
  text.SetPosition({0, 3});
  return AddOutlinedText(text.Object(), words, 38, outline);
}

// An icon at the left of a button's face and a label beside it (the button made without one).
UiText& IconAndLabel(Engine& engine, UiButton& button, const std::string& iconName, const char* icon, float iconSize,
                     const std::string& labelName, float fontSize, Color outline) {
  // The label below spans 0.18 to 1 of the button's height, and 0.59 is the middle of that span,
  // so icon and label line up.
  UiRect& iconRect = AddRect(engine, iconName, button.Object()).SetAnchor({0, 0.59f});
  iconRect.SetSize({iconSize, iconSize}).SetPosition({iconSize * 0.5f + 26, 0});
  AddImage(iconRect.Object(), icon, false).PreserveAspect = true;
  UiRect& label = AddRect(engine, labelName, button.Object()).SetAnchors({0, 0.18f}, {1, 1});
  // The label is narrowed to make room for the icon and then moved right by half the icon size
  // plus 10. For a 62-unit icon it is 122 narrower than the button and shifted by 41.
  label.SizeDelta = {-(iconSize + 60), 0};
  label.SetPosition({(iconSize + 20) * 0.5f, 0});
  // The label starts empty and is returned so the caller can fill it: Create writes "Try" at once,
  // while Setup writes the price later.
  return AddOutlinedText(label.Object(), "", fontSize, outline);
}

}  // namespace

// The id goes into the widget names, so cards need different ids for their widgets to be told
// apart by name.
ItemView& ItemView::Create(Engine& engine, GameObject& parent, int id) {
  const std::string n = std::to_string(id);
  const std::string name = "StorePaddleSet" + n;
  UiRect& card = AddRect(engine, name, parent).SetSize({CardWidth, CardHeight});
  auto& view = card.Object().AddComponent<ItemView>();
  view._cardImage = &AddImage(card.Object(), CardArt, false);

  UiRect& title = AddRect(engine, name + "Name", card.Object()).PlaceFromTopLeft(20, 24, {400, 64});
  view._itemName = &AddOutlinedText(title.Object(), "", 48);

  // The stage: the ball riding above its paddle, as in play.
  UiRect& stage = AddRect(engine, name + "Stage", card.Object()).PlaceFromTopLeft(0, 84, {CardWidth, 196});
  view._stage = &stage.Object().AddComponent<UiGroup>();
  UiRect& glow = AddRect(engine, name + "Glow", stage.Object()).PlaceFromTopLeft(110, 0, {220, 196});
  AddImage(glow.Object(), "art/ui/glow.svg", false).Alpha = 0.45f;
  UiRect& ball = AddRect(engine, name + "Ball", stage.Object()).PlaceFromTopLeft(177, 14, {86, 86});
  // The ball and paddle pictures start without art; Setup supplies it from the configuration.
  view._ballImage = &AddImage(ball.Object(), "", false);
  view._ballImage->PreserveAspect = true;
  UiRect& paddle = AddRect(engine, name + "Paddle", stage.Object()).PlaceFromTopLeft(50, 112, {340, 74});
  view._paddleImage = &AddImage(paddle.Object(), "", false);
  view._paddleImage->PreserveAspect = true;

  view._speedStats = StatRow(engine, card.Object(), name + "Speed", "Speed", 294);
  view._sizeStats = StatRow(engine, card.Object(), name + "Size", "Size", 340);

  // Used: the green tag.
  UiRect& used = Holder(engine, name + "UsedHolder", card.Object());
  Tag(engine, used.Object(), "PaddleUsed_" + n, "art/store/tag_green.svg", "In Use", GreenDark, 60);
  view._usedHolder = &used.Object();

  // Use: one green button.
  UiRect& use = Holder(engine, name + "UseHolder", card.Object());
  view.UseButton = &AddButton(engine, "PaddleUse_" + n, use.Object(), "green", "Use", 70, 44, 300);
  view._useHolder = &use.Object();

  // Buy: the gold price on a green button; Try: a video for one level, below it.
  UiRect& buy = Holder(engine, name + "BuyHolder", card.Object());
  view.BuyButton = &AddButton(engine, "PaddleBuy_" + n, buy.Object(), "green", "", 80, 6, 280);
  view._buyPriceText = &IconAndLabel(engine, *view.BuyButton, "PaddleCoin_" + n, "art/ui/icon_coin.svg", 62,
                                     "PaddlePrice_" + n, 42, GreenDark);
  view._buyHolder = &buy.Object();

  // Try has its own holder over the same area as Buy. Its button sits at 108 against 6 for the
  // price button, so the two can be shown together.
  UiRect& tryHolder = Holder(engine, name + "TryHolder", card.Object());
  view.TryButton = &AddButton(engine, "PaddleTry_" + n, tryHolder.Object(), "blue", "", 110, 108, 220);
  IconAndLabel(engine, *view.TryButton, "PaddleTryIcon_" + n, "art/ui/icon_video.svg", 54, "PaddleTryText_" + n, 36,
               BlueDark)
      .Text = "Try";
  view._tryHolder = &tryHolder.Object();

  // Trying: the blue tag and when.
  UiRect& trying = Holder(engine, name + "TryingHolder", card.Object());
  Tag(engine, trying.Object(), "PaddleTrying_" + n, "art/store/tag_blue.svg", "On Trial", BlueDark, 34);
  UiRect& when = AddRect(engine, "PaddleTryingWhen_" + n, trying.Object()).PlaceFromTopLeft(20, 118, {400, 50});
  AddOutlinedText(when.Object(), "in your next level", 32);
  view._tryingHolder = &trying.Object();

  // Locked: a padlock and what opens it.
  UiRect& locked = Holder(engine, name + "LockedHolder", card.Object());
  UiRect& lock = AddRect(engine, name + "Lock", locked.Object()).PlaceFromTopLeft(185, 8, {70, 70});
  AddImage(lock.Object(), "art/ui/icon_lock.svg", false).PreserveAspect = true;
  UiRect& unlock = AddRect(engine, "PaddleUnlock_" + n, locked.Object()).PlaceFromTopLeft(30, 84, {380, 100});
  view._descriptionUnlockText = &AddOutlinedText(unlock.Object(), "", 38);
  view._descriptionUnlockText->Wrap = true;
  view._lockedHolder = &locked.Object();

  // Setting the id now lets Id() answer before Setup, which later replaces the whole record, id
  // included.
  view._paddleSetData.Id = id;
  // This first call also switches off the other holders, which were built active on top of each
  // other.
  view.ShowOnly(State::Locked);
  return view;
}

// May be called again on the same card, since it rewrites each text, picture and pip it uses. The
// order of checks matters: used wins over usable, and the unlock type counts just when both are
// false.
void ItemView::Setup(const PaddleConfiguration& configuration, const PaddleSetData& data, bool used, bool usable) {
  _configuration = configuration;
  _paddleSetData = data;
  _itemName->Text = configuration.SetName;
  _paddleImage->Image = configuration.PaddleSprite;
  _ballImage->Image = configuration.BallSprite;
  // Cleared first so that a card set up again does not keep the unlock text of its earlier data.
  _descriptionUnlockText->Text.clear();
  for (int k = 0; k < MaxPips; ++k) {
    // Pip k is lit when k is below the stat: a speed of 3 lights pips 0, 1 and 2. Values above 5
    // light the whole row, and 0 or less lights none.
    _speedStats[k]->SetActive(k < configuration.Speed);
    _sizeStats[k]->SetActive(k < configuration.Size);
  }

  if (used) {
    ShowOnly(State::Used);
    return;
  }
  if (usable) {
    ShowOnly(State::Use);
    return;
  }
  // The meaning of Value depends on the type: a gold price, a number of videos or a level number.
  // Gold returns early because it has a state of its own; the other types leave the switch and end
  // as Locked.
  switch (data.UnlockType) {
    case PaddleSetUnlockType::Gold:
      _buyPriceText->Text = FormatN0(data.Value);
      ShowOnly(State::Buy);
      return;
    case PaddleSetUnlockType::Purchase:
      _descriptionUnlockText->Text = "Any Purchase";
      break;
    case PaddleSetUnlockType::RewardedVideo:
      _descriptionUnlockText->Text = "Watch Videos " + std::to_string(data.Value);
      break;
    case PaddleSetUnlockType::Level:
      _descriptionUnlockText->Text = "Unlock At Level " + std::to_string(data.Value);
      break;
    case PaddleSetUnlockType::Free:
      break;  // always usable: handled above
  }
  ShowOnly(State::Locked);
}

// Call this after Setup, which never chooses Trying itself and would replace it with another
// state. The name, pictures and pips from Setup stay as they are.
void ItemView::SetAsTrying() { ShowOnly(State::Trying); }

void ItemView::ShowOnly(State state) {
  _state = state;
  // Holders are reached through Ref and skipped when gone; the card image and the stage are used
  // directly and must exist.
  if (GameObject* o = _usedHolder.Get()) o->SetActive(state == State::Used);
  if (GameObject* o = _useHolder.Get()) o->SetActive(state == State::Use);
  if (GameObject* o = _buyHolder.Get()) o->SetActive(state == State::Buy);
  // Buy is the one state with two holders: the price and the trial button appear together.
  if (GameObject* o = _tryHolder.Get()) o->SetActive(state == State::Buy);
  if (GameObject* o = _tryingHolder.Get()) o->SetActive(state == State::Trying);
  if (GameObject* o = _lockedHolder.Get()) o->SetActive(state == State::Locked);
  // Used and Trying have their own card art; the other three states share the plain one.
  _cardImage->Image = state == State::Used ? CardUsedArt : state == State::Trying ? CardTryingArt : CardArt;
  _stage->Alpha = state == State::Locked ? LockedStageAlpha : 1.0f;
}

void ItemView::PlayAnimation() {
  // A running bounce is stopped and the scale put back to 1 first. Otherwise a replay in
  // mid-bounce would start from a scale such as 1.04 and swing back to that, leaving the card too
  // large.
  _bounce.Kill();
  Object().SetLocalScale(1.0f);
  // Two yoyo loops are one trip up to 1.06 and one back, 0.12 s each, so the bounce lasts 0.24 s
  // and ends at normal size.
  _bounce = Tweens::Scale(Object(), 1.06f, 0.12f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
}

void ItemView::OnEnable() {
  // A tap meant for the tab that just showed the card must not start a video.
  if (!TryButton) return;
  // TryButton is null until Create has made it, hence the check above: an enable before then has
  // nothing to hold back. Afterwards each enable blocks the button and schedules its release 0.6 s
  // later.
  TryButton->Interactable = false;
  Invoke("TryReady", TryDelaySeconds, [this] { TryButton->Interactable = true; });
}

}  // namespace bw
