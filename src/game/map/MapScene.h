#pragma once
// Builds the map screen ("Map") in code: the backdrop, the top bar with the settings button,
// the daily-bonus and free-gold buttons under it, the level list, the play button with the
// tasks button beside it, the settings panel, the scene's popup layer and fader, all driven by
// MapManager.
//
// Needs in the project container: IKeyValueStore, Resources, IGameEconomyService,
// IBoosterSystem, IGoldSystem, ITasksSystem, SignalBus, WelcomeBackEconomy, PopupsSettings,
// PopupTemplates, Camera (optional).

namespace bw {

class Engine;
class Scene;

void BuildMapScene(Engine& engine, Scene& scene);

}  // namespace bw
