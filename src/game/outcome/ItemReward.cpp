/*
 * Builds a hidden picture-and-amount view for each kind in kKinds and returns them in a map by
 * kind, so a caller can switch on the one it needs and fill in its amount with Setup.
 */
#include "game/outcome/ItemReward.h"

#include <cctype>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/level/EnumNames.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
// AmountText returns a reference, so the fallback for a missing text widget must outlive the call.
const std::string kEmpty;
// A kind left out of this list gets no view, and a lookup in the map from CreateAll finds nothing
// for it.
constexpr RewardType kKinds[] = {RewardType::Gold, RewardType::Fireball, RewardType::Moves, RewardType::Paddle,
                                 RewardType::Bomb, RewardType::Aim,      RewardType::Rocket};
}  // namespace

void ItemReward::Setup(const std::string& amount) {
  if (_amountText) _amountText->Text = amount;
}

const std::string& ItemReward::AmountText() const { return _amountText ? _amountText->Text : kEmpty; }

std::string ItemReward::ArtOf(RewardType type) {
  if (type == RewardType::Gold) return "art/ui/coins_pile.svg";
  std::string name(EnumName(type));
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF. A
  // name of "Bomb" gives "art/boosters/bomb.svg".
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "art/boosters/" + name + ".svg";
}

std::map<RewardType, ItemReward*> ItemReward::CreateAll(Engine& engine, GameObject& parent, const std::string& prefix,
                                                        float amountSize) {
  std::map<RewardType, ItemReward*> views;
  for (RewardType kind : kKinds) {
    const std::string name = prefix + std::string(EnumName(kind));
    UiRect& root = UiKit::AddRect(engine, name, parent).Stretch();
    UiRect& picture = UiKit::AddRect(engine, name + "Picture", root.Object()).SetAnchors({0.1f, 0.3f}, {0.9f, 1.0f});
    // With a zero size delta the rect is exactly its anchor span: the picture takes the top 70% of
    // the height, the amount the lower 30%.
    picture.SizeDelta = {0, 0};
    UiKit::AddImage(picture.Object(), ArtOf(kind), false).PreserveAspect = true;
    UiRect& amount = UiKit::AddRect(engine, name + "Amount", root.Object()).SetAnchors({0, 0}, {1, 0.3f});
    amount.SizeDelta = {0, 0};
    auto& item = root.Object().AddComponent<ItemReward>();
    item._amountText = &UiKit::AddOutlinedText(amount.Object(), "", amountSize);
    // Gold counts are gold; booster counts white, both on the dark outline.
    if (kind == RewardType::Gold) item._amountText->Color = UiKit::GoldLight;
    root.Object().SetActive(false);
    views[kind] = &item;
  }
  return views;
}

}  // namespace bw
