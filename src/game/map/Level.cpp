/*
 * Draws one map button from a stored result and passes its clicks to the map. SetLevel resets what
 * an earlier level left behind, applies the locked or open look, and lets the map's current level
 * override both. The query methods read the widgets rather than the store, so they report what is
 * on screen.
 */
#include "game/map/Level.h"
#include "game/app/PlayerProgress.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/map/MapManager.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {
// The number's sizes keep the proportions 110 / 100 / 95 of one, two and three digits on our
// smaller buttons.
constexpr float FontScale = 0.62f;

void SetShown(UiImage* image, bool shown) {
  if (image) image->Object().SetActive(shown);
}
}  // namespace

// 7 gives 68.2, 42 gives 62 and 350 gives 58.9. Zero and negative numbers fall through to 0 as
// well.
float Level::FontSizeFor(int number) {
  if (number >= 1 && number <= 9) return 110.0f * FontScale;
  if (number >= 10 && number <= 99) return 100.0f * FontScale;
  if (number >= 100 && number <= 999) return 95.0f * FontScale;
  return 0.0f;  // unchanged
}

void Level::OnStart() {
  if (_button)
    _subscriptions += _button->OnClick.Subscribe([this](const UiClick&) {
      // LevelNumber is read at the click, so a reused button opens the level it shows now.
      if (_map) _map->OnClickLevels(*this);
    });
}

void Level::SetLevel(int number) {
  MapManager* map = _map;
  LevelNumber = number;
  const std::string numberText = std::to_string(number);
  Object().Name = "LevelButton" + numberText;
  // A size of 0 keeps the last one, so a button going from 350 to 1000 stays at 58.9.
  if (const float size = FontSizeFor(number); size > 0.0f) _fontSize = size;
  if (_levelText) {
    _levelText->Text = numberText;
    if (_fontSize > 0.0f) _levelText->FontSize = _fontSize;
  }
  // Without a store the level counts as locked.
  const int v = _store ? PlayerProgress(*_store).StoredResult(number) : 0;
  // Undoes an earlier LockLevel on a reused button; the locked branch below disables it again.
  if (_button) _button->Interactable = true;

  if (v == 0) {
    LockLevel();
  } else {
    if (_background && map) _background->Image = map->levelUnlock;
    SetShown(_lockIcon, false);
    if (_levelText) _levelText->Text = numberText;
    for (UiImage* s : Stars())
      if (s && map) s->Image = map->star;
    for (UiImage* s : EmptyStars())
      if (s && map) s->Image = map->starempty;
    // Stars earned by the stored value; any other value leaves the stars as they were.
    if (v >= 1 && v <= 4) {
      // A stored 3 means 2 earned: places 1 and 2 show the earned star, place 3 the empty one.
      const int earned = v - 1;
      for (int i = 0; i < 3; ++i) {
        SetShown(Stars()[static_cast<std::size_t>(i)], i < earned);
        SetShown(EmptyStars()[static_cast<std::size_t>(i)], i >= earned);
      }
    }
  }

  // Has to come last: for a current level stored as 0 it puts back the number, picture and click
  // that LockLevel removed. The stars stay hidden in that case.
  if (map && number == map->UserLevel) {
    if (_levelText) _levelText->Text = numberText;
    if (_background) _background->Image = map->levelCurrent;
    SetShown(_lockIcon, false);
    if (_button) _button->Interactable = true;
  }
}

void Level::LockLevel() {
  if (MapManager* map = _map; map && _background) _background->Image = map->lockLevel;
  if (_levelText) _levelText->Text.clear();
  for (UiImage* s : Stars()) SetShown(s, false);
  for (UiImage* s : EmptyStars()) SetShown(s, false);
  SetShown(_lockIcon, true);
  if (_button) _button->Interactable = false;
}

bool Level::IsLocked() const { return _lockIcon && _lockIcon->Object().ActiveSelf(); }

// Compares picture paths, so levelCurrent must differ from the map's other button pictures.
bool Level::IsCurrent() const {
  const MapManager* map = _map;
  return map && _background && _background->Image == map->levelCurrent;
}

int Level::StarsShown() const {
  int n = 0;
  for (UiImage* s : Stars()) n += s && s->Object().ActiveSelf() ? 1 : 0;
  return n;
}

int Level::EmptyStarsShown() const {
  int n = 0;
  for (UiImage* s : EmptyStars()) n += s && s->Object().ActiveSelf() ? 1 : 0;
  return n;
}

const std::string& Level::NumberText() const {
  // Gives the returned reference something lasting to point at when there is no text.
  static const std::string none;
  return _levelText ? _levelText->Text : none;
}

}  // namespace bw
