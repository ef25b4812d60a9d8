/*
 * Draws the payment sheet and passes its buttons on to the purchasing service, which holds all the
 * state. Create builds the widgets once, and Refresh then polls the service on each update and
 * shows or hides the sheet to match. A button never closes the sheet itself: it tells the service,
 * and the sheet goes when the service no longer reports it as showing.
 */
#include "game/store/PaymentSheetView.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UiKit.h"
#include "platform/purchasing/IPurchasingService.h"

namespace bw {

namespace {

constexpr Vec2 SheetSize{1080, 880};
constexpr float SlideSeconds = 0.25f;
constexpr Color Veil{0x0b / 255.0f, 0x0a / 255.0f, 0x24 / 255.0f, 0.55f};
// The store's own look, plainer than the game's: dark grey text on white, a blue action.
constexpr Color SheetText{0x2b / 255.0f, 0x24 / 255.0f, 0x50 / 255.0f, 1.0f};
constexpr Color SheetGrey{0x5f / 255.0f, 0x67 / 255.0f, 0x78 / 255.0f, 1.0f};
constexpr Color SheetBlue{0x1f / 255.0f, 0x57 / 255.0f, 0xb0 / 255.0f, 1.0f};

// Returns an empty label: fixed texts are assigned at once by the caller, while the title, price
// and account are filled by Refresh.
UiText& AddPlainText(Engine& engine, GameObject& parent, const std::string& name, float left, float top, Vec2 size,
                     float fontSize, Color color, bool bold, TextAlign align = TextAlign::Left) {
  UiRect& rect = UiKit::AddRect(engine, name, parent).PlaceFromTopLeft(left, top, size);
  UiText& text = UiKit::AddText(rect.Object(), "", fontSize, color, align);
  text.Bold = bold;
  return text;
}

// The primary look is for the one main action; the others get the light image and blue words.
UiButton& AddSheetButton(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                         float top, bool primary) {
  UiRect& rect = UiKit::AddRect(engine, name, parent).PlaceFromTopLeft(90, top, {900, 130});
  UiKit::AddImage(rect.Object(), primary ? "art/store/sheet_button.svg" : "art/store/sheet_button_light.svg", true);
  auto& button = rect.Object().AddComponent<UiButton>();
  button.PressedScale = 0.97f;
  UiRect& labelRect = UiKit::AddRect(engine, name + "Text", rect.Object()).Stretch();
  UiKit::AddText(labelRect.Object(), label, 48, primary ? UiKit::White : SheetBlue);
  return button;
}

}  // namespace

// The canvas survives scene changes, so a payment can be shown over any scene. Refresh follows
// Build at once because the new widgets hold no texts yet and must be hidden unless the service
// already has a sheet to show.
PaymentSheetView& PaymentSheetView::Create(Engine& engine, IPurchasingService& service) {
  GameObject& canvas = engine.CreateObject("PaymentSheetCanvas");
  canvas.DontDestroyOnLoad();
  canvas.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  auto& view = canvas.AddComponent<PaymentSheetView>(service);
  view.Build();
  view.Refresh();
  return view;
}

void PaymentSheetView::Build() {
  Engine& engine = GetEngine();
  UiRect& root = UiKit::AddRect(engine, "PaymentSheet", Object()).Stretch();
  _root = &root.Object();
  // Back counts as a cancelled payment, the same as the Cancel button.
  _root->AddComponent<UiBackHandler>([this] { _service.SheetCancel(); });
  UiImage& veil = UiKit::AddRect(engine, "PaymentSheetVeil", *_root).Stretch().Object().AddComponent<UiImage>();
  veil.Color = Veil;  // the game below takes no taps while the sheet is up

  // Anchor and pivot are both at the bottom centre, so position 0 rests the sheet on the screen's
  // lower edge and a negative y puts it below.
  UiRect& sheet = UiKit::AddRect(engine, "PaymentSheetCard", *_root).SetAnchor({0.5f, 0}).SetPivot({0.5f, 0});
  sheet.SetSize(SheetSize).SetPosition({0, 0});
  _sheet = &sheet.Object();
  UiKit::AddImage(*_sheet, "art/store/sheet.svg", true);

  UiRect& mark = UiKit::AddRect(engine, "PaymentSheetMark", *_sheet).PlaceFromTopLeft(90, 70, {64, 64});
  UiKit::AddImage(mark.Object(), "art/store/store_mark.svg", false).PreserveAspect = true;
  AddPlainText(engine, *_sheet, "PaymentSheetStore", 174, 70, {700, 64}, 40, SheetGrey, true).Text = "Sandbox Store";

  _title = &AddPlainText(engine, *_sheet, "PaymentSheetTitle", 90, 180, {620, 80}, 56, SheetText, true);
  AddPlainText(engine, *_sheet, "PaymentSheetGame", 90, 258, {620, 56}, 38, SheetGrey, false).Text =
      "Brickwork - one-time purchase";
  _price =
      &AddPlainText(engine, *_sheet, "PaymentSheetPrice", 690, 180, {300, 80}, 56, SheetText, true, TextAlign::Right);
  UiRect& rule = UiKit::AddRect(engine, "PaymentSheetRule", *_sheet).PlaceFromTopLeft(90, 346, {900, 4});
  rule.Object().AddComponent<UiImage>().Color = {SheetGrey.r, SheetGrey.g, SheetGrey.b, 0.25f};
  _account = &AddPlainText(engine, *_sheet, "PaymentSheetAccount", 90, 372, {900, 56}, 38, SheetGrey, false);

  _buy = &AddSheetButton(engine, *_sheet, "PaymentSheetBuy", "Buy", 470, true);
  _payLater = &AddSheetButton(engine, *_sheet, "PaymentSheetPayLater", "Pay later", 620, false);
  _cancel = &AddSheetButton(engine, *_sheet, "PaymentSheetCancel", "Cancel", 740, false);
  // Only the image turns invisible; the label is an object of its own and stays.
  if (UiImage* image = _cancel->TargetImage()) image->Alpha = 0.0f;  // a plain text button
}

void PaymentSheetView::OnStart() {
  _subscriptions += _buy->OnClick.Subscribe([this](const UiClick&) { _service.SheetBuy(); });
  _subscriptions += _payLater->OnClick.Subscribe([this](const UiClick&) { _service.SheetPayLater(); });
  _subscriptions += _cancel->OnClick.Subscribe([this](const UiClick&) { _service.SheetCancel(); });
}

void PaymentSheetView::OnUpdate(float) { Refresh(); }

// Acts only on a change. The test also looks at the root's real state, because right after Build
// the root can be active although _shown already agrees with the service.
void PaymentSheetView::Refresh() {
  const PaymentSheet s = _service.Sheet();
  if (s.Showing == _shown && _root->ActiveSelf() == s.Showing) return;
  _shown = s.Showing;
  _root->SetActive(s.Showing);
  if (!s.Showing) return;
  // The texts are copied once for each showing, before the sheet slides in.
  _title->Text = s.Title;
  _price->Text = s.PriceText;
  _account->Text = s.Account;
  // Starts a full sheet height lower, at -880, and rises to 0 in 0.25 seconds. The tween is
  // unscaled so that it still runs when the game's time is slowed or stopped.
  _sheet->SetLocalPosition({0, -SheetSize.y});
  Tweens::LocalMove(*_sheet, {0, 0}, SlideSeconds).SetEase(Ease::OutQuad).SetUnscaled();
}

}  // namespace bw
