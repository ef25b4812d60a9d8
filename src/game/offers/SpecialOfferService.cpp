/*
 * Decides once a run which special offer is shown, fetches its two images, and grants it when the
 * store reports a payment. After a delay the fetch signal leads through OnFetchSuccess to the
 * choice of an offer and its downloads; when both have arrived, CheckDownloadReady announces it.
 * Sales take a separate path: BuyCurrentOffer records what is being bought, and both DeliverOffer
 * and DeliverInBackground find the paid offer again through OfferFor and grant it in Deliver. Both
 * paths write the same rotation model, the first to count sessions and move the index on, the
 * second to start the cool-down.
 */
#include "game/offers/SpecialOfferService.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Timer.h"
#include "engine/render/PictureDecoder.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/IGoldSystem.h"
#include "game/economy/SpecialOfferEconomy.h"
#include "game/level/PaddlesConfigurations.h"
#include "game/live/AnalyticsManager.h"
#include "game/live/FetchEconomy.h"
#include "game/offers/OfferCheckout.h"
#include "game/offers/OfferRewards.h"
#include "game/store/PurchaseDelivery.h"
#include "game/store/StoreIAP.h"
#include "platform/DateTimeText.h"
#include "platform/IKeyValueStore.h"
#include "platform/ProtectedStore.h"
#include "platform/http/IHttpClient.h"
#include "platform/purchasing/StoreProduct.h"

namespace bw {

namespace {

// A count above zero under this key marks the offer as bought, which takes it out of the rotation.
// The key holds the offer's own id, such as "offer12" for 12, not the product it is sold as.
std::string PurchaseKey(int offerId) { return "offer" + std::to_string(offerId); }

bool IsOfferProduct(std::string_view productId) {
  const std::optional<InAppPurchaseType> kind = EnumFromName<InAppPurchaseType>(productId);
  // The range test relies on offer1 to offer4 being declared next to each other and in that order;
  // a product kind inserted between them would count as an offer too.
  return kind && *kind >= InAppPurchaseType::offer1 && *kind <= InAppPurchaseType::offer4;
}

// The record as the economy has it: the run's pictures are not part of what was bought.
SpecialOfferData WithoutPictures(SpecialOfferData offer) {
  offer.OfferTexture2D.clear();
  offer.IconTexture2D.clear();
  return offer;
}

}  // namespace

SpecialOfferService::SpecialOfferService(SpecialOfferEconomy& economy, IKeyValueStore& store,
                                         ProtectedStore& protectedStore, IHttpClient& http, Resources& resources,
                                         PurchaseDelivery& delivery, IGoldSystem& gold, IBoosterSystem& boosters)
    : _specialOfferEconomy(economy),
      _store(store),
      _protected(protectedStore),
      _http(http),
      _resources(resources),
      _delivery(delivery),
      _gold(gold),
      _boosters(boosters) {}

SpecialOfferService::~SpecialOfferService() {
  // The handlers of pending calls hold `this`, so the calls are cancelled before the object goes.
  for (HttpCallId id : _calls) _http.Cancel(id);
}

SpecialOfferService& SpecialOfferService::Create(Engine& engine) {
  GameObject& object = engine.CreateObject("SpecialOfferService");
  object.DontDestroyOnLoad();
  return object.AddInjectedComponent<SpecialOfferService>(engine.ProjectContainer());
}

// ---- the run's decision --------------------------------------------------------------------------

void SpecialOfferService::OnStart() {
  LoadOfferDataModel();
  Timer::Schedule(*this, StartDelay, [this] {
    FetchEconomy* fetch = FetchEconomy::Instance();
    if (!fetch) {
      Log::Info("Special offers: no remote configuration in this run, so no offer");
      return;
    }
    // The current value comes at once: a fetch that is already applied decides now.
    _fetched = fetch->FetchSuccess.Subscribe([this](const bool& fetched) {
      if (fetched) OnFetchSuccess();
    });
  });
}

void SpecialOfferService::OnFetchSuccess() {
  if (_decided) return;  // announced once a run
  _decided = true;
  _sessionNumber = _protected.GetInt("session", 0);
  const SpecialOfferEconomy& economy = _specialOfferEconomy;
  // Session, switch and cool-down are tested before an offer is chosen, so a refused run neither
  // downloads pictures nor touches the saved rotation. With a start session of 3, sessions 0 to 2
  // are refused and 3 passes.
  if (_sessionNumber < economy.SessionToStartShow || !economy.SpecialOfferActive || DateIsBetweenOffers()) {
    if (!economy.SpecialOfferActive)
      Log::Info("Special offers: switched off");
    else if (_sessionNumber < economy.SessionToStartShow)
      Log::Info("Special offers: none before session {} (this is session {})", economy.SessionToStartShow,
                _sessionNumber);
    else
      Log::Info("Special offers: none before {}", DateTimeText::Format(_offerDataModel.DateNextOfferAvailable));
    BundleIsReady = false;
    Announce(false);
    return;
  }
  CurrentSpecialOffer = GetOfferToShow();
  if (!CurrentSpecialOffer || DateIsBetweenOffers()) {
    BundleIsReady = false;
    Announce(false);
    Log::Info("offer not available.");
    return;
  }
  // The handlers keep the id and compare it when an image arrives, so a late image is dropped if
  // the current offer has been replaced. The picture and the icon of offer 7 are stored as
  // "offer7" and "offer7_icon", which keeps them apart.
  const int id = CurrentSpecialOffer->Id;
  Log::Info("Special offers: offer {} chosen for this run; downloading its picture and icon", id);
  DownloadImageFromUrl(CurrentSpecialOffer->Url, "picture", [this, id](std::shared_ptr<const PicturePixels> picture) {
    if (!CurrentSpecialOffer || CurrentSpecialOffer->Id != id) return;
    CurrentSpecialOffer->OfferTexture2D = _resources.Pictures().Put("offer" + std::to_string(id), std::move(picture));
    ++_countDownloaded;
    CheckDownloadReady();
  });
  DownloadImageFromUrl(CurrentSpecialOffer->UrlIcon, "icon", [this, id](std::shared_ptr<const PicturePixels> picture) {
    if (!CurrentSpecialOffer || CurrentSpecialOffer->Id != id) return;
    CurrentSpecialOffer->IconTexture2D =
        _resources.Pictures().Put("offer" + std::to_string(id) + "_icon", std::move(picture));
    ++_countDownloaded;
    CheckDownloadReady();
  });
}

void SpecialOfferService::Announce(bool ready) { _bundleIsReadyObservableSubject.OnNext(ready); }

void SpecialOfferService::CheckDownloadReady() {
  // Both handlers end here, so the first image brings the count to 1 and returns, and the second
  // goes on. If either download fails the count stays below 2: the offer is not announced and the
  // session is not counted as shown.
  if (_countDownloaded < 2 || BundleIsReady) return;
  BundleIsReady = true;
  Log::Info("Special offers: offer {} is ready", CurrentSpecialOffer->Id);
  Announce(true);
  _offerDataModel.SessionsShownOffer += 1;
  // Example with two offers, the second one current and limited to two sessions: the index is 1
  // and the sessions go from 1 to 2, so the limit is met, sessions return to 0, the index becomes
  // 2 and then wraps to 0. CurrentSpecialOffer is a copy and stays the same for this run.
  TryToContinueNextOffer(CurrentSpecialOffer->NumberOfSessionsToShow, _offerDataModel.OfferIndex);
  _offerDataModel.OfferIndex =
      TryToRestOfferIndex(static_cast<int>(OffersAvailable.size()), _offerDataModel.OfferIndex);
  SaveOfferDataModel();
}

bool SpecialOfferService::DateIsBetweenOffers() const {
  return GetEngine().DeviceClock().Now() < _offerDataModel.DateNextOfferAvailable;
}

std::optional<SpecialOfferData> SpecialOfferService::GetOfferToShow() {
  OffersAvailable = GetAvailableOfferData();
  if (OffersAvailable.empty()) return std::nullopt;
  _offerDataModel.OfferIndex =
      TryToRestOfferIndex(static_cast<int>(OffersAvailable.size()), _offerDataModel.OfferIndex);
  return OffersAvailable[static_cast<std::size_t>(_offerDataModel.OfferIndex)];
}

void SpecialOfferService::TryToContinueNextOffer(int maxShownOffer, int offerIndex) {
  if (_offerDataModel.SessionsShownOffer < maxShownOffer) return;
  // This run still shows the current offer; the next one is due after the cool-down.
  _offerDataModel.SessionsShownOffer = 0;
  _offerDataModel.OfferIndex = offerIndex + 1;
  _offerDataModel.DateNextOfferAvailable =
      GetEngine().DeviceClock().Now() + std::chrono::hours(_specialOfferEconomy.DelayBetweenOffersHours);
}

int SpecialOfferService::TryToRestOfferIndex(int offersCount, int offerIndex) {
  return offersCount > 0 && offerIndex >= offersCount ? 0 : offerIndex;
}

std::vector<SpecialOfferData> SpecialOfferService::GetAvailableOfferData() {
  // Offers keep the economy's order, which the rotation index depends on. A player with no stored
  // level counts as level 0 and gets only offers that require 0 or less.
  const int lastLevel = _store.GetInt("LastLevel", 0);
  std::vector<SpecialOfferData> available;
  for (const SpecialOfferData& offer : _specialOfferEconomy.Offers)
    if (_store.GetInt(PurchaseKey(offer.Id), 0) <= 0 && offer.LevelRequired <= lastLevel) available.push_back(offer);
  return available;
}

// ---- downloads ------------------------------------------------------------------------------------

void SpecialOfferService::DownloadImageFromUrl(const std::string& url, const char* what,
                                               std::function<void(std::shared_ptr<const PicturePixels>)> onComplete) {
  // Decoded on the client's thread; the frame gets the pixels, or why there are none.
  auto decoded = std::make_shared<PictureDecodeResult>();
  HttpRequest request;
  request.Url = url;
  request.MaxBodyBytes = MaxPictureBytes;
  // The result is shared because the worker fills it and the completion handler reads it after
  // this function has returned. A failed response leaves it empty, and the handler reports that
  // case from the response.
  request.OnWorker = [decoded](HttpResponse& response) {
    if (!response.Ok()) return;
    *decoded = DecodePicture(response.Body, {MaxPictureBytes, MaxPictureSide, MaxPictureSide});
    std::string().swap(response.Body);  // the pixels are all the frame needs
  };
  const int id = CurrentSpecialOffer ? CurrentSpecialOffer->Id : 0;
  // The id exists only once Send has returned, but the handler needs it to take its call off the
  // list; both share this holder, which is filled by the assignment below.
  auto call = std::make_shared<HttpCallId>(0);
  *call = _http.Send(std::move(request), [this, call, decoded, url, what, id,
                                          onComplete = std::move(onComplete)](HttpResponse& response) {
    std::erase(_calls, *call);
    if (!response.Ok()) {
      Log::Warning("Special offers: the {} of offer {} was not downloaded from {}: {}", what, id, url,
                   response.Describe());
      return;
    }
    if (!decoded->Picture) {
      Log::Warning("Special offers: the {} of offer {} from {} is refused: {}", what, id, url, decoded->Error);
      return;
    }
    onComplete(decoded->Picture);
  });
  _calls.push_back(*call);
}

// ---- the sale -------------------------------------------------------------------------------------

bool SpecialOfferService::BundleIsActive() {
  return CurrentSpecialOffer && _store.GetInt(PurchaseKey(CurrentSpecialOffer->Id), 0) <= 0;
}

void SpecialOfferService::BuyCurrentOffer() {
  if (!CurrentSpecialOffer) return;
  // The contents are recorded before the store is asked, because payment can complete later, when
  // another offer is current or the economy has changed; OfferFor looks in this record first.
  // Without a purchasing service the record stays and only an error is logged.
  OfferCheckout(_store).Record(WithoutPictures(*CurrentSpecialOffer));
  if (StoreIAP* store = StoreIAP::Instance())
    store->Buy(CurrentSpecialOffer->PurchaseType);
  else
    Log::Error("Special offers: no purchasing service to buy offer {} with", CurrentSpecialOffer->Id);
}

void SpecialOfferService::SaveOfferPurchased(int offerId) {
  // A stored negative count is raised to 0 first, so that one purchase brings it above zero: -3
  // becomes 1, not -2, which would still read as not bought.
  _store.SetInt(PurchaseKey(offerId), std::max(0, _store.GetInt(PurchaseKey(offerId), 0)) + 1);
}

void SpecialOfferService::BundlePurchased(const Product&, int offerId) {
  SaveOfferPurchased(offerId);
  // A purchase starts the cool-down at once, however many sessions the offer has been shown: with
  // a delay of 6 hours, a sale at 10:00 holds the next offer back until 16:00.
  _offerDataModel.DateNextOfferAvailable =
      GetEngine().DeviceClock().Now() + std::chrono::hours(_specialOfferEconomy.DelayBetweenOffersHours);
  SaveOfferDataModel();
}

// Several offers may share a product, so the sources are tried in a fixed order: the checkout
// record, the run's offer, the first unbought offer in the economy, and last the first one already
// bought. With offers 3 and 5 both sold as offer2, no record, neither current and 3 already
// bought, 5 is returned.
std::optional<SpecialOfferData> SpecialOfferService::OfferFor(const std::string& productId) {
  if (std::optional<SpecialOfferData> shown = OfferCheckout(_store).Find(productId)) return shown;
  if (CurrentSpecialOffer && EnumName(CurrentSpecialOffer->PurchaseType) == productId)
    return WithoutPictures(*CurrentSpecialOffer);
  const SpecialOfferData* first = nullptr;
  for (const SpecialOfferData& offer : _specialOfferEconomy.Offers) {
    if (EnumName(offer.PurchaseType) != productId) continue;
    if (_store.GetInt(PurchaseKey(offer.Id), 0) <= 0) return offer;
    if (!first) first = &offer;
  }
  if (first) return *first;
  return std::nullopt;
}

std::vector<std::string> SpecialOfferService::PaddleSetNames(const SpecialOfferData& offer) const {
  const PaddlesConfigurations sets = PaddlesConfigurations::Load(_resources);
  std::vector<std::string> names;
  for (int id : offer.PaddlesSetsRewards)
    if (sets.Has(id)) names.push_back(sets.GetPaddleConfiguration(id).SetName);
  return names;
}

PurchaseDelivery::Result SpecialOfferService::Deliver(const Product& product, const SpecialOfferData& offer) {
  // A paddle set the game does not have cannot be given, and must not become the set in use.
  SpecialOfferData given = offer;
  const PaddlesConfigurations sets = PaddlesConfigurations::Load(_resources);
  std::erase_if(given.PaddlesSetsRewards, [&](int id) {
    if (sets.Has(id)) return false;
    Log::Error("Special offers: offer {} gives paddle set {}, which the game does not have; left out", offer.Id, id);
    return true;
  });
  // Rewards, purchase count, cool-down and the cleared checkout record are written in one
  // callback, so that DeliverWith can keep or drop them together with the order. Analytics and
  // OfferPurchased wait until the result is known.
  PurchaseDelivery::Result result = _delivery.DeliverWith(product, [&] {
    OfferRewards::Give(given, _gold, _boosters, _store);
    BundlePurchased(product, offer.Id);
    OfferCheckout(_store).Clear(product.DefinitionId);
  });
  if (!result.Delivered()) {
    // BundlePurchased changes the model in memory as well, which dropping the stored writes does
    // not undo, so it is read back from the store.
    LoadOfferDataModel();  // nothing of it was kept: neither is the cool-down
    return result;
  }
  Log::Info("Special offers: offer {} bought (order {})", offer.Id, product.OrderId);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    analytics->SendSpecialOfferPurchase(product.DefinitionId, product.Metadata.LocalizedPriceString,
                                        product.Metadata.IsoCurrencyCode, offer.Id);
  OfferPurchased.OnNext(offer.Id);
  return result;
}

PurchaseDelivery::Result SpecialOfferService::DeliverOffer(const Product& product) {
  if (std::optional<SpecialOfferData> offer = OfferFor(product.DefinitionId)) return Deliver(product, *offer);
  return _delivery.Deliver(product, false);  // no offer sells it: recorded with nothing, as the store would
}

bool SpecialOfferService::SellsProduct(const std::string& productId) const { return IsOfferProduct(productId); }

IOfferDelivery::Delivered SpecialOfferService::DeliverInBackground(const Product& product) {
  Delivered delivered;
  const std::optional<SpecialOfferData> offer = OfferFor(product.DefinitionId);
  if (!offer) {
    Log::Error("Special offers: order {} of '{}' pays for no offer the game knows; recorded with nothing granted",
               product.OrderId, product.DefinitionId);
    delivered.Result = _delivery.Deliver(product, false);
    return delivered;
  }
  // The title and text below are filled whatever the result is, so a caller must look at Result
  // before showing them.
  delivered.Result = Deliver(product, *offer);
  const StoreIAP* store = StoreIAP::Instance();
  const StoreProduct* p = store ? store->FindProduct(product.DefinitionId) : nullptr;
  delivered.Title = (p ? p->Title : std::string("Special offer")) + " arrived";
  delivered.Text = OfferRewards::Summary(*offer, PaddleSetNames(*offer));
  return delivered;
}

// ---- the rotation's record ------------------------------------------------------------------------

void SpecialOfferService::LoadOfferDataModel() {
  const IDeviceClock::TimePoint now = GetEngine().DeviceClock().Now();
  const std::string text = _store.GetString(OfferDataModelKey, "");
  if (text.empty()) {
    _offerDataModel = OfferDataModel::Fresh(now);
    return;
  }
  std::string error;
  if (std::optional<OfferDataModel> model = OfferDataModel::FromJsonText(text, &error)) {
    _offerDataModel = *model;
    return;
  }
  // The unreadable text is not overwritten here; the fresh model reaches the store with the next
  // save.
  Log::Error("Special offers: \"{}\" does not read ({}); the rotation starts afresh", OfferDataModelKey, error);
  _offerDataModel = OfferDataModel::Fresh(now);
}

void SpecialOfferService::SaveOfferDataModel() { _store.SetString(OfferDataModelKey, _offerDataModel.ToJsonText()); }

}  // namespace bw
