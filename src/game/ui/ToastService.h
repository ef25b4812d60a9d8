#pragma once
// Toasts: a short notice for each task reached, sliding in at the top of the screen over a
// shade that darkens the top, one at a time. A notice asked for while another shows waits; the
// most recent waiting one comes next (three reached in one frame show the last one first). Each stays for its clip
// ("Toast") plus 0.05 s; the shade fades in (0.2 s, to 0.8) for the first and out after the last. The top of the screen
// is where the level's counters are, so a toast never covers the paddle or the ball's way down.
//
// One for the whole run (project container). Its view lives on a canvas of its own, kept across
// scenes, above the popups and below the adverts; until the view exists notices wait.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Tween.h"
#include "game/economy/TaskItem.h"
#include "game/ui/IToastService.h"

namespace bw {

class Animator;
class Engine;
class ToastTaskView;
class UiImage;

struct ToastItem {
  TaskItem Task;
  int Amount = 0;  // the progress shown on the notice
};

class ToastView;

class ToastService final : public IToastService {
 public:
  static constexpr float ShadeAlpha = 0.8f, ShadeFadeSeconds = 0.2f;
  static constexpr float AfterClipSeconds = 0.05f;

  ToastService() = default;
  ~ToastService() override;
  ToastService(const ToastService&) = delete;
  ToastService& operator=(const ToastService&) = delete;

  // Makes the view (once); notices asked for before it exists start now.
  ToastView& CreateView(Engine& engine);

  void ShowTaskToast(const TaskItem& taskItem, int amount) override;

  bool IsShowingToast() const { return _isShowingToast; }
  bool BackgroundShowing() const { return _bgIsShowing; }
  const std::vector<ToastItem>& Waiting() const { return _stackToasts; }  // the back comes next

 private:
  friend class ToastView;
  void ShowBackground();
  void HideBackground();
  void RunNextToast();

  Ref<ToastView> _view;
  std::vector<ToastItem> _stackToasts;  // a stack: the back is the most recent
  bool _bgIsShowing = false;
  bool _isShowingToast = false;
};

// The toast's canvas: the shade (_bgToast), the notice card (_taskItem) and its clip.
class ToastView final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 300;  // above popups (100), below adverts (500)
  static constexpr const char* ToastClip = "Toast";

  explicit ToastView(ToastService& service) : _service(service) {}

  UiImage* _bgToast = nullptr;
  ToastTaskView* _taskItem = nullptr;
  Animator* _animation = nullptr;  // on the card: slides it in, holds, slides it out
  GameObject* _card = nullptr;

  float ClipLength() const;

 private:
  friend class ToastService;
  void Build();
  void FadeShade(bool in);
  void Present(const ToastItem& item);

  ToastService& _service;
  Tween _fade;
};

}  // namespace bw
