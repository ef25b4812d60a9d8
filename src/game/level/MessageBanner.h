#pragma once
// The in-level message banner that announces boosters: a main line and a description that
// piles up one line per message until a message resets it. Each message shows the banner
// for ShowSeconds, then hides it. The texts are drawn by the UiText components given (either
// may be null: the banner then only keeps the text).
//
//   banner.ShowMessage("Bombs!", "Two bombs fly into the board", true);

#include <string>

#include "engine/Component.h"

namespace bw {

class Engine;
class GameObject;
class UiText;

class MessageBanner final : public Component {
 public:
  explicit MessageBanner(UiText* mainMessage = nullptr, UiText* description = nullptr)
      : MainMessageText(mainMessage), DescriptionText(description) {}

  UiText* MainMessageText = nullptr;  // not owned; may be null
  UiText* DescriptionText = nullptr;  // not owned; may be null
  GameObject* Panel = nullptr;        // shown while a message is; not owned; may be null
  float ShowSeconds = 2.0f;           // seconds of game time per message

  std::string MainMessage;
  std::string Description;  // one line per message since the last reset, each ending in "\n"

  void ShowMessage(const std::string& mainMessage, const std::string& description, bool resetDescription);
  // The banner's look: a panel at the top of the field with the two texts ("BannerTitle",
  // "BannerText") on a canvas of its own, hidden until a message comes.
  static MessageBanner& Create(Engine& engine);
  bool IsShown() const { return _shownFor > 0.0f; }

 protected:
  void OnUpdate(float dt) override;

 private:
  float _shownFor = 0.0f;  // seconds left on screen
};

}  // namespace bw
