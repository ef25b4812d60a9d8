#pragma once
// One level button of the map: its number, its background (locked, open or the current
// level), three earned or empty stars and a lock. The row items reuse buttons as the list
// scrolls: SetLevel fills a button for any level.
//
// Reads (plain store, int) the level's key, its number in decimal ("7"): 0 = locked,
// 1 = open without stars, 2/3/4 = 1/2/3 stars. The map's current level (MapManager's
// UserLevel) is always shown open and clickable, whatever its key holds.

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Subscription.h"

namespace bw {

class IKeyValueStore;
class MapManager;
class UiButton;
class UiImage;
class UiText;

class Level final : public Component {
 public:
  // The number's font size (reference units) by its digits, then unchanged from 1000 on.
  static float FontSizeFor(int number);

  UiImage* star1 = nullptr;  // the earned stars, in the same places as the empty ones
  UiImage* star2 = nullptr;
  UiImage* star3 = nullptr;
  UiImage* star1Empty = nullptr;
  UiImage* star2Empty = nullptr;
  UiImage* star3Empty = nullptr;
  int LevelNumber = 0;

  // Set by whoever builds the button (not owned; they live on the button's children).
  UiButton* _button = nullptr;
  UiImage* _background = nullptr;
  UiText* _levelText = nullptr;
  UiImage* _lockIcon = nullptr;      // shown on a locked button only
  IKeyValueStore* _store = nullptr;  // the player's store; required
  MapManager* _map = nullptr;        // the map it is on (its pictures, the current level); required

  void SetLevel(int number);
  void LockLevel();

  bool IsLocked() const;   // shows the locked look
  bool IsCurrent() const;  // shows the current-level look
  int StarsShown() const;  // earned stars visible
  int EmptyStarsShown() const;
  const std::string& NumberText() const;

 protected:
  void OnStart() override;

 private:
  std::array<UiImage*, 3> Stars() const { return {star1, star2, star3}; }
  std::array<UiImage*, 3> EmptyStars() const { return {star1Empty, star2Empty, star3Empty}; }
  SubscriptionBag _subscriptions;
  float _fontSize = 0.0f;  // the size last set (kept from 1000 on)
};

}  // namespace bw
