/*
 * Plays child tweens and callbacks from one list sorted by start time, as a single tween whose
 * value is a position on a timeline. The TweenSequence methods forward to SequenceCore, which
 * places items and grows _duration until the sequence starts. From then on Render turns loop
 * progress into a timeline position, and SeekTimeline hands it to the children as local time. The
 * last position, the last loop and the Fired flags carry over between renders.
 */
#include "engine/TweenSequence.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <vector>

#include "engine/Log.h"

namespace bw {

namespace {

class SequenceCore final : public detail::TweenCore {
 public:
  SequenceCore() : TweenCore(0.0f) {}

  void AddTween(const std::shared_ptr<TweenCore>& child, float start) {
    if (!CanChange()) return;
    if (!child || !child->Alive()) {
      Log::Warning("TweenSequence: an empty or ended tween was not added.");
      return;
    }
    if (child.get() == this || child->Nested() || child->Started()) {
      assert(false && "TweenSequence: add a tween right after creating it, to one sequence only");
      Log::Error("TweenSequence: a tween that already plays or belongs to a sequence was not added.");
      return;
    }
    if (child->Loops < 0) {
      Log::Warning("TweenSequence: a tween with infinite loops plays one loop inside a sequence.");
      child->Loops = 1;
    }
    // From here the manager skips the child and drops it from its list after the next pass, so
    // _items keeps it alive.
    child->MarkNested();
    start = std::max(0.0f, start);
    Place({start, child, {}, false});
    _lastStart = start;
    // The length is read once, so set the child's delay and loops, or fill a nested sequence,
    // before adding it. Start 0.5 with a 0.1 delay and two 0.3 loops ends at 1.2.
    _duration = std::max(_duration, start + child->TotalLength());
  }

  void AddCallback(float at, std::function<void()> call) {
    if (!CanChange()) return;
    at = std::max(0.0f, at);
    Place({at, nullptr, std::move(call), false});
    _lastStart = at;
    _duration = std::max(_duration, at);
  }

  void AddInterval(float seconds) {
    if (!CanChange()) return;
    // A Join after an interval starts with the interval, not after it: at length 0.5, adding 0.2
    // puts Join at 0.5 and the next Append at 0.7.
    _lastStart = _duration;
    _duration += std::max(0.0f, seconds);
  }

  float End() const { return _duration; }
  float LastStart() const { return _lastStart; }

  void ReleaseFunctions() override {
    TweenCore::ReleaseFunctions();
    // The manager lets go of nested children without releasing their closures, so that is done
    // here.
    for (Item& item : _items)
      if (item.Child) item.Child->ReleaseFunctions();
    _items.clear();
  }

 protected:
  void Render(int loop, float t01) override {
    const bool back = IsBackLoop(loop);
    // On a 2 second timeline, t01 = 0.25 gives 0.5 going forward and 1.5 in a back loop.
    const float q = back ? _duration * (1.0f - t01) : _duration * t01;
    if (loop != _loop) {
      // Without this, a frame that crosses the loop boundary would skip what was left of the old
      // loop, callbacks included.
      SeekTimeline(IsBackLoop(_loop) ? 0.0f : _duration);  // finish the loop it was in
      if (!Alive()) return;
      // Yoyo leaves the children at the turning point; Restart and Incremental both send them back
      // to replay.
      if (Loop != LoopType::Yoyo) {
        RewindChildren();
        if (!Alive()) return;
      }
      if (!back) ResetCallbacks();
      _loop = loop;
    }
    SeekTimeline(q);
  }

  // Runs no callbacks, not even those at time 0; they wait for the next Render.
  void RenderStart() override {
    RewindChildren();
    ResetCallbacks();
    _loop = 0;
  }

  void OnKilled(bool quiet) override {
    for (Item& item : _items) {
      if (!item.Child) continue;
      if (quiet) {
        item.Child->KillQuietly();
      } else {
        item.Child->Kill(false);
      }
    }
  }

 private:
  struct Item {
    float Start = 0.0f;                // seconds on the timeline
    std::shared_ptr<TweenCore> Child;  // null for a callback
    std::function<void()> Callback;
    bool Fired = false;  // callbacks: already run in this pass
  };

  bool CanChange() const {
    if (!Alive()) return false;
    if (Started()) {
      Log::Error("TweenSequence: it cannot change once it has started; build it in full first.");
      return false;
    }
    return true;
  }

  void Place(Item item) {  // by start time, then in the order added
    // upper_bound puts a new item behind those with an equal start, which keeps the order of
    // adding.
    auto at = std::upper_bound(_items.begin(), _items.end(), item.Start,
                               [](float start, const Item& other) { return start < other.Start; });
    _items.insert(at, std::move(item));
  }

  bool IsBackLoop(int loop) const { return Loop == LoopType::Yoyo && loop % 2 == 1; }

  void SeekTimeline(float q) {
    // An unchanged position counts as forward, so a callback at 0 still runs when the first seek
    // is to 0.
    const bool forward = q >= _q;
    _q = q;
    // A callback may kill the sequence or move it (Complete, Rewind): stop as soon as it did.
    if (forward) {
      for (std::size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        if (item.Child) {
          item.Child->SeekInSequence(q - item.Start);
        } else if (!item.Fired && item.Start <= q + TimeEpsilon) {
          // Set before the call, so a forward seek made inside the callback does not run it again.
          item.Fired = true;
          if (item.Callback) item.Callback();
        }
        if (!Alive() || _q != q) return;
      }
    } else {
      // Going back, later items are undone first, so the earliest child has the last word on a
      // value several children share.
      for (std::size_t i = _items.size(); i-- > 0;) {
        if (_items[i].Child) _items[i].Child->SeekInSequence(q - _items[i].Start);
        if (!Alive() || _q != q) return;
      }
    }
  }

  void RewindChildren() {
    _q = 0.0f;
    for (std::size_t i = _items.size(); i-- > 0;) {
      // Minus infinity lies before any slot's start, whatever the child's delay.
      if (_items[i].Child) _items[i].Child->SeekInSequence(-std::numeric_limits<float>::infinity());
      if (!Alive()) return;
    }
    _q = 0.0f;
  }

  void ResetCallbacks() {
    for (Item& item : _items) item.Fired = false;
  }

  std::vector<Item> _items;  // fixed once the sequence starts
  float _lastStart = 0.0f;
  float _q = 0.0f;  // timeline position last rendered
  int _loop = 0;    // loop last rendered
};

SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
  // An empty handle gives null here, which the callers test before use.
  return static_cast<SequenceCore*>(core.get());  // a TweenSequence only ever holds one
}

}  // namespace

std::shared_ptr<detail::TweenCore> TweenSequence::MakeCore() { return std::make_shared<SequenceCore>(); }

TweenSequence& TweenSequence::Append(const Tween& tween) {
  if (auto* s = AsSequence(_core)) s->AddTween(tween.Core(), s->End());
  return *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween) {
  if (auto* s = AsSequence(_core)) s->AddTween(tween.Core(), s->LastStart());
  return *this;
}

TweenSequence& TweenSequence::Insert(float atSeconds, const Tween& tween) {
  if (auto* s = AsSequence(_core)) s->AddTween(tween.Core(), atSeconds);
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (auto* s = AsSequence(_core)) s->AddInterval(seconds);
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> call) {
  if (auto* s = AsSequence(_core)) s->AddCallback(s->End(), std::move(call));
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> call) {
  if (auto* s = AsSequence(_core)) s->AddCallback(atSeconds, std::move(call));
  return *this;
}

}  // namespace bw
