/*
 * Keeps a flat list of timed callbacks measured against the engine's scaled clock. Adding appends
 * an entry and cancelling only flags it; Tick runs what is due, then removes flagged entries and
 * those whose owner is gone. That split lets a running call add or cancel others.
 */
#include "engine/DelayedCalls.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace bw {

void DelayedCalls::Add(const Component& owner, std::string name, float delay, float interval,
                       std::function<void()> call) {
  _calls.push_back(Call{&owner, owner.Token().Weak(), std::move(name), _engine.Time().Time + std::max(0.0f, delay),
                        interval, _nextSeq++, std::move(call)});
}

void DelayedCalls::Cancel(const Component& owner, std::string_view name) {
  for (auto& c : _calls)
    if (c.Owner == &owner && c.Name == name) c.Cancelled = true;
}

void DelayedCalls::CancelAll(const Component& owner) {
  for (auto& c : _calls)
    if (c.Owner == &owner) c.Cancelled = true;
}

bool DelayedCalls::IsPending(const Component& owner, std::string_view name) const {
  for (const auto& c : _calls)
    if (c.Owner == &owner && c.Name == name && !c.Cancelled && !c.OwnerAlive.expired()) return true;
  return false;
}

void DelayedCalls::Tick() {
  if (_calls.empty()) return;
  const double now = _engine.Time().Time + 1e-6;
  // Pick the due calls first: a call may add or cancel others while it runs.
  std::vector<std::pair<double, std::uint64_t>> due;
  for (const auto& c : _calls)
    if (!c.Cancelled && c.DueAt <= now) due.emplace_back(c.DueAt, c.Seq);
  std::sort(due.begin(), due.end());
  for (const auto& pick : due) {
    const std::uint64_t seq = pick.second;  // a plain variable: lambdas may capture it (clang 14)
    // Looked up again by Seq, because an earlier call may have grown the vector and moved its
    // entries.
    auto it = std::find_if(_calls.begin(), _calls.end(), [seq](const Call& c) { return c.Seq == seq; });
    if (it == _calls.end() || it->Cancelled) continue;
    if (it->OwnerAlive.expired()) {
      it->Cancelled = true;
      continue;
    }
    std::function<void()> fn = it->Fn;  // the vector may grow while it runs
    if (it->Interval >= 0.0f) {
      // Counts from the due time, not from now, so the rhythm does not drift: due at 10.0 with
      // interval 0.5 and run at 10.1, it is next due at 10.5. A call runs at most once per Tick,
      // even when several intervals have passed.
      it->DueAt += std::max(it->Interval, 1e-4f);
    } else {
      it->Cancelled = true;
    }
    fn();
  }
  _calls.erase(
      std::remove_if(_calls.begin(), _calls.end(), [](const Call& c) { return c.Cancelled || c.OwnerAlive.expired(); }),
      _calls.end());
}

}  // namespace bw
