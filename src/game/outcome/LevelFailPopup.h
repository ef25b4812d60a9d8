#pragma once
// The popup after the player declines to continue a lost level: which way it was lost, the
// booster bar for the next try, retry and back to the map.

#include "game/level/GameEnums.h"
#include "game/popups/Popup.h"

namespace bw {

class PopupTemplates;

class LevelFailPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/Lose";
  static void Register(PopupTemplates& templates);

  void Setup(FailType failType);
  FailType GetFailType() const { return _failType; }

 private:
  FailType _failType = FailType::OutOfMoves;
};

}  // namespace bw
