#pragma once
// Builds the level scene ("Game") in code: camera, backdrop, walls, paddle, play surface,
// board, floor and the level's managers, all bound in the scene's container. The level
// played is the stored "CurrentLevel".
//
// Needs in the project container: IKeyValueStore, Resources, SignalBus, GameStateController,
// Camera, Input.
// Optional there: SoundManager, ILocalNotifications, IPreLevelBoosters, RenderWorld; with the popup
// settings and templates, the economy and the gold wallet it also gets its interface (HUD,
// pause and win screens), its popup canvas and its fader.

namespace bw {

class Engine;
class Scene;

void BuildLevelScene(Engine& engine, Scene& scene);

// Where the level scene puts things, in world units (the camera's half-height is 5).
struct LevelSceneLayout {
  static constexpr float CameraHalfHeight = 5.0f;  // from the centre to the top of the screen
  static constexpr float PaddleY = -4.0f;          // a thumb's height above the bottom
  // The board's parent starts this high; the height rule then lowers it, so every block sits
  // (parentY - BoardStartY) above the place it was made at.
  static constexpr float BoardStartY = 1.0f;
};

}  // namespace bw
