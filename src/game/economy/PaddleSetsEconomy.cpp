/*
 * Looks up a paddle set's unlock terms by scanning the list in order.
 */
#include "game/economy/PaddleSetsEconomy.h"

namespace bw {

const PaddleSetData* PaddleSetsEconomy::GetPaddleSet(int paddleId) const {
  // The result points into PaddlesSets, so changing that vector can invalidate it.
  for (const PaddleSetData& set : PaddlesSets)
    if (set.Id == paddleId) return &set;
  return nullptr;
}

}  // namespace bw
