#pragma once
// The player's progress through the levels, typed, over the plain store: the level to play
// next, the highest level reached, the losses in a row at it, and every level's best result.
// Every reader and writer of those keys goes through here; the keys themselves are entries of
// the SavedKey index (a test keeps the two together).
//
// Keys (plain store, int):
//   "CurrentLevel"  level to play next (0 when missing: played as level 1)
//   "LastLevel"     highest level reached
//   "CountFailed"   losses in a row of the highest level reached
//   "<level>"       that level's best result: 0 locked, 1 reached without stars, 2..4 = 1..3
//                   stars (stars + 1); only ever raised

#include <string>
#include <string_view>

namespace bw {

class IKeyValueStore;

class PlayerProgress final {
 public:
  static constexpr std::string_view CurrentLevelKey = "CurrentLevel";
  static constexpr std::string_view LastLevelKey = "LastLevel";
  static constexpr std::string_view CountFailedKey = "CountFailed";
  static std::string LevelKey(int level);  // the level number in decimal: "12"

  explicit PlayerProgress(IKeyValueStore& store) : _store(store) {}  // store outlives it

  int CurrentLevel(int missing = 0) const;  // `missing` when the key holds nothing
  void SetCurrentLevel(int level);
  int LastLevel() const;
  void SetLastLevel(int level);
  int CountFailed() const;
  void SetCountFailed(int count);

  // A level's result as stored (0 locked, 1 reached, 2..4 stars + 1).
  int StoredResult(int level) const;
  bool IsReached(int level) const { return StoredResult(level) >= 1; }
  int StarsOf(int level) const;  // the stars the stored result holds (StarsFromStored)
  // Marks a locked level reached (a level already reached keeps its result).
  void Reach(int level);
  // A win's stars (0..3): raised to stars + 1 unless the level holds a better result already.
  // Whether it wrote.
  bool SaveStars(int level, int stars);

  // Stars a stored result holds: stored - 1, or 0 when nothing is stored.
  static int StarsFromStored(int stored);

 private:
  IKeyValueStore& _store;
};

}  // namespace bw
