#pragma once
// Reads the level file, keeps the move limit and star targets, and builds the board of
// bricks to fit the screen. One per level scene, bound in the scene's container (the rules, the
// collision handler, the boosters and the interface are handed it).
//
// Board geometry (world units; h = camera half-height, W = play width):
//   startY = (2h * 0.65f) * 0.5, lowered on wide tablets; startX = -W / 2;
//   cell width bw = W * (10 / Cols / 10 - 0.004), height bh = bw / 2, gap g = W * 0.004;
//   cell (r, c) centre = (startX + bw/2 + g/2 + c (bw + g) [+ bw/2 on odd zig-zag rows],
//                         startY - bh/2 - g - r (bh + g)) in the board parent;
//   the board parent is then raised to y = (5.46 - W) * 0.1 + 0.45.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "game/level/GameEnums.h"
#include "game/level/LevelData.h"

namespace bw {

class BlockBase;
class Camera;
class Container;
class GameObject;
class IKeyValueStore;
class Resources;

class LevelsManager final : public Component {
 public:
  static constexpr int DEFAULT_ROW = 14;
  static constexpr int DEFAULT_COL = 10;

  // One block made by the board builder (or GenerateBomb), for tools and tests.
  struct BuiltBlock {
    Ref<BlockBase> Block;  // null once destroyed (blocks normally live until the scene ends)
    int Code = 0;          // the cell code as written in the file, sign kept (GenerateBomb: 24)
    Vec2 Position{};       // where it was created, in the board parent's space
  };

  using Dependencies = Deps<Resources, IKeyValueStore, Camera>;
  // sceneContainer creates the blocks with their dependencies; it must outlive the component.
  LevelsManager(Resources& resources, IKeyValueStore& store, Camera& camera, Container& sceneContainer);

  int LevelNumber = 0;
  int TargetStar1 = 0, TargetStar2 = 0, TargetStar3 = 0;
  Observable<int> LimitLevel{0};         // moves left
  std::vector<BlockBase*> BricksInGame;  // every block built, in creation order; never destroyed during a level
  int SumBricks = 0;                     // bricks to clear, counted while building
  bool isReady = false;
  bool doAnimationCreateBrick = true;  // the board grows in brick by brick
  float startX = 0.0f, startY = 0.0f;  // left edge and top line of the board, world units
  GameObject* ParentBrick = nullptr;   // set in the scene: parent of every block; not owned, never null when building

  // LoadLevel, then CreateLevel. False (with LastError set and logged) when the level's file
  // cannot be played; nothing is built then.
  bool GetLevel(int level);
  bool LoadLevel(int level);
  void CreateLevel();
  // The level state the bricks follow (fading bricks settle at the win, switchers open); set by
  // the rules before the board is built. May stay null (a board built by the tools).
  Observable<GameState>* LevelState = nullptr;

  // The next LoadLevel uses this record instead of reading the level's file (a level file
  // tried from outside the game's data).
  void PresetLevel(LevelData data) { _preset = std::move(data); }

  int GetStarsLevel(int score) const;  // the level's targets reached by a score (0..3)
  // A bomb during play at a position and scale in the board parent's space; it changes
  // neither SumBricks nor the bricks to clear.
  GameObject& GenerateBomb(Vec2 localPosition, Vec2 localScale);
  Vec2 GetBaseBrickScale() const { return _cellScale; }  // one cell: (bw, bh)

  const std::string& LastError() const { return _lastError; }
  const LevelData& CurrentLevelData() const { return _currentLevel; }
  const std::vector<BuiltBlock>& BuiltBlocks() const { return _built; }
  float PlayWidth() const { return _playWidth; }  // W after the large-screen rule
  float CellGap() const { return _gap; }          // g
  float ParentY() const { return _parentY; }      // the board parent's local y after building

  // The rules of a cell code (sign ignored unless said).
  static bool CountsToClear(int code);  // every non-empty code but 20, -20 and 61..69
  static bool IsEmptyCode(int code) { return code == 0 || code == 99; }
  static std::string_view TemplateName(int code);  // brick|tiny|bomb|switcher|hlaser|vlaser|target

 private:
  void SetBlock(BlockBase& block, int index, int id);
  void FollowLevel(BlockBase& block);
  GameObject& CreateBlock(int absCode, Vec2 position, Vec2 scale);

  Resources& _resources;
  IKeyValueStore& _store;
  Camera& _camera;
  Container& _container;
  LevelData _currentLevel;
  std::optional<LevelData> _preset;
  std::string _lastError;
  std::vector<BuiltBlock> _built;
  float _distanceBrickSpace = 0.004f;  // gap as a fraction of the play width
  int _row = DEFAULT_ROW;
  int _col = DEFAULT_COL;
  int _blocksCountId = 0;
  Vec2 _cellScale{};
  float _playWidth = 0.0f;
  float _gap = 0.0f;
  float _parentY = 0.0f;
};

}  // namespace bw
