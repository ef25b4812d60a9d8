/*
 * Keeps notices on a stack and plays them one at a time on a canvas that outlives scene changes.
 * ShowTaskToast pushes an item and, when nothing plays, schedules RunNextToast, which presents the
 * newest item and schedules itself again until the stack is empty. _isShowingToast marks that
 * chain as running, and both places that start one check it first. The delayed calls run on the
 * view, so items pushed without one stay on the stack until CreateView starts them.
 */
#include "game/ui/ToastService.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/sound/SoundManager.h"
#include "game/tasks/ToastTaskView.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
constexpr Vec2 CardSize{960, 220};
constexpr float CardTop = 34;  // below the screen's top edge when shown
constexpr float SlideSeconds = 0.35f, HoldSeconds = 1.9f;
constexpr const char* NextToastCall = "NextToast";
}  // namespace

ToastService::~ToastService() = default;

ToastView& ToastService::CreateView(Engine& engine) {
  if (ToastView* view = _view.Get()) return *view;
  GameObject& canvas = engine.CreateObject("ToastCanvas");
  canvas.DontDestroyOnLoad();
  canvas.AddComponent<UiCanvas>().SortingOrder = ToastView::CanvasSortingOrder;
  auto& group = canvas.AddComponent<UiGroup>();
  group.BlocksRaycasts = false;  // a toast never takes a tap from the game under it
  auto& view = canvas.AddComponent<ToastView>(*this);
  view.Build();
  _view = &view;
  // ShowTaskToast schedules nothing while there is no view, so the notices that piled up have to
  // be started here.
  if (!_stackToasts.empty() && !_isShowingToast) {
    ShowBackground();
    RunNextToast();
  }
  return view;
}

void ToastService::ShowTaskToast(const TaskItem& taskItem, int amount) {
  ShowBackground();
  _stackToasts.push_back({taskItem, amount});
  Log::Info("Setup Toast {}", taskItem.Description);
  // The running chain finds the new item at the back of the stack on its next step.
  if (_isShowingToast) return;
  ToastView* view = _view.Get();
  if (!view) return;  // they show once the view exists
  // The first one starts with the frame's delayed calls, so every notice asked for in this
  // frame is waiting by then and the newest comes first.
  _isShowingToast = true;
  view->Invoke(NextToastCall, 0.0f, [this] { RunNextToast(); });
}

// The flag is set only once there is a view to fade; a call without one leaves it clear, so
// CreateView can ask again.
void ToastService::ShowBackground() {
  if (_bgIsShowing) return;
  ToastView* view = _view.Get();
  if (!view) return;  // it shows once the view exists
  _bgIsShowing = true;
  view->FadeShade(true);
}

void ToastService::HideBackground() {
  if (!_bgIsShowing) return;
  _bgIsShowing = false;
  if (ToastView* view = _view.Get()) view->FadeShade(false);
}

void ToastService::RunNextToast() {
  ToastView* view = _view.Get();
  if (!view) {
    _isShowingToast = false;
    return;
  }
  if (_stackToasts.empty()) {
    HideBackground();
    _isShowingToast = false;
    return;
  }
  _isShowingToast = true;
  const ToastItem item = std::move(_stackToasts.back());
  _stackToasts.pop_back();
  view->Present(item);
  if (SoundManager* sound = SoundManager::Of(view->GetEngine())) sound->PlayToast();
  // The clip lasts 0.35 * 2 + 1.9 = 2.6 s, so the next step comes 2.65 s after this one, with the
  // card already off screen. After the last notice that step finds the stack empty and lets the
  // shade go.
  view->Invoke(NextToastCall, view->ClipLength() + AfterClipSeconds, [this] { RunNextToast(); });
}

// ---- the view ----

void ToastView::Build() {
  Engine& engine = GetEngine();
  GameObject& root = Object();

  UiRect& shade = UiKit::AddRect(engine, "ToastShade", root).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
  shade.SizeDelta = {0, 560};
  _bgToast = &UiKit::AddImage(shade.Object(), "art/ui/toast_shade.svg", false);
  _bgToast->Alpha = 0.0f;

  UiRect& card = UiKit::AddRect(engine, "ToastCard", root).SetAnchor({0.5f, 1}).SetPivot({0.5f, 1});
  card.SetSize(CardSize).SetPosition({0, -CardTop});
  _card = &card.Object();
  UiKit::AddImage(card.Object(), "art/ui/toast_card.svg", false);
  _taskItem = &ToastTaskView::Create(engine, card.Object());

  _animation = &card.Object().AddComponent<Animator>();
  // The card's top edge is placed relative to the screen's, with y upwards: shown is 34 below it,
  // above is 220 + 40 = 260 over it, which hides the whole card with 40 to spare.
  const Vec2 shown{0, -CardTop}, above{0, CardSize.y + 40};
  // The length given here must equal the sum of the sequence's parts, since ClipLength times the
  // next notice by it.
  _animation->AddClip(ToastClip, SlideSeconds * 2 + HoldSeconds, [shown, above](GameObject& o) -> Tween {
    o.SetLocalPosition(above);
    return o.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::LocalMove(o, shown, SlideSeconds).SetEase(Ease::OutBack))
        .AppendInterval(HoldSeconds)
        .Append(Tweens::LocalMove(o, above, SlideSeconds).SetEase(Ease::InBack));
  });
  shade.Object().SetActive(false);
  card.Object().SetActive(false);
}

float ToastView::ClipLength() const { return _animation ? _animation->ClipLength(ToastClip) : 0.0f; }

void ToastView::FadeShade(bool in) {
  // Left running, the old fade would drive the same Alpha against the new one, and a fade-out
  // would end by hiding the card of a notice that has just begun.
  _fade.Kill();
  UiImage* shade = _bgToast;
  if (!shade) return;
  if (in) {
    shade->Object().SetActive(true);
    _card->SetActive(true);
  }
  _fade = Tweens::Fade(
              GetEngine().Tweens(), [shade] { return shade->Alpha; }, [shade](float a) { shade->Alpha = a; },
              in ? ToastService::ShadeAlpha : 0.0f, ToastService::ShadeFadeSeconds)
              .SetLink(Object());
  // Hidden only when the fade has ended, so the shade is seen clearing first.
  if (!in) {
    GameObject* card = _card;
    _fade.OnComplete([shade, card] {
      shade->Object().SetActive(false);
      card->SetActive(false);
    });
  }
}

void ToastView::Present(const ToastItem& item) {
  _taskItem->Setup(item.Task, item.Amount);
  // Shown afresh for each notice, so its picture and tick pop in again.
  _card->SetActive(false);
  _card->SetActive(true);
  _animation->Play(ToastClip);
}

}  // namespace bw
