#pragma once
// The "double" badge on a gold pack while double gold is on: "x2" and the gold the pack gives then.

#include "engine/Component.h"

namespace bw {

class UiText;

class FirstItemPurchase final : public Component {
 public:
  UiText* _goldAmount = nullptr;
  void Setup(int amount);
};

}  // namespace bw
