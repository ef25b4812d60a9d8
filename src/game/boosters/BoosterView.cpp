/*
 * Builds a booster button and switches the three marks in its corner. The count, plus and check
 * marks are separate objects at the same spot, and Choose activates exactly one of them from the
 * chosen flag and the stored amount. Setup stores the amount first and then calls Choose, so a
 * later Choose can bring back the right mark without being given the amount again. Clicks are only
 * passed on through OnClick; the view does not change its own state on a click.
 */
#include "game/boosters/BoosterView.h"

#include <cctype>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/level/EnumNames.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

// AmountText returns a reference, so the empty case needs a string that outlives the call.
const std::string kEmpty;

std::string BoosterArt(BoosterType type) {
  std::string name(EnumName(type));
  // The file name is the enum name in lower case: a name of "Bomb" gives "art/boosters/bomb.svg".
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "art/boosters/" + name + ".svg";
}

bool Shown(const Ref<GameObject>& holder) {
  const GameObject* o = holder.Get();
  return o && o->ActiveSelf();
}

}  // namespace

BoosterView& BoosterView::Create(Engine& engine, GameObject& parent, bw::BoosterType boosterType, Vec2 anchor,
                                 Vec2 position, float size) {
  const std::string name = "BoosterView" + std::string(EnumName(boosterType));
  UiRect& rect = UiKit::AddRect(engine, name, parent).SetAnchor(anchor).SetSize({size, size});
  rect.SetPosition(position);
  GameObject& object = rect.Object();
  UiKit::AddImage(object, "art/ui/booster_slot.svg", true);
  auto& button = object.AddComponent<UiButton>();
  button.PressedScale = 0.92f;
  auto& view = object.AddComponent<BoosterView>(boosterType);
  view._button = &button;

  UiRect& icon = UiKit::AddRect(engine, name + "Icon", object).Stretch(size * 0.17f);
  icon.SetPosition({0, size * 0.02f});
  UiKit::AddImage(icon.Object(), BoosterArt(boosterType), false).PreserveAspect = true;

  // The marks sit on the slot's lower-right corner, half outside it.
  const float badge = size * 0.4f;
  const Vec2 corner{1.0f, 0.0f};
  // Moves the mark from the corner toward the slot's middle by 18% of its size. For a slot of 150
  // the badge is 60 and the offset is (-10.8, 10.8).
  const Vec2 offset{-badge * 0.18f, badge * 0.18f};

  UiRect& count = UiKit::AddRect(engine, name + "Count", object).SetAnchor(corner).SetSize({badge, badge});
  count.SetPosition(offset);
  UiKit::AddImage(count.Object(), "art/ui/badge_round.svg", false).PreserveAspect = true;
  UiRect& countText = UiKit::AddRect(engine, name + "CountText", count.Object()).Stretch();
  countText.SetPosition({0, badge * 0.03f});
  view._amount = &UiKit::AddOutlinedText(countText.Object(), "0", badge * 0.48f);
  view._amountHolder = &count.Object();

  UiRect& plus = UiKit::AddRect(engine, name + "Plus", object).SetAnchor(corner).SetSize({badge, badge});
  plus.SetPosition(offset);
  UiKit::AddImage(plus.Object(), "art/ui/icon_plus.svg", false).PreserveAspect = true;
  view._plusHolder = &plus.Object();

  UiRect& chosen = UiKit::AddRect(engine, name + "Chosen", object).SetAnchor(corner).SetSize({badge, badge});
  chosen.SetPosition(offset);
  UiKit::AddImage(chosen.Object(), "art/ui/icon_check.svg", false).PreserveAspect = true;
  view._chosen = &chosen.Object();

  view._clickSubscription = button.OnClick.Subscribe([&view](const UiClick&) { view.OnClick.OnNext(&view); });
  // Comes after the mark holders are set, because Choose skips empty ones. The new view starts
  // with the plus sign.
  view.Setup(0, false);
  return view;
}

void BoosterView::Setup(int amount, bool isActive) {
  _amountBooster = amount;
  if (_amount) _amount->Text = FormatN0(amount);
  Choose(isActive);
}

void BoosterView::Choose(bool isChosen) {
  IsSelected = isChosen;
  if (GameObject* o = _chosen.Get()) o->SetActive(isChosen);
  // The two amount tests are opposites, so an unchosen booster shows either the count or the plus,
  // never both; a negative amount shows the plus.
  if (GameObject* o = _amountHolder.Get()) o->SetActive(!isChosen && _amountBooster > 0);
  if (GameObject* o = _plusHolder.Get()) o->SetActive(!isChosen && _amountBooster <= 0);
}

const std::string& BoosterView::AmountText() const { return _amount ? _amount->Text : kEmpty; }
bool BoosterView::ShowsCount() const { return Shown(_amountHolder); }
bool BoosterView::ShowsPlus() const { return Shown(_plusHolder); }
bool BoosterView::ShowsChosen() const { return Shown(_chosen); }

}  // namespace bw
