#pragma once
// Builds the level scene ("Game") in code: camera, backdrop, walls, paddle, play surface,
// board, floor and the level's managers, all bound in the scene's container. The level
// played is the stored "CurrentLevel".
//
// Needs in the project container: IKeyValueStore, Resources, SignalBus, Camera, Input.
// Optional there: IAudio, ILocalNotifications, IPreLevelBoosters, RenderWorld; with the popup
// settings and templates, the economy and the gold wallet it also gets its interface (HUD,
// pause and win screens), its popup canvas and its fader.

namespace bw {

class Engine;
class Scene;

void BuildLevelScene(Engine& engine, Scene& scene);

}  // namespace bw
