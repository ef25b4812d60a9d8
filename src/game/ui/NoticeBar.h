#pragma once
// A short notice at the bottom of every screen for a few seconds ("NoticeBar", its text
// "NoticeBarText"): what the desktop could not show by itself, such as the store page's address
// when no browser can be started, or a reminder when there is no notification service. Notices
// queue and show one after another. It never takes a press (taps go through to the screen).
// It lives for the whole run, above every screen and popup, below the scene fader.
//
//   notices.Show("Rate Brickwork at https://...");

#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/Lifetime.h"

namespace bw {

class Engine;
class UiGroup;
class UiText;

class NoticeBar final : public Component {
 public:
  static constexpr float ShowSeconds = 5.0f;  // game time each notice stays, fades included
  static constexpr float FadeSeconds = 0.25f;
  static constexpr int SortingOrder = 950;  // over popups (100), under the fader (1000)

  // Makes the notice's canvas, kept across scenes, hidden until a notice comes.
  static NoticeBar& Create(Engine& engine);

  // Queues a notice (text the font cannot draw, such as emoji, is left out).
  void Show(const std::string& text);
  const std::string& Current() const { return _current; }  // "" when none shows

 protected:
  void OnUpdate(float dt) override;

 private:
  void Next();

  Ref<UiGroup> _group;
  Ref<UiText> _text;
  std::deque<std::string> _queue;
  std::string _current;
  float _shown = 0.0f;  // seconds the current notice has shown
};

}  // namespace bw
