#pragma once
// Lays the level screen's buttons out around what the ball must reach, once the board is
// built: nothing the player must hit or read is covered, on phones, tall phones and tablets.
//
// - The level's canvases keep their whole reference layout on any screen: they scale to the
//   screen's width on phones and to its height on screens wider than the 9:16 reference
//   (tablets), so the top strip stays clear of the top wall.
// - The booster column stands in the gutter right of the right wall when the screen has one
//   wide enough (tablets), else at the field's right edge with its bottom just above the
//   paddle's reach, and no higher than the lowest block in its columns: on tall boards it
//   shrinks (its buttons MinButtonMm wide at the least) instead of covering bricks.
// - The gold bar stands at the field's left edge on the same bottom line, shrunk the same way.
// - The booster banner is told where the buttons are, and grows its plate with its lines
//   above and beside them (MessageBanner::KeepClear).
//
//   LevelScreenLayout::Create(engine, services, {&boosters, goldBar, &banner});

#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Routine.h"
#include "engine/render/IRenderer.h"

namespace bw {

class BoostersInGameController;
class Camera;
class Engine;
class GameObject;
class LevelsManager;
class LimitScreenMove;
class MessageBanner;
class PaddleScript;
class UiCanvas;
struct Screen;

class LevelScreenLayout final : public Component {
 public:
  static constexpr float Margin = 0.06f;           // world units between a button and what it keeps clear of
  static constexpr float PaddleClearance = 0.32f;  // world units over the paddle's top: the buttons' bottom line
  static constexpr float MinButtonMm = 7.0f;       // a booster button is never narrower on the device
  static constexpr float GoldBarScale = 0.85f;     // the gold bar's size on the field
  static constexpr float MinGoldBarScale = 0.6f;

  // What it places; any may be null (a bare level scene).
  struct Parts {
    BoostersInGameController* Boosters = nullptr;  // its panel is a UiRect pinned to the bottom-right
    GameObject* GoldBar = nullptr;                 // the gold bar (a UiRect anchored bottom-left)
    MessageBanner* Banner = nullptr;
  };

  using Dependencies = Deps<Camera, LevelsManager>;
  // walls and paddle may be null (a board without them: only the board is kept clear).
  LevelScreenLayout(Camera& camera, LevelsManager& levels, const LimitScreenMove* walls, const PaddleScript* paddle,
                    Parts parts);

  // An object "LevelScreenLayout" that lays the parts out once the level's board is built.
  static LevelScreenLayout& Create(Engine& engine, Container& sceneServices, Parts parts);
  // A level canvas keeps its reference layout on screens wider than 9:16 by matching height.
  static void FitCanvas(UiCanvas& canvas, const Screen& screen);

  // Lays the parts out now (done once the board is built); true once done.
  bool Apply();
  bool Applied() const { return _applied; }
  // Where the parts went, device pixels: the booster buttons with their badges, the gold bar.
  const RectF& BoosterBox() const { return _boosterBox; }
  const RectF& GoldBarBox() const { return _goldBarBox; }
  float BoosterScale() const { return _boosterScale; }  // of the buttons' full size on this screen
  bool BoostersInGutter() const { return _inGutter; }

 protected:
  void OnStart() override;

 private:
  Routine WaitForBoard();
  float PxPerUnit() const;

  Camera& _camera;
  LevelsManager& _levels;
  const LimitScreenMove* _walls;
  const PaddleScript* _paddle;
  Parts _parts;
  bool _applied = false;
  RectF _boosterBox, _goldBarBox;
  float _boosterScale = 1.0f;
  bool _inGutter = false;
};

}  // namespace bw
