#pragma once
// The in-level message banner that announces boosters: a main line and a description that
// piles up one line per message until a message resets it. Each message shows the banner
// for ShowSeconds, then hides it. The texts are drawn by the UiText components given (either
// may be null: the banner then only keeps the text).
//
// Its plate grows with its lines, upwards from its bottom line, which the level screen's
// layout puts above the buttons it must keep clear of (KeepClear, LowestBottomPx).
//
//   banner.ShowMessage("Bombs!", "Two bombs fly into the board", true);

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/IRenderer.h"

namespace bw {

class Engine;
class GameObject;
class UiText;

class MessageBanner final : public Component {
 public:
  // The plate's look, reference units.
  static constexpr float PlateWidth = 820.0f;
  static constexpr float Padding = 26.0f;
  static constexpr float TitleHeight = 70.0f;
  static constexpr float LineHeight = 76.0f;       // a line of the 56-unit font, with air
  static constexpr float DefaultBottom = 1210.0f;  // below the screen's top, without a layout

  explicit MessageBanner(UiText* mainMessage = nullptr, UiText* description = nullptr)
      : MainMessageText(mainMessage), DescriptionText(description) {}

  UiText* MainMessageText = nullptr;  // not owned; may be null
  UiText* DescriptionText = nullptr;  // not owned; may be null
  GameObject* Panel = nullptr;        // shown while a message is; not owned; may be null
  float ShowSeconds = 2.0f;           // seconds of game time per message

  std::string MainMessage;
  std::string Description;  // one line per message since the last reset, each ending in "\n"

  // Set by the level screen's layout: the buttons' boxes (device pixels) and the lowest the
  // plate's bottom may go (device pixels from the top; 0: DefaultBottom).
  std::vector<RectF> KeepClear;
  float LowestBottomPx = 0.0f;

  void ShowMessage(const std::string& mainMessage, const std::string& description, bool resetDescription);
  // Sizes the plate to its lines and puts it on its bottom line (ShowMessage does it).
  void LayOut();
  int Lines() const;  // the description's lines
  // The banner's look: a panel in the field's middle with the two texts ("BannerTitle",
  // "BannerText") on a canvas of its own, hidden until a message comes.
  static MessageBanner& Create(Engine& engine);
  bool IsShown() const { return _shownFor > 0.0f; }

 protected:
  void OnUpdate(float dt) override;

 private:
  float _shownFor = 0.0f;  // seconds left on screen
};

}  // namespace bw
