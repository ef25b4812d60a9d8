#pragma once
// The rating prompt after some won levels: "Later" closes it (it comes back after the next
// milestone level), "Rate" stores the choice ("rateus" = 1, never asked again), opens the
// game's store page and closes. The back key is "Later".

#include "game/popups/Popup.h"

namespace bw {

class IKeyValueStore;
class IStorePageOpener;
class PopupTemplates;
class Resources;
class UiButton;

class RateUsPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/RateUs";
  static void Register(PopupTemplates& templates);

  // store is not owned and must outlive the popup; resources and opener may be null.
  RateUsPopup(IKeyValueStore& store, const Resources* resources, IStorePageOpener* opener);

  UiButton* _later = nullptr;
  UiButton* _rate = nullptr;

  void OnClickLater();
  void OnClickRate();

 protected:
  void OnStart() override;

 private:
  IKeyValueStore& _store;
  const Resources* _resources;
  IStorePageOpener* _opener;
};

}  // namespace bw
