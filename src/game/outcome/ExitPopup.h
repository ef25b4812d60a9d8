#pragma once
// The map's exit panel: the back key, when no popup is open, asks "Leave the game?" with Stay
// and Quit. Quit ends the application when Scene is "Exit", else loads the scene named Scene.
// A scene component on its own canvas, under the popups; the back key while it shows is Stay.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Subscription.h"

namespace bw {

class Engine;
class GameObject;
class Input;
class IPopupService;
class Scene;
class UiButton;

class ExitPopup final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 90;  // over the screen, under the popup canvas
  static constexpr const char* ExitScene = "Exit";

  using Dependencies = Deps<IPopupService, Input>;
  ExitPopup(IPopupService& popupService, Input& input);

  // Builds the panel in the scene (its popup service must be bound already).
  static ExitPopup& Create(Engine& engine, Scene& scene);

  std::string Scene = "Map";
  // The map's level buttons hide while the panel shows (set by the map; may be empty).
  std::function<void(bool)> ShowLevels;

  void OpenPopup();
  void Stay();
  void Quit();
  bool IsShown() const;

  GameObject* _popup = nullptr;  // the panel (dim and card)
  UiButton* _stayButton = nullptr;
  UiButton* _quitButton = nullptr;

 protected:
  void OnStart() override;
  void OnDestroyed() override { _subscriptions.Clear(); }

 private:
  IPopupService& _popupService;
  Input& _input;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
