#pragma once
// One paddle set's looks, from data/paddles.json: the paddle picture (also its shadow), the
// ball picture (the store card and the ball in play), and the store's speed and size pips.

#include <string>

namespace bw {

struct PaddleConfiguration {
  int Id = 0;                // the set's number, as in the economy's paddle-set records
  std::string SetName;       // shown on the store card
  std::string PaddleSprite;  // image path under data/
  std::string BallSprite;    // image path under data/
  int Speed = 1;             // speed pips shown
  int Size = 1;              // size pips shown
};

}  // namespace bw
