/*
 * Turns a level's cell codes into blocks under ParentBrick, and holds the move limit, the star
 * targets and the number of bricks to clear. GetLevel loads the data, builds the board and only
 * then raises isReady, which LevelScreenLayout waits for before it measures the blocks.
 * ParentBrick must be set before that. A code's absolute value picks the block's template and
 * kind, while a negative sign adds a fader. Blocks built with the board and bombs generated later
 * are registered the same way, in BricksInGame and in the built list.
 */
#include "game/level/LevelsManager.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Tweens.h"
#include "engine/render/Camera.h"
#include "game/level/BlockBase.h"
#include "game/level/BrickFactory.h"
#include "game/level/GameConsts.h"
#include "game/level/LevelResult.h"
#include "platform/IKeyValueStore.h"

namespace bw {
namespace {

constexpr float GrowDuration = 0.5f;     // seconds each brick takes to grow in
constexpr float GrowFirstDelay = 0.5f;   // seconds before the first brick grows
constexpr float GrowDelayStep = 0.006f;  // seconds between two bricks
constexpr float GrowLongest = 3.0f;      // seconds from the first brick's start to the last's, at most

// The code's absolute value; the most negative code has none in an int and reads as the largest.
int AbsCode(int code) {
  return code == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(code);
}

// Expects the absolute code. Anything not listed, such as 20 or an unknown code, becomes an
// ordinary brick instead of failing.
BrickTemplate TemplateFor(int absCode) {
  if (absCode == 24) return BrickTemplate::Bomb;
  if (absCode >= 1 && absCode <= 9) return BrickTemplate::Tiny;
  if (absCode >= 41 && absCode <= 50) return BrickTemplate::Switcher;
  if (absCode == 61) return BrickTemplate::HorizontalLaser;
  if (absCode == 62) return BrickTemplate::VerticalLaser;
  if (absCode == 63) return BrickTemplate::Target;
  return BrickTemplate::Brick;
}

}  // namespace

LevelsManager::LevelsManager(Resources& resources, IKeyValueStore& store, Camera& camera, Container& sceneContainer)
    : _resources(resources), _store(store), _camera(camera), _container(sceneContainer) {}

// The one rule behind both SumBricks and each board block's own CountsToClear flag; CreateLevel
// asks it for both, so the total and the flags agree.
bool LevelsManager::CountsToClear(int code) {
  if (IsEmptyCode(code)) return false;
  if (code == 20 || code == -20) return false;
  return !(code >= 61 && code <= 69);
}

std::string_view LevelsManager::TemplateName(int code) {
  switch (TemplateFor(AbsCode(code))) {
    case BrickTemplate::Bomb:
      return "bomb";
    case BrickTemplate::Tiny:
      return "tiny";
    case BrickTemplate::Switcher:
      return "switcher";
    case BrickTemplate::HorizontalLaser:
      return "hlaser";
    case BrickTemplate::VerticalLaser:
      return "vlaser";
    case BrickTemplate::Target:
      return "target";
    case BrickTemplate::Brick:
      break;
  }
  return "brick";
}

// When loading fails nothing is built and isReady is left as it was.
bool LevelsManager::GetLevel(int level) {
  if (!LoadLevel(level)) return false;
  CreateLevel();
  isReady = true;
  return true;
}

bool LevelsManager::LoadLevel(int level) {
  // Level 0 is played as level 1, and the store key below uses the corrected number too.
  if (level == 0) level = 1;
  LevelNumber = level;
  std::optional<LevelData> data;
  if (_preset) {
    data = std::move(_preset);
    // A moved-from optional still holds a value, so without the reset the next load would take the
    // emptied preset instead of reading its level.
    _preset.reset();
  } else {
    data = LevelData::Read(_resources, level, &_lastError);
  }
  if (!data) {
    Log::Error("Level {} cannot be played: {}", level, _lastError);
    return false;
  }
  _lastError.clear();
  _currentLevel = std::move(*data);
  _col = _currentLevel.Cols;
  _row = _currentLevel.Rows;
  LimitLevel = _currentLevel.Moves;
  TargetStar1 = _currentLevel.Target1;
  TargetStar2 = _currentLevel.Target2;
  TargetStar3 = _currentLevel.Target3;

  const std::string key = fmt::format("TargetLevel{}", level);
  // Writes only when the stored limit differs, and a limit of 0 or less never replaces it.
  if (_store.GetInt(key) != LimitLevel.Value() && LimitLevel.Value() > 0) _store.SetInt(key, LimitLevel.Value());
  return true;
}

void LevelsManager::CreateLevel() {
  assert(ParentBrick && "LevelsManager::ParentBrick must be set by the scene builder before the level is built");
  assert(_col > 0 && _row > 0 && "LevelsManager::CreateLevel needs a loaded level (call LoadLevel first)");
  if (SumBricks > 0) SumBricks = 0;

  const float h = _camera.HalfHeight();
  const Screen& screen = _camera.GetScreen();
  double width = GameConsts::CameraWidth(screen, h);
  startY = GameConsts::TopLine(h);
  if (GameConsts::DeviceDiagonalSizeInInches(screen) > 7.1f &&
      width > static_cast<double>(GameConsts::MAX_SCREEN_WIDTH)) {
    // Wide tablets: the board is lowered a little and kept 5.7 units wide.
    const float lower = static_cast<float>((width / static_cast<double>(GameConsts::MAX_SCREEN_WIDTH) - 1.0) * -0.25);
    // The factor comes from the width before it is clamped on the next line. A screen 1.2 times
    // the maximum width gives lower = -0.05, so startY drops to 95% of its value.
    startY = startY * (1.0f + lower);
    width = static_cast<double>(GameConsts::MAX_SCREEN_WIDTH);
  }
  startX = static_cast<float>(-width / 2.0);
  _playWidth = static_cast<float>(width);

  // This is 1/columns less the gap's share, so a brick and its gap together take exactly one
  // column: with 10 columns, 0.1 of the width.
  const float fraction = (10.0f / static_cast<float>(_col)) / 10.0f - _distanceBrickSpace;
  const float bw = static_cast<float>(width * static_cast<double>(fraction));
  const float bh = bw * 0.5f;
  _cellScale = {bw, bh};
  const float g = static_cast<float>(width * static_cast<double>(_distanceBrickSpace));
  _gap = g;
  // Each row adds bh + g before placing, so the first row's centre ends up bh/2 + g below startY.
  // Columns start half a gap further in, which leaves g/2 free at both sides of a full row.
  float v = -bh / 2.0f;
  float delay = GrowFirstDelay;
  const bool zigZag = _currentLevel.IsZigZag;
  // A huge board grows in faster, rather than for minutes.
  const std::size_t read = std::min(_currentLevel.Board.size(), _currentLevel.CellsRead());
  const auto cells = static_cast<float>(std::count_if(_currentLevel.Board.begin(),
                                                      _currentLevel.Board.begin() + static_cast<std::ptrdiff_t>(read),
                                                      [](int code) { return !IsEmptyCode(code); }));
  // The delays between bricks add up to at most GrowLongest: 101 bricks keep the 0.006 step, while
  // 1001 get 3 / 1000 = 0.003. The test for more than one cell avoids dividing by zero.
  const float delayStep = cells > 1.0f ? std::min(GrowDelayStep, GrowLongest / (cells - 1.0f)) : GrowDelayStep;

  for (int r = 0; r < _row; ++r) {
    float u = -bw / 2.0f - g / 2.0f;
    const bool shifted = zigZag && (r % 2 == 1);
    if (shifted) u += bw / 2.0f;
    v += bh + g;
    for (int c = 0; c < _col; ++c) {
      // Skipping comes before the count, so a code stored in the dropped cell never adds to
      // SumBricks a brick that nobody could clear.
      if (shifted && c == _col - 1) continue;  // the shifted row drops its last cell
      // Moves on before the empty check, so a hole in the row keeps its width.
      u += bw + g;
      const int code = _currentLevel.Cell(r, c);
      if (IsEmptyCode(code)) continue;
      if (CountsToClear(code)) ++SumBricks;
      const int absCode = AbsCode(code);
      const Vec2 position{startX + u, startY - v};
      GameObject& object = CreateBlock(absCode, position, _cellScale);
      BlockBase* block = object.GetComponent<BlockBase>();
      assert(block && "BrickFactory::Create must give every brick a BlockBase component");
      ++_blocksCountId;
      SetBlock(*block, absCode, _blocksCountId);
      block->CountsToClear = CountsToClear(code);
      FollowLevel(*block);
      object.Tag = "Brick";
      // The sign is lost in absCode, so it is read from the original code: -24 is built as a bomb
      // and then given its fader.
      if (code < 0) block->SetFader();
      _built.push_back({block, code, object.LocalPosition()});
      // Bricks start at scale zero, which is why LevelScreenRects measures at least a whole cell.
      // Only bricks that are built advance the delay, so holes cause no pause.
      if (doAnimationCreateBrick) {
        object.SetLocalScale(Vec2{0.0f, 0.0f});
        Tweens::Scale(object, _cellScale, GrowDuration).SetDelay(delay);
        delay += delayStep;
      }
    }
  }

  // Must follow the loop: the blocks were placed in the world with the parent at its starting
  // height, and moving it now carries them all along. A play width of 5.46 gives 0.45, and 4.46
  // gives 0.55, so a narrower board is lowered less.
  _parentY = (5.46f - _playWidth) * 0.1f + 0.45f;
  const Vec2 p = ParentBrick->LocalPosition();
  ParentBrick->SetLocalPosition({p.x, _parentY});
}

GameObject& LevelsManager::CreateBlock(int absCode, Vec2 position, Vec2 scale) {
  return BrickFactory::Create(TemplateFor(absCode), _container, *ParentBrick, position, scale);
}

// Takes the absolute code. A code without a kind of its own here still gets its id and joins
// BricksInGame; only type, score and special flag are left alone.
void LevelsManager::SetBlock(BlockBase& block, int index, int id) {
  struct Kind {
    BrickType Type;
    int Score;  // 0 = keep the block's own score
    bool Special;
  };
  auto kindOf = [](int code) -> std::optional<Kind> {
    switch (code) {
      case 1:
      case 10:
      case 41:
        return Kind{BrickType::Blue, 0, false};
      case 2:
      case 11:
      case 42:
        return Kind{BrickType::Green, 0, false};
      case 3:
      case 15:
      case 43:
        return Kind{BrickType::Yellow, 0, false};
      case 4:
      case 14:
      case 44:
        return Kind{BrickType::Red, 0, false};
      case 5:
      case 12:
      case 45:
        return Kind{BrickType::Grey, 0, false};
      case 6:
      case 13:
      case 46:
        return Kind{BrickType::Purple, 0, false};
      case 20:
        return Kind{BrickType::Block, 10, true};
      case 21:
      case 48:
        return Kind{BrickType::Broken, 50, false};
      case 22:
      case 47:
        return Kind{BrickType::Silver, 100, false};
      case 23:
      case 49:
        return Kind{BrickType::Gold, 200, false};
      case 24:
        return Kind{BrickType::Bomb, 250, false};
      case 61:
        return Kind{BrickType::HorizontalLaser, 0, true};
      case 62:
        return Kind{BrickType::VerticalLaser, 0, true};
      case 63:
        return Kind{BrickType::TargetBlock, 0, true};
      default:
        return std::nullopt;  // 7..9, 19, 50, 64..69 and unknown codes keep their own kind
    }
  };
  if (auto kind = kindOf(index)) {
    block.SetCurrentBrickType(kind->Type);
    if (kind->Score > 0) block.ScoreBrick = kind->Score;
    if (kind->Special) block.IsSpecialBrick = true;
  }
  block.BlockId = id;
  BricksInGame.push_back(&block);
}

void LevelsManager::FollowLevel(BlockBase& block) { block.FollowLevel(LevelState, &LimitLevel); }

// With targets 100, 200 and 300, a score of 200 gives two stars, as reaching a target exactly is
// enough.
int LevelsManager::GetStarsLevel(int score) const {
  return LevelResult::StarsFor(score, TargetStar1, TargetStar2, TargetStar3);
}

// Takes a position local to ParentBrick and converts it, since the factory is given world
// positions. The id continues the board's numbering, and SumBricks is not raised.
GameObject& LevelsManager::GenerateBomb(Vec2 localPosition, Vec2 localScale) {
  assert(ParentBrick && "LevelsManager::ParentBrick must be set by the scene builder");
  GameObject& object = BrickFactory::Create(BrickTemplate::Bomb, _container, *ParentBrick,
                                            ParentBrick->TransformPoint(localPosition), localScale);
  BlockBase* block = object.GetComponent<BlockBase>();
  assert(block && "BrickFactory::Create must give every brick a BlockBase component");
  ++_blocksCountId;
  SetBlock(*block, 24, _blocksCountId);
  FollowLevel(*block);
  // Writes the caller's local values back, so the bomb sits exactly where the built list records
  // it, free of rounding from the trip through world space.
  object.SetLocalPosition(localPosition);
  object.SetLocalScale(localScale);
  object.Tag = "Brick";
  _built.push_back({block, 24, localPosition});
  return object;
}

}  // namespace bw
