#pragma once
// The one place that opens popups. A component on the popup canvas of a scene; the scene
// binds it as IPopupService.
//
// The kinds counted as open live on a stack ordered by priority (top = highest). A request
// waits while a popup of equal or higher priority is open and re-checks every frame; a request
// above every open popup is pushed at once and its view is made a frame later, on top. When
// the stack empties and several requests wait, those below another waiting request step back
// a frame and ask again, so the most important opens first.
//
// A kind without a settings row (or a row whose view has no template) is logged and dropped.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Routine.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupsSettings.h"

namespace bw {

class Camera;
class Engine;
class PopupTemplates;
class Scene;

class PopupService final : public Component, public IPopupService {
 public:
  using Dependencies = Deps<PopupsSettings, PopupTemplates>;
  // sceneContainer makes the views (their dependencies); it must outlive the component.
  PopupService(PopupsSettings& settings, PopupTemplates& templates, Container& sceneContainer);

  static constexpr int CanvasSortingOrder = 100;  // over every screen of a scene
  // The popup canvas of a scene, with its service bound as IPopupService in the scene's
  // container. camera: what Cam() answers (may be null).
  static PopupService& CreateLayer(Engine& engine, Scene& scene, Camera* camera);

  bool HasPopupOpen() const override { return !_currentPopups.empty(); }
  bool IsOpen(PopupType type) const override;
  Camera* Cam() const override { return _cam; }
  void SetCamera(Camera* camera) { _cam = camera; }

  // Every entry of the kind leaves the stack (by Popup::Close, before its clip plays).
  virtual void ClosePopup(PopupType type);

  // Bottom to top, and the pending requests in the order they were made.
  const std::vector<PopupType>& CurrentPopups() const { return _currentPopups; }
  const std::vector<PopupType>& HoldPopups() const { return _holdPopups; }
  const PopupsSettings& Settings() const { return _popupsSettings; }

  // Stack helpers (back = top). Remove keeps the order of what stays; Sort is stable,
  // ascending by priority from bottom to top.
  static std::vector<PopupType> Remove(const std::vector<PopupType>& stack, PopupType element);
  void Sort(std::vector<PopupType>& stack) const;

 protected:
  void OpenPopupView(PopupType popupType, std::function<void(Popup&)> onOpened) override;

 private:
  Routine OpenPopupAsync(PopupType popupType, std::function<void(Popup&)> onOpened);
  void CreateView(PopupType popupType, const std::function<void(Popup&)>& onOpened);
  int PriorityOf(PopupType type) const { return _popupsSettings.GetPriority(type); }

  Camera* _cam = nullptr;
  std::vector<PopupType> _currentPopups;
  std::vector<PopupType> _holdPopups;
  Container& _diContainer;
  PopupsSettings& _popupsSettings;
  PopupTemplates& _templates;
};

}  // namespace bw
