#include "engine/TweenManager.h"

#include <algorithm>
#include <cassert>

namespace bw {

TweenManager::~TweenManager() {
  for (auto* list : {&_running, &_added}) {
    for (auto& core : *list) {
      core->KillQuietly();
      core->ReleaseFunctions();
    }
  }
}

std::shared_ptr<detail::TweenCore> TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  if (core) _added.push_back(core);
  return core;
}

TweenSequence TweenManager::Sequence() { return TweenSequence(Add(TweenSequence::MakeCore())); }

void TweenManager::Update(float scaledDt, float unscaledDt) {
  assert(!_updating && "TweenManager::Update: do not update the tweens from inside a tween callback");
  if (_updating) return;
  for (auto& core : _added) _running.push_back(std::move(core));
  _added.clear();

  _updating = true;
  // _running does not change during the pass: new tweens go to _added, kills only mark.
  for (std::size_t i = 0; i < _running.size(); ++i) {
    detail::TweenCore& core = *_running[i];
    if (core.Alive() && !core.Nested()) core.Advance(core.Unscaled ? unscaledDt : scaledDt);
  }
  _updating = false;

  // Children now belong to their sequence; dead tweens drop their closures (a callback that
  // holds its own handle would otherwise keep the tween alive forever).
  std::erase_if(_running, [](const std::shared_ptr<detail::TweenCore>& core) {
    if (core->Nested()) return true;
    if (core->Alive()) return false;
    core->ReleaseFunctions();
    return true;
  });
}

std::vector<std::shared_ptr<detail::TweenCore>> TweenManager::Snapshot() const {
  std::vector<std::shared_ptr<detail::TweenCore>> all;
  all.reserve(_running.size() + _added.size());
  for (auto* list : {&_running, &_added})
    for (const auto& core : *list)
      if (core->Alive() && !core->Nested()) all.push_back(core);
  return all;
}

void TweenManager::KillAll(bool complete) {
  for (auto& core : Snapshot()) core->Kill(complete);  // a snapshot: completion callbacks may add tweens
}

int TweenManager::Kill(const GameObject& target, bool complete) {
  int killed = 0;
  for (auto& core : Snapshot()) {
    if (core->LinkTarget() != &target || !core->Alive()) continue;
    core->Kill(complete);
    ++killed;
  }
  return killed;
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (auto* list : {&_running, &_added})
    for (const auto& core : *list)
      if (core->Alive() && !core->Nested()) ++count;
  return count;
}

}  // namespace bw
