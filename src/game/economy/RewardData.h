#pragma once
// One reward: chests, daily bonus, tasks, welcome back and offers all pay in this form.

#include "game/vocabulary/RewardType.h"

namespace bw {

struct RewardData final {
  bw::RewardType RewardType = bw::RewardType::Gold;
  int Amount = 0;

  bool operator==(const RewardData&) const = default;
};

}  // namespace bw
