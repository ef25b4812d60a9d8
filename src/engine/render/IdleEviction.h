#pragma once
// When the art and text caches let go of what is no longer drawn. Counted in frames actually
// drawn, so a still screen keeps everything it shows:
//   - an entry drawn in one frame only (a size an animation passed through, a step of a fade
//     that changes an outline's colour) goes once it has not been drawn for PassingFrames: it
//     is not coming back, and a popup opening makes dozens of them; unless an ambient loop
//     draws it (it comes back);
//   - of the rest not drawn for LeftBehindFrames (a screen left behind), the most recent
//     IdleBudgetBytes stay, and any not drawn for IdleFrames goes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <string_view>

namespace bw::IdleEviction {

inline constexpr std::uint64_t IdleFrames = 300;  // 5 s of drawing at 60 frames per second
inline constexpr std::uint64_t PassingFrames = 4;
inline constexpr std::uint64_t LeftBehindFrames = 30;  // half a second
inline constexpr std::size_t IdleBudgetBytes = std::size_t{1} << 20;
inline constexpr std::uint64_t CheckEveryFrames = 4;  // a look now and then is enough

// Walks lru (most recent first). find(key) gives the entry (FirstFrame, LastFrame, Bytes);
// drop(key) removes it, list place included. passingFrames: how long an entry drawn in one
// frame only stays (PassingFrames, or longer where such entries are worth keeping).
template <class Find, class Drop>
void DropIdle(const std::list<std::string>& lru, std::uint64_t frame, std::uint64_t passingFrames, Find find,
              Drop drop) {
  if (frame % CheckEveryFrames != 0) return;
  std::size_t idleBytes = 0;
  for (auto it = lru.begin(); it != lru.end();) {
    const std::string& key = *it;
    ++it;  // dropping erases the entry's place in the list
    const auto& e = find(key);
    if (e.LastFrame + std::min(passingFrames, LeftBehindFrames) >= frame) continue;  // in use
    bool passing = e.LastFrame == e.FirstFrame;
    if constexpr (requires { e.Looping; }) passing = passing && !e.Looping;  // drawn again next time round
    if (!passing && e.LastFrame + LeftBehindFrames >= frame) continue;       // drawn a moment ago
    if (passing || e.LastFrame + IdleFrames < frame || idleBytes + e.Bytes > IdleBudgetBytes) {
      drop(key);
    } else {
      idleBytes += e.Bytes;
    }
  }
}

// A cache's view of the game leaving a screen for another (Leave, at the last frame of the
// screen left behind): for LeftBehindFrames after it, each new entry takes the place of entries
// only that screen drew, least recently drawn first (MakeRoom, before the new one is made or
// once it is listed), so the two screens' art is not held at once. Art both draw stays; after
// that the idle rules above have what is left.
class ScreenChange {
 public:
  void Leave(std::uint64_t frame) {
    _leftAt = frame;
    _leaving = true;
  }

  // Drops entries of the screen left behind until `bytes` are freed. keep: a key never
  // dropped (the new entry's, when it is listed already). find and drop as for DropIdle.
  template <class Find, class Drop>
  void MakeRoom(const std::list<std::string>& lru, std::uint64_t frame, std::size_t bytes, std::string_view keep,
                Find find, Drop drop) {
    if (_leaving && frame > _leftAt + LeftBehindFrames) _leaving = false;  // the idle rules have them now
    if (!_leaving) return;
    std::size_t freed = 0;
    for (auto it = lru.end(); freed < bytes && it != lru.begin();) {
      --it;
      if (*it == keep) continue;
      const auto& e = find(*it);
      if (e.LastFrame > _leftAt) break;  // the rest are drawn on the new screen (most recent first)
      freed += e.Bytes;
      const auto next = std::next(it);  // dropping erases the entry's place in the list
      drop(*it);
      it = next;
    }
  }

 private:
  std::uint64_t _leftAt = 0;  // the last frame of the screen left behind
  bool _leaving = false;      // the next screen's first frames are being drawn
};

}  // namespace bw::IdleEviction
