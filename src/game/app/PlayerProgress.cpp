/*
 * Keeps the player's progress as single ints in the key-value store and caches nothing here. A
 * level's entry holds its reached state and its stars in one number, so Reach and SaveStars read
 * it before they write, to keep a better result from being lowered.
 */
#include "game/app/PlayerProgress.h"

#include <algorithm>

#include "platform/IKeyValueStore.h"

namespace bw {

std::string PlayerProgress::LevelKey(int level) { return std::to_string(level); }

int PlayerProgress::CurrentLevel(int missing) const { return _store.GetInt(CurrentLevelKey, missing); }
void PlayerProgress::SetCurrentLevel(int level) { _store.SetInt(CurrentLevelKey, level); }
int PlayerProgress::LastLevel() const { return _store.GetInt(LastLevelKey); }
void PlayerProgress::SetLastLevel(int level) { _store.SetInt(LastLevelKey, level); }
int PlayerProgress::CountFailed() const { return _store.GetInt(CountFailedKey); }
void PlayerProgress::SetCountFailed(int count) { _store.SetInt(CountFailedKey, count); }

int PlayerProgress::StoredResult(int level) const { return _store.GetInt(LevelKey(level)); }

int PlayerProgress::StarsFromStored(int stored) { return stored > 0 ? stored - 1 : 0; }

int PlayerProgress::StarsOf(int level) const { return StarsFromStored(StoredResult(level)); }

void PlayerProgress::Reach(int level) {
  if (StoredResult(level) == 0) _store.SetInt(LevelKey(level), 1);
}

bool PlayerProgress::SaveStars(int level, int stars) {
  const int value = std::clamp(stars, 0, 3) + 1;
  const int stored = StoredResult(level);
  // A 2-star win gives value 3: over a stored 4 it is dropped, over a stored 2 it is written. A
  // level at 0 or 1 skips this test, so even a win with 0 stars is written and returns true.
  if (stored > 1 && value <= stored) return false;  // the best result stays
  _store.SetInt(LevelKey(level), value);
  return true;
}

}  // namespace bw
