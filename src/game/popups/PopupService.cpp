/*
 * Decides when a requested popup may appear and creates its view. OpenPopupView checks the request
 * and starts a routine, which waits in _holdPopups until its priority beats every open kind or
 * nothing is open. The kind then moves to _currentPopups, and CreateView builds the view. Popup
 * reports back through ClosePopup, which takes the kind off the stack and so lets waiting requests
 * go on.
 */
#include "game/popups/PopupService.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupTemplates.h"

namespace bw {

namespace {

// Erases a single entry, because two requests of one kind may wait together and each has its own.
void RemoveOne(std::vector<PopupType>& list, PopupType type) {
  auto it = std::find(list.begin(), list.end(), type);
  if (it != list.end()) list.erase(it);
}

}  // namespace

PopupService::PopupService(PopupsSettings& settings, PopupTemplates& templates, Container& sceneContainer)
    : _diContainer(sceneContainer), _popupsSettings(settings), _templates(templates) {}

PopupService& PopupService::CreateLayer(Engine& engine, Scene& scene, Camera* camera) {
  GameObject& layer = engine.CreateObject("PopupCanvas");
  layer.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  Container& services = scene.Services();
  // The container serves twice: it resolves the injected dependencies and is itself passed on as
  // sceneContainer, from which views get their services.
  auto& service = layer.AddInjectedComponent<PopupService>(services, services);
  service.SetCamera(camera);
  // Bound under both types, so asking for the interface or the class reaches the same object.
  services.BindInstance<IPopupService>(service);
  services.BindInstance<PopupService>(service);
  return service;
}

bool PopupService::IsOpen(PopupType type) const {
  return std::find(_currentPopups.begin(), _currentPopups.end(), type) != _currentPopups.end();
}

void PopupService::ClosePopup(PopupType type) {
  if (!_currentPopups.empty()) _currentPopups = Remove(_currentPopups, type);
}

std::vector<PopupType> PopupService::Remove(const std::vector<PopupType>& stack, PopupType element) {
  std::vector<PopupType> kept;
  kept.reserve(stack.size());
  for (PopupType t : stack)
    if (t != element) kept.push_back(t);
  return kept;
}

// Leaves the highest priority at the back and keeps equal ones in their order. Priorities 5, 1, 3
// become 1, 3, 5.
void PopupService::Sort(std::vector<PopupType>& stack) const {
  // With a second stack: pop each entry, move back the temporary entries it outranks, push it.
  std::vector<PopupType> temp;
  while (!stack.empty()) {
    const PopupType a = stack.back();
    stack.pop_back();
    while (!temp.empty() && PriorityOf(a) > PriorityOf(temp.back())) {
      stack.push_back(temp.back());
      temp.pop_back();
    }
    temp.push_back(a);
  }
  while (!temp.empty()) {
    stack.push_back(temp.back());
    temp.pop_back();
  }
}

// A request refused by one of these checks is dropped, not queued, and its onOpened never runs.
void PopupService::OpenPopupView(PopupType popupType, std::function<void(Popup&)> onOpened) {
  const PopupPriority* row = _popupsSettings.Find(popupType);
  if (!row) {
    Log::Error("Popup {} ({}) has no row in the popup settings; not opened", EnumName(popupType),
               static_cast<int>(popupType));
    return;
  }
  if (!_templates.Has(row->Path)) {
    Log::Error("Popup {}: no view template at \"{}\"; not opened", EnumName(popupType), row->Path);
    return;
  }
  if (!Object().ActiveInHierarchy()) {
    Log::Warning("Popup {} asked for while the popup canvas is inactive; not opened", EnumName(popupType));
    return;
  }
  StartRoutine(OpenPopupAsync(popupType, std::move(onOpened)));
}

// The parameters are taken by value so that they live in the routine across its waits.
Routine PopupService::OpenPopupAsync(PopupType popupType, std::function<void(Popup&)> onOpened) {
  bool aboveAll = false;
  const int priority = PriorityOf(popupType);
  _holdPopups.push_back(popupType);

  while (!_currentPopups.empty() && !aboveAll) {
    aboveAll = true;  // the whole stack is examined: a tie does not count as above
    for (PopupType open : _currentPopups)
      if (PriorityOf(open) >= priority) aboveAll = false;
    // Counted as open before the wait, so other requests already compare themselves with this kind
    // in that frame.
    if (aboveAll) _currentPopups.push_back(popupType);
    co_await NextFrame{};
  }

  if (!aboveAll) {
    // When the stack empties, a request of priority 2 may wake before one of priority 5. It sees
    // the 5 still held and steps back for a frame, letting the 5 open first.
    const bool higherWaiting = std::any_of(_holdPopups.begin(), _holdPopups.end(),
                                           [&](PopupType held) { return PriorityOf(held) > priority; });
    if (higherWaiting) {
      RemoveOne(_holdPopups, popupType);
      co_await NextFrame{};
      OpenPopupView(popupType, std::move(onOpened));  // asks again, at the back of the queue
      co_return;
    }
    _currentPopups.push_back(popupType);
  }

  RemoveOne(_holdPopups, popupType);
  Sort(_currentPopups);
  CreateView(popupType, onOpened);
}

void PopupService::CreateView(PopupType popupType, const std::function<void(Popup&)>& onOpened) {
  Popup* view = _templates.Build(_popupsSettings.GetPopup(popupType), PopupBuild{GetEngine(), _diContainer, Object()});
  if (!view) {
    ClosePopup(popupType);  // nothing to show: the kind must not stay counted as open
    return;
  }
  // Both fields are set before the callback, so a view that it closes at once can still report its
  // kind to this service.
  view->ParentScene = this;
  view->PopupType = popupType;
  if (onOpened) onOpened(*view);
}

}  // namespace bw
