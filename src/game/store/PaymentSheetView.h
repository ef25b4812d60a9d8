#pragma once
// The purchasing service's payment sheet on screen, drawn from IPurchasingService::Sheet()
// above everything else (the store's own window, as a phone draws its billing sheet over the
// game): a veil that takes every tap, and a sheet sliding up from the bottom edge with the
// product ("PaymentSheetTitle"), its price ("PaymentSheetPrice"), the paying account, and
// "PaymentSheetBuy", "PaymentSheetPayLater" and "PaymentSheetCancel" (the back key cancels).
// Kept across scenes; made by StoreIAP.

#include "engine/Component.h"
#include "engine/Subscription.h"

namespace bw {

class Engine;
class GameObject;
class IPurchasingService;
class UiButton;
class UiText;

class PaymentSheetView final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 1500;  // above the scene fader too

  static PaymentSheetView& Create(Engine& engine, IPurchasingService& service);
  explicit PaymentSheetView(IPurchasingService& service) : _service(service) {}

 protected:
  void OnStart() override;
  void OnUpdate(float dt) override;

 private:
  void Build();
  void Refresh();

  IPurchasingService& _service;
  GameObject* _root = nullptr;
  GameObject* _sheet = nullptr;
  UiText* _title = nullptr;
  UiText* _price = nullptr;
  UiText* _account = nullptr;
  UiButton* _buy = nullptr;
  UiButton* _payLater = nullptr;
  UiButton* _cancel = nullptr;
  bool _shown = false;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
