#pragma once
// Terms of one kind of continue after a lost level.

namespace bw {

struct ContinueData final {
  int Moves = 0;                   // moves the continue gives
  int Cost = 0;                    // gold price
  bool CanContinueWithRv = false;  // a rewarded video may pay instead of gold

  bool operator==(const ContinueData&) const = default;
};

}  // namespace bw
