#pragma once
// One task card of the tasks popup: the task's picture, its description, a progress bar with
// its count, and on the right either the gold it pays (while unfinished) or a CLAIM button.
// Objects are named by slot (1..5): "TaskCard2", "TaskClaim2", "TaskDescription2"...
//
// Clips on the card's Animator: "Show" (it pops in), "Claim" (a pulse as it is claimed),
// "Close" (it shrinks away and hides itself).

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Subscription.h"
#include "game/economy/TaskItem.h"
#include "game/tasks/TaskProgressBar.h"

namespace bw {

class Animator;
class UiButton;
class UiImage;
class UiText;

struct TaskItemParameters {
  std::string ShowAnimationName = "Show";
  std::string ClaimAnimationName = "Claim";
  std::string CloseAnimationName = "Close";
};

class TaskItemView final : public Component {
 public:
  static constexpr float Width = 840.0f, Height = 180.0f;
  static constexpr const char* ShowCall = "ShowCard";

  // The card for `slot` (0..4) under `parent`, hidden until set up and shown.
  static TaskItemView& Create(Engine& engine, GameObject& parent, int slot);

  // The card and the slot it claims (0..4).
  using ClaimAction = std::function<void(TaskItemView& card, int slot)>;

  UiImage* _background = nullptr;
  UiImage* _iconTask = nullptr;
  GameObject* _prizeIcon = nullptr;  // the gold it pays, while unfinished
  UiText* _prizeText = nullptr;
  TaskProgressBar _fillBar;
  UiText* _descriptionText = nullptr;
  UiText* _fillAmountText = nullptr;
  UiButton* _claimButton = nullptr;
  Animator* _animation = nullptr;
  TaskItemParameters _itemParameters;
  bw::TaskItem TaskItem;
  int Slot = 0;

  // Shows the task with count `amount`, paying `prizeGold`, and pops the card in after
  // `delayAnimation` seconds; the claim button (when finished) calls `onClaim` once.
  void Setup(const bw::TaskItem& taskItem, int amount, int prizeGold, float delayAnimation, ClaimAction onClaim);
  bool IsFinished() const { return _finished; }
  // Shrinks the card away, then hides it.
  void CloseCard();

 private:
  ClaimAction _onClaim;
  Subscription _claimListener;
  bool _finished = false;
};

}  // namespace bw
