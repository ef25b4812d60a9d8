#pragma once
// The special offers: which offer this run shows, its two pictures, its rotation over the
// player's sessions, and its sale. One for the whole run, on an object kept across scenes.
//
// On its first frame it loads the rotation ("OfferDataModel"; a text that does not read starts
// a fresh model with one log line); 0.3 s later it follows the remote configuration's
// FetchEconomy::FetchSuccess, and the first success decides the run's offer:
//   - no offer (false is announced) while the session count (the protected "session", counted
//     by analytics on its first frame) is below SessionToStartShow, while offers are switched
//     off, during the cool-down (before DateNextOfferAvailable), or when no offer is available:
//     offers never bought ("offer" + Id is 0) whose LevelRequired is at most "LastLevel";
//   - otherwise the offer at OfferIndex of the available ones (an index past the end wraps to
//     the first) is chosen and its picture (Url) and icon (UrlIcon) are downloaded. Once both
//     are in, true is announced, the session counts for the offer, and after
//     NumberOfSessionsToShow such sessions the next offer is due, DelayBetweenOffersHours later.
//     A download that fails is one log line and the offer is simply not shown in this run.
// Downloads go through the game's HTTP client (https, or http on this machine), at most 2 MiB,
// PNG or JPEG only, at most 2048x2048 pixels, and are decoded on the client's worker thread;
// the frame only shelves the pixels (Resources::Pictures()).
//
// An offer's order is delivered through the store's ledger exactly once, whoever takes it:
// the offer popup while it is open (DeliverOffer), the store's background delivery otherwise
// (DeliverInBackground, also after a restart). The goods, the purchase count ("offer" + Id),
// the cool-down and the end of the checkout record are written in one batch with the ledger's
// mark; then "offer_purchase_in_app" is sent and OfferPurchased tells the map's icon.
//
// Keys: "OfferDataModel" (plain, text), "offer" + Id (plain, int), "OfferCheckout" (plain,
// text, see OfferCheckout), "session" (protected, int, read), "LastLevel" (plain, int, read).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "game/app/IOffersReady.h"
#include "game/economy/SpecialOfferData.h"
#include "game/offers/OfferDataModel.h"
#include "game/store/IOfferDelivery.h"

namespace bw {

class Engine;
class IBoosterSystem;
class IGoldSystem;
class IHttpClient;
class IKeyValueStore;
class ProtectedStore;
class PurchaseDelivery;
class Resources;
class SpecialOfferEconomy;
struct PicturePixels;

class SpecialOfferService final : public Component, public IOffersReady, public IOfferDelivery {
 public:
  static constexpr const char* OfferDataModelKey = "OfferDataModel";
  static constexpr float StartDelay = 0.3f;                             // seconds before following the fetch
  static constexpr std::size_t MaxPictureBytes = std::size_t{2} << 20;  // 2 MiB per download
  static constexpr int MaxPictureSide = 2048;                           // pixels

  // The run's decision: true once the chosen offer's two pictures are in, false when no offer
  // is shown in this run. Sent once.
  Subject<bool>& BundleIsReadyObservable() override { return _bundleIsReadyObservableSubject; }
  // The id of an offer just delivered (by its popup or in the background).
  Subject<int> OfferPurchased;

  bool BundleIsReady = false;
  // The run's offer (a copy of the economy's record with its pictures filled in), or none.
  std::optional<SpecialOfferData> CurrentSpecialOffer;
  std::vector<SpecialOfferData> OffersAvailable;  // in economy order, as the decision saw them

  // True while the current offer has not been bought ("offer" + its Id is 0).
  bool BundleIsActive();
  // Whether the run's decision has been taken (announced either way).
  bool Decided() const { return _decided; }
  const OfferDataModel& Model() const { return _offerDataModel; }

  // The popup's buy button: notes what is being bought (the offer as shown), then the store.
  void BuyCurrentOffer();
  // An order of the current offer's product, taken by its popup: delivered through the ledger.
  PurchaseDelivery::Result DeliverOffer(const Product& product);
  // The purchase's bookkeeping, in the delivery's batch: the analytics event is sent after it.
  void BundlePurchased(const Product& product, int offerId);

  // IOfferDelivery: the store's background delivery of offer products.
  bool SellsProduct(const std::string& productId) const override;
  Delivered DeliverInBackground(const Product& product) override;

  using Dependencies = Deps<SpecialOfferEconomy, IKeyValueStore, ProtectedStore, IHttpClient, Resources,
                            PurchaseDelivery, IGoldSystem, IBoosterSystem>;
  SpecialOfferService(SpecialOfferEconomy& economy, IKeyValueStore& store, ProtectedStore& protectedStore,
                      IHttpClient& http, Resources& resources, PurchaseDelivery& delivery, IGoldSystem& gold,
                      IBoosterSystem& boosters);
  ~SpecialOfferService() override;
  // The one service of the run, on an object of its own kept across scenes.
  static SpecialOfferService& Create(Engine& engine);

 protected:
  void OnStart() override;

 private:
  struct Download;

  void OnFetchSuccess();
  void Announce(bool ready);
  void CheckDownloadReady();
  bool DateIsBetweenOffers() const;
  std::optional<SpecialOfferData> GetOfferToShow();
  void TryToContinueNextOffer(int maxShownOffer, int offerIndex);
  static int TryToRestOfferIndex(int offersCount, int offerIndex);
  std::vector<SpecialOfferData> GetAvailableOfferData();
  void DownloadImageFromUrl(const std::string& url, const char* what,
                            std::function<void(std::shared_ptr<const PicturePixels>)> onComplete);
  void SaveOfferPurchased(int offerId);
  void LoadOfferDataModel();
  void SaveOfferDataModel();
  // The offer an order of a product pays for: the one its buy button was pressed for, else the
  // run's offer, else the first offer of the economy sold by that product.
  std::optional<SpecialOfferData> OfferFor(const std::string& productId);
  PurchaseDelivery::Result Deliver(const Product& product, const SpecialOfferData& offer);
  std::vector<std::string> PaddleSetNames(const SpecialOfferData& offer) const;

  SpecialOfferEconomy& _specialOfferEconomy;
  IKeyValueStore& _store;
  ProtectedStore& _protected;
  IHttpClient& _http;
  Resources& _resources;
  PurchaseDelivery& _delivery;
  IGoldSystem& _gold;
  IBoosterSystem& _boosters;

  Subject<bool> _bundleIsReadyObservableSubject;
  int _sessionNumber = 0;
  int _countDownloaded = 0;
  OfferDataModel _offerDataModel;
  bool _decided = false;
  std::vector<std::uint64_t> _calls;  // downloads in flight, cancelled when the service goes
  Subscription _fetched;
};

}  // namespace bw
