#pragma once
// The store's message line: a strip under the tabs that drops in with a title and a line of
// text, stays a moment and fades away ("Not Enough Gold!" when a paddle set costs more than
// the player has). It takes no taps: what is under it stays pressable.
//
// Widgets: "StoreMessage" with "StoreMessageTitle" and "StoreMessageText".

#include "engine/Component.h"
#include "engine/TweenSequence.h"

namespace bw {

class Engine;
class GameObject;
class UiGroup;
class UiText;

class StoreMessage final : public Component {
 public:
  static constexpr float ShowSeconds = 2.2f;  // in, held, out

  // The strip under `parent` at (left, top) reference units from its top-left, `width` wide;
  // hidden until played.
  static StoreMessage& Create(Engine& engine, GameObject& parent, float left, float top, float width);

  UiText* _messageTitle = nullptr;
  UiText* _messageDescription = nullptr;

  // Shows what the two texts hold now, from the start.
  void Play();
  void Hide();  // at once (what it said no longer holds)
  bool IsPlaying() const;

 private:
  UiGroup* _group = nullptr;
  TweenSequence _play;
};

}  // namespace bw
