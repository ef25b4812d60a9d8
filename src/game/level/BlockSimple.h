#pragma once
// Coloured, tiny and metal bricks and the unbreakable block. Metal wears down one step per
// hit: gold -> silver -> bronze -> a random colour (kind Other), which breaks at the next hit.
// Each step down shows the wear so far: the next metal's picture comes cracked, then more.

#include <array>
#include <string>

#include "engine/Container.h"
#include "engine/TweenSequence.h"
#include "game/level/BlockBase.h"

namespace bw {

class BlockSimple : public BlockBase {
 public:
  // Images under data/ per kind, set by the brick factory. Metal pictures come in three wear
  // stages: whole, cracked, more cracked.
  struct Pictures {
    std::string Blue, Green, White, Red, Purple, Yellow;
    std::array<std::string, 3> Silver, Bronze, Gold;
    std::string Block, Bomb;
  };

  using Dependencies = Deps<GameFxController>;
  BlockSimple() = default;
  explicit BlockSimple(GameFxController& gameFxController) : BlockBase(gameFxController) {}

  Pictures Sprites;

  // One hit on a metal brick: a pulse (0.6x over 0.2 s and back, one at a time), the metal
  // sound, and one step down. Other kinds only pulse and ring.
  void HitMe();
  // A colour picture drawn at random: blue, green, red, yellow, white (grey) or purple.
  const std::string& RandomColor();
  int LiveCount() const { return _liveCount; }  // hits a metal brick has left (bookkeeping only)
  bool IsPulsing() const { return _isAnimate; }

  void PlayAnimation() override;  // break effect, then the break sound

 protected:
  void OnStart() override;  // the picture of its kind
  BrickType EffectKind() const override;
  void SetPicture(const std::string& image);

  int _liveCount = 0;

 private:
  const std::string& WearStage(const std::array<std::string, 3>& stages) const;

  int _wear = 0;                             // metal steps taken so far (picks the wear stage)
  BrickType _shownColor = BrickType::Other;  // the colour a worn-out metal brick took
  TweenSequence _pulse;                      // the running hit pulse
};

}  // namespace bw
