#pragma once
// Runs every tween and sequence. Owned by the Engine, which calls Update once a frame after
// the routines and delayed calls.
//
// A tween made between two updates (or inside a tween callback) first moves in the next
// Update, by that Update's whole frame time. Callbacks may make and kill tweens, this one
// included: ended tweens are removed after the update pass.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Tween.h"
#include "engine/TweenSequence.h"

namespace bw {

class GameObject;

class TweenManager final {
 public:
  TweenManager() = default;
  ~TweenManager();  // ends the tweens left without running their callbacks
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // dt in seconds: scaled game time for ordinary tweens, unscaled for SetUnscaled ones.
  void Update(float scaledDt, float unscaledDt);

  // Animates a value from what getter returns at the start to end. T (float, int, Vec2,
  // Color) comes from end. The functions must stay valid while the tween runs: link the tween
  // to the object they touch (SetLink).
  template <TweenValue T>
  Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter, T end,
           float durationSeconds) {
    return Tween(Add(detail::MakeValueTween<T>(std::move(getter), std::move(setter), end, durationSeconds)));
  }
  TweenSequence Sequence();

  // Runs a tween made elsewhere (engine extensions). Returns it.
  std::shared_ptr<detail::TweenCore> Add(std::shared_ptr<detail::TweenCore> core);

  void KillAll(bool complete = false);
  // Kills the tweens linked to target; returns how many.
  int Kill(const GameObject& target, bool complete = false);
  int ActiveCount() const;  // live tweens and sequences, their children not counted

 private:
  std::vector<std::shared_ptr<detail::TweenCore>> Snapshot() const;

  std::vector<std::shared_ptr<detail::TweenCore>> _running;
  std::vector<std::shared_ptr<detail::TweenCore>> _added;  // join _running at the next Update
  bool _updating = false;
};

}  // namespace bw
