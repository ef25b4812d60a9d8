/*
 * Shows the picture that belongs to a brick's kind and wears the kinds Gold, Silver and Broken
 * down one step per hit. OnStart sets the first picture and the hits left, then HitMe moves kind,
 * picture, _wear and _liveCount on together. The last step leaves the kind Other and keeps the
 * drawn colour in _shownColor, so the break effect matches what the player sees.
 */
#include "game/level/BlockSimple.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"
#include "game/sound/SoundManager.h"

namespace bw {
namespace {

constexpr float PulseScale = 0.6f;     // of the scale the pulse starts from
constexpr float PulseHalfTime = 0.2f;  // seconds down, and as many back

}  // namespace

// The kind has to be set before this runs, since picture and _liveCount are taken from it here.
void BlockSimple::OnStart() {
  switch (_currentBrickType) {
    case BrickType::Blue:
    case BrickType::BlueBlock:
      SetPicture(Sprites.Blue);
      break;
    case BrickType::Green:
    case BrickType::GreenBlock:
      SetPicture(Sprites.Green);
      break;
    case BrickType::Grey:
    case BrickType::GreyBlock:
      SetPicture(Sprites.White);
      break;
    case BrickType::Purple:
    case BrickType::PurpleBlock:
      SetPicture(Sprites.Purple);
      break;
    case BrickType::Red:
    case BrickType::RedBlock:
      SetPicture(Sprites.Red);
      break;
    case BrickType::Yellow:
    case BrickType::YellowBlock:
      SetPicture(Sprites.Yellow);
      break;
    case BrickType::Block:
      SetPicture(Sprites.Block);
      break;
    case BrickType::Broken:
    case BrickType::BrokenBlock:
      SetPicture(WearStage(Sprites.Bronze));
      _liveCount = 1;
      break;
    case BrickType::Silver:
    case BrickType::SilverBlock:
      SetPicture(WearStage(Sprites.Silver));
      _liveCount = 2;
      break;
    case BrickType::Gold:
    case BrickType::GoldBlock:
      SetPicture(WearStage(Sprites.Gold));
      _liveCount = 3;
      break;
    case BrickType::Bomb:
      SetPicture(Sprites.Bomb);
      break;
    default:
      break;
  }
}

void BlockSimple::HitMe() {
  // Without this reset the callback that ends a pulse would never come, and the brick could not
  // pulse again.
  if (_isAnimate && !_pulse.IsActive()) _isAnimate = false;  // its tween was killed from outside
  if (!_isAnimate) {
    _isAnimate = true;
    GameObject& o = Object();
    // Read only when no pulse is running, because a size taken halfway would become the one to
    // return to. From scale 1 the brick shrinks to 0.6 and is back at 1 after 0.4 s.
    const Vec2 scale = o.LocalScale();
    _pulse = GetEngine().Tweens().Sequence();
    _pulse.Append(Tweens::Scale(o, scale * PulseScale, PulseHalfTime))
        .Append(Tweens::Scale(o, scale, PulseHalfTime))
        .AppendCallback([this] { _isAnimate = false; })
        .SetLink(o);
  }
  if (SoundManager* sound = Sound()) sound->PlaySpecialBrick();
  switch (_currentBrickType) {
    case BrickType::Gold:
      // Raised before the picture is chosen: the first hit on gold shows Silver[1] and the second
      // Bronze[2], while a brick that began as silver shows Bronze[1] after its first hit.
      ++_wear;
      SetPicture(WearStage(Sprites.Silver));
      _currentBrickType = BrickType::Silver;
      --_liveCount;
      break;
    case BrickType::Silver:
      ++_wear;
      SetPicture(WearStage(Sprites.Bronze));
      _currentBrickType = BrickType::Broken;
      --_liveCount;
      break;
    case BrickType::Broken:
      ++_wear;
      SetPicture(RandomColor());
      _currentBrickType = BrickType::Other;
      --_liveCount;
      break;
    default:
      break;
  }
}

// Also records the colour in _shownColor, so calling it changes which break effect a brick of kind
// Other plays.
const std::string& BlockSimple::RandomColor() {
  switch (GetEngine().Rand().Range(0, 6)) {
    case 0:
      _shownColor = BrickType::Blue;
      return Sprites.Blue;
    case 1:
      _shownColor = BrickType::Green;
      return Sprites.Green;
    case 2:
      _shownColor = BrickType::Red;
      return Sprites.Red;
    case 3:
      _shownColor = BrickType::Yellow;
      return Sprites.Yellow;
    case 4:
      _shownColor = BrickType::Grey;
      return Sprites.White;
    default:
      _shownColor = BrickType::Purple;
      return Sprites.Purple;
  }
}

void BlockSimple::PlayAnimation() {
  BlockBase::PlayAnimation();
  if (SoundManager* sound = Sound()) sound->BrickSound();
}

BrickType BlockSimple::EffectKind() const {
  // A brick that was Other from the start has no drawn colour and keeps the effect of its own
  // kind.
  if (_currentBrickType == BrickType::Other && _shownColor != BrickType::Other) return _shownColor;
  return _currentBrickType;
}

void BlockSimple::SetPicture(const std::string& image) {
  if (image.empty()) return;  // no picture set for the kind: keep the one it has
  if (SpriteRenderer* picture = Picture()) picture->Image = image;
}

const std::string& BlockSimple::WearStage(const std::array<std::string, 3>& stages) const {
  // The clamp keeps the index inside the three stages. A stage without a picture falls back to the
  // whole one, and if that is empty too, SetPicture leaves the current image.
  const auto stage = static_cast<std::size_t>(std::clamp(_wear, 0, 2));
  return stages[stage].empty() ? stages[0] : stages[stage];
}

}  // namespace bw
