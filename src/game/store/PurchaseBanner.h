#pragma once
// The short banner that says what a purchase brought when it was delivered without the store
// open (a payment that went through after a restart, one finished while another screen was
// up): a card sliding down from the top edge ("PurchaseBanner") with a coin, the product
// ("PurchaseBannerTitle") and what arrived ("PurchaseBannerText"). Several wait their turn.
// On its own canvas above the popups and adverts, kept across scenes; made by StoreIAP.

#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/Lifetime.h"

namespace bw {

class Engine;
class GameObject;
class UiText;

class PurchaseBanner final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 600;
  static constexpr float ShowSeconds = 2.6f;  // on screen, slide-in and slide-out included

  static PurchaseBanner* Instance();
  static PurchaseBanner& Create(Engine& engine);

  void Show(std::string title, std::string text);
  bool Showing() const { return _showing; }

 protected:
  void OnCreated() override;
  void OnUpdate(float dt) override;

 private:
  void Build();
  void ShowNext();

  struct Message {
    std::string Title, Text;
  };
  std::deque<Message> _waiting;
  GameObject* _card = nullptr;
  UiText* _title = nullptr;
  UiText* _text = nullptr;
  bool _showing = false;
  float _shown = 0.0f;

  static inline Ref<PurchaseBanner> s_instance;
};

}  // namespace bw
