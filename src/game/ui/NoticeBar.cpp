/*
 * Shows queued notices one at a time on a canvas that outlives scene changes. Show cleans the text
 * and queues it, and starts it at once if the bar is idle. OnUpdate then times the current notice,
 * sets its opacity and calls Next when its time is up. An empty _current is the idle mark that all
 * three share, so an empty text must not enter the queue.
 */
#include "game/ui/NoticeBar.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
// Drops what the typeface has no letters for: characters beyond the basic plane (emoji) and the
// variation selector that asks for an emoji look.
std::string Drawable(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length of a UTF-8 character: 0xF0 >> 3 is 0x1E, so four
    // bytes. A stray continuation byte counts as one, so the loop moves on even in malformed text.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    const std::string piece = text.substr(i, length);
    // Four-byte characters are those beyond the basic plane. A three-byte symbol such as a heart
    // stays and loses only its variation selector.
    if (length != 4 && piece != "\xEF\xB8\x8F") out += piece;
    i += length;
  }
  // No double or trailing spaces where an emoji was.
  std::string tidy;
  // "Win", an emoji and "now" with spaces between leave two spaces in a row; the second is
  // dropped, giving "Win now". Leading spaces go too.
  for (char ch : out)
    if (!(ch == ' ' && (tidy.empty() || tidy.back() == ' '))) tidy += ch;
  while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
  return tidy;
}
}  // namespace

NoticeBar& NoticeBar::Create(Engine& engine) {
  GameObject& canvasObject = engine.CreateObject("NoticeCanvas");
  canvasObject.AddComponent<UiCanvas>().SortingOrder = SortingOrder;
  canvasObject.DontDestroyOnLoad();
  UiRect& bar = UiKit::AddRect(engine, "NoticeBar", canvasObject).SetAnchor({0.5f, 0.0f}).SetPivot({0.5f, 0.0f});
  bar.SetSize({940, 170}).SetPosition({0, 262});  // between a popup card and the map's play button
  UiKit::AddImage(bar.Object(), "art/ui/notice.svg", false);
  auto& group = bar.Object().AddComponent<UiGroup>();
  group.Interactable = false;
  group.BlocksRaycasts = false;
  UiRect& textRect = UiKit::AddRect(engine, "NoticeBarText", bar.Object()).Stretch(30.0f);
  UiText& text = UiKit::AddText(textRect.Object(), "", 40, UiKit::White);
  text.Wrap = true;
  // On the canvas rather than the bar, since Next deactivates the bar between notices and this
  // component must keep its own object active.
  auto& notices = canvasObject.AddComponent<NoticeBar>();
  notices._group = &group;
  notices._text = &text;
  bar.Object().SetActive(false);
  return notices;
}

void NoticeBar::Show(const std::string& text) {
  const std::string drawable = Drawable(text);
  if (drawable.empty()) return;
  _queue.push_back(drawable);
  if (_current.empty()) Next();
}

void NoticeBar::Next() {
  _shown = 0.0f;
  _current.clear();
  UiGroup* group = _group.Get();
  if (_queue.empty()) {
    if (group) group->Object().SetActive(false);
    return;
  }
  _current = _queue.front();
  _queue.pop_front();
  if (UiText* text = _text.Get()) text->Text = _current;
  if (group) {
    // Cleared before the bar is activated, so it does not appear at the opacity of an earlier
    // notice.
    group->Alpha = 0.0f;
    group->Object().SetActive(true);
  }
}

void NoticeBar::OnUpdate(float dt) {
  if (_current.empty()) return;
  _shown += dt;
  if (_shown >= ShowSeconds) {
    Next();
    return;
  }
  // The nearer end of the showing sets the opacity: 0.1 s after the start or before the end gives
  // 0.1 / 0.25 = 0.4, and from 0.25 s to 4.75 s the clamp holds it at 1.
  if (UiGroup* group = _group.Get())
    group->Alpha = std::clamp(std::min(_shown, ShowSeconds - _shown) / FadeSeconds, 0.0f, 1.0f);
}

}  // namespace bw
