/*
 * Runs a local store: it takes payments through a payment sheet, keeps orders and a signing key on
 * disk, and tells the listener what happened. Update drives it: it records consumed orders, makes
 * the one initialisation attempt, ends scripted sheets, counts down deliveries and then runs the
 * queued events, so the listener is called from Update alone. An order goes from Pending to
 * Purchased or Declined, and from Purchased to Consumed. A change counts only once SaveOrders has
 * written it; if that fails, it is undone in memory.
 */
#include "platform/purchasing/SandboxStore.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "platform/Cultures.h"
#include "platform/DurableFile.h"
#include "platform/SaveFolder.h"
#include "platform/WriteKillSwitch.h"
#include "platform/purchasing/IPurchasingListener.h"
#include "platform/purchasing/Receipt.h"

namespace bw {

namespace {

constexpr std::size_t MaxOrdersFileBytes = 8 * 1024 * 1024;

// sodium_init gives 0 the first time, 1 when the library is already set up and -1 on failure, so 1
// must count as success. The static keeps the first answer for every store.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// orders.json holds these words, so changing one makes LoadOrders skip orders saved under the old
// word. A new state needs a case here and a place in the list in StateFromKey.
const char* StateKey(SandboxStore::OrderState state) {
  switch (state) {
    case SandboxStore::OrderState::Pending:
      return "Pending";
    case SandboxStore::OrderState::Purchased:
      return "Purchased";
    case SandboxStore::OrderState::Consumed:
      return "Consumed";
    case SandboxStore::OrderState::Declined:
      return "Declined";
  }
  return "Declined";
}

std::optional<SandboxStore::OrderState> StateFromKey(std::string_view key) {
  for (auto s : {SandboxStore::OrderState::Pending, SandboxStore::OrderState::Purchased,
                 SandboxStore::OrderState::Consumed, SandboxStore::OrderState::Declined})
    if (key == StateKey(s)) return s;
  return std::nullopt;
}

// Gives plain decimal text with the currency's number of decimals: 1990000 with 2 digits becomes
// 1.99, and 500000000 with 0 digits becomes 500.
std::string DecimalPrice(std::int64_t micros, int digits) {
  const double units = static_cast<double>(micros) / 1e6;
  return fmt::format("{:.{}f}", units, digits);
}

}  // namespace

std::optional<SheetEnd> SheetEndFromWord(std::string_view word) {
  if (word == "approve") return SheetEnd::Approve;
  if (word == "cancel") return SheetEnd::Cancel;
  if (word == "fail") return SheetEnd::Fail;
  if (word == "pending") return SheetEnd::Pending;
  return std::nullopt;
}

std::string_view SandboxStore::StateName(OrderState state) { return StateKey(state); }

// _sheetEnd reads the member _options, not the moved-from parameter, which works because _options
// is declared first. An early return leaves _ready false, and FinishInitialization then reports
// PurchasingUnavailable.
SandboxStore::SandboxStore(Options options) : _options(std::move(options)), _sheetEnd(_options.Sheets) {
  _storefront = _options.Storefront;
  if (auto error = SaveFolder::Ensure(_options.Folder)) {
    Log::Error("Sandbox store: its folder {} cannot be used ({}); it takes no payments", _options.Folder.string(),
               *error);
    return;
  }
  if (!LoadSigningKey()) return;
  LoadOrders();
  _ready = true;
}

SandboxStore::~SandboxStore() {
  // The key is still empty if loading it failed. An ordinary clear just before destruction could
  // be optimised away; sodium_memzero is not.
  if (!_secretKey.empty()) sodium_memzero(_secretKey.data(), _secretKey.size());
}

std::int64_t SandboxStore::Now() const {
  return _options.Now ? _options.Now() : static_cast<std::int64_t>(std::time(nullptr));
}

// ---- the store's files ------------------------------------------------------------------------

bool SandboxStore::LoadSigningKey() {
  if (!SodiumReady()) {
    Log::Error("Sandbox store: the signature library could not start; it takes no payments");
    return false;
  }
  const std::filesystem::path file = _options.Folder / KeyFileName;
  std::array<std::uint8_t, crypto_sign_SEEDBYTES> seed{};
  DurableFile::ReadResult read = DurableFile::Read(file, 4096);
  // The size is settled before anything is copied: the std::copy below writes as many bytes as the
  // file holds into a 32-byte array.
  if (read.Outcome == DurableFile::ReadResult::Status::Read && read.Bytes.size() != seed.size()) {
    std::string why;
    auto aside = DurableFile::MoveAside(file, &why);
    Log::Error(
        "Sandbox store: signing key {} is not {} bytes; {}", file.string(), seed.size(),
        aside ? "moved aside, a new key is made (older receipts no longer verify)" : "it cannot be moved: " + why);
    if (!aside) return false;
    read = {};
  }
  // A failed read is not taken for a missing key: making a new one would leave earlier receipts
  // unverifiable.
  if (read.Outcome == DurableFile::ReadResult::Status::Failed) {
    Log::Error("Sandbox store: signing key {} cannot be read ({}); it takes no payments", file.string(), read.Error);
    return false;
  }
  if (read.Outcome == DurableFile::ReadResult::Status::Read) {
    std::copy(read.Bytes.begin(), read.Bytes.end(), seed.begin());
    sodium_memzero(read.Bytes.data(), read.Bytes.size());
  } else {
    randombytes_buf(seed.data(), seed.size());
    // The seed is written before the key is used, so no receipt is signed with a key that was
    // never stored.
    if (auto error =
            DurableFile::Write(file, std::string_view(reinterpret_cast<const char*>(seed.data()), seed.size()))) {
      sodium_memzero(seed.data(), seed.size());
      Log::Error("Sandbox store: no signing key ({}); it takes no payments", *error);
      return false;
    }
  }
  _secretKey.assign(crypto_sign_SECRETKEYBYTES, 0);
  // The key pair follows from the seed alone, so the same file gives the same public key in every
  // run and old receipts keep verifying.
  crypto_sign_seed_keypair(_publicKey.data(), _secretKey.data(), seed.data());
  sodium_memzero(seed.data(), seed.size());
  return true;
}

void SandboxStore::LoadOrders() {
  const std::filesystem::path file = _options.Folder / OrdersFileName;
  const DurableFile::ReadResult read = DurableFile::Read(file, MaxOrdersFileBytes);
  if (read.Outcome == DurableFile::ReadResult::Status::Missing) return;
  // A failed read and text that is not JSON both become a null value, so the one check below
  // covers them.
  const nlohmann::json json = read.Outcome == DurableFile::ReadResult::Status::Read
                                  ? ParseJson(read.Bytes, nullptr).value_or(nlohmann::json())
                                  : nlohmann::json();
  if (!json.is_object() || !json.contains("Orders") || !json["Orders"].is_array()) {
    std::string why;
    auto aside = DurableFile::MoveAside(file, &why);
    Log::Error("Sandbox store: its orders file {} is damaged{}; {}", file.string(),
               read.Error.empty() ? "" : " (" + read.Error + ")",
               aside ? "moved aside to " + aside->filename().string() : "and cannot be moved aside: " + why);
    return;
  }
  if (auto next = json.find("NextOrder"); next != json.end() && next->is_number_integer())
    _nextOrder = std::max<std::int64_t>(1, next->get<std::int64_t>());
  for (const nlohmann::json& o : json["Orders"]) {
    Order order;
    // Missing or wrongly typed fields read as empty text or 0. Only an empty order id, an empty
    // product id or an unknown state refuses the entry; an entry that is not an object fails the
    // same way.
    auto text = [&o](const char* key) {
      auto it = o.find(key);
      return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto number = [&o](const char* key) {
      auto it = o.find(key);
      return it != o.end() && it->is_number_integer() ? it->get<std::int64_t>() : std::int64_t{0};
    };
    order.Purchase = {text("OrderId"),       text("ProductId"), number("PurchaseTime"),
                      number("PriceMicros"), text("Currency"),  text("Receipt")};
    auto state = StateFromKey(text("State"));
    if (order.Purchase.OrderId.empty() || order.Purchase.ProductId.empty() || !state) {
      Log::Error("Sandbox store: an order it cannot read is skipped: {}", QuoteForLog(o.dump(), 80));
      continue;
    }
    order.State = *state;
    _orders.push_back(std::move(order));
  }
}

// Writes the whole list and the order counter each time. On false, EndSheet, Settle and Update put
// _orders back as it was.
bool SandboxStore::SaveOrders() {
  nlohmann::ordered_json orders = nlohmann::ordered_json::array();
  for (const Order& o : _orders) {
    orders.push_back({{"OrderId", o.Purchase.OrderId},
                      {"ProductId", o.Purchase.ProductId},
                      {"State", StateKey(o.State)},
                      {"PurchaseTime", o.Purchase.PurchaseTime},
                      {"PriceMicros", o.Purchase.PriceMicros},
                      {"Currency", o.Purchase.CurrencyCode},
                      {"Receipt", o.Purchase.Receipt}});
  }
  const nlohmann::ordered_json file{{"NextOrder", _nextOrder}, {"Orders", std::move(orders)}};
  if (auto error = DurableFile::Write(_options.Folder / OrdersFileName, file.dump(1))) {
    Log::Error("Sandbox store: orders not saved: {}", *error);
    return false;
  }
  CountDurableWrite();  // crash tests may end the game right here
  return true;
}

// ---- initialisation ---------------------------------------------------------------------------

void SandboxStore::Initialize(const std::vector<ProductDefinition>& products, IPurchasingListener* listener) {
  // This call only remembers the request; the work waits for Update, so the listener is not called
  // from in here. An ignored second call does not change the listener either; SetListener does
  // that.
  if (_initRequested) {
    Log::Warning("Sandbox store: already initialising; the second call is ignored");
    return;
  }
  _initRequested = true;
  _definitions = products;
  _listener = listener;
}

// Products and the storefront are copied into members because the catalogue is local and ends with
// this method.
void SandboxStore::FinishInitialization() {
  if (!_ready) {
    Post([](IPurchasingListener& l) { l.OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable); });
    return;
  }
  std::string error;
  const auto catalogue = SandboxCatalogue::Load(_options.Catalogue, &error);
  if (!catalogue) {
    Log::Error("Sandbox store: no catalogue ({})", error);
    Post([](IPurchasingListener& l) { l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable); });
    return;
  }
  const SandboxCatalogue::Storefront* front = catalogue->FindStorefront(_options.Storefront);
  if (!front) {
    if (!_options.Storefront.empty())
      Log::Info("Sandbox store: no storefront {}; selling in {}", _options.Storefront, catalogue->DefaultStorefront);
    // Cannot be null: FromJson refuses a catalogue whose default storefront is not listed.
    front = catalogue->FindStorefront(catalogue->DefaultStorefront);
  }
  _storefront = front->Code;
  const int digits = Cultures::FractionDigits(front->Currency);
  for (const ProductDefinition& d : _definitions) {
    const SandboxCatalogue::Product* p = catalogue->FindProduct(d.Id);
    if (!p) {
      Log::Warning("Sandbox store: product {} is not in the catalogue", d.Id);
      continue;
    }
    StoreProduct product;
    product.Id = p->Id;
    product.Title = p->Title;
    product.CurrencyCode = front->Currency;
    if (auto price = p->PriceMicros.find(front->Code); price != p->PriceMicros.end()) {
      product.PriceMicros = price->second;
      product.LocalizedPriceString = DecimalPrice(price->second, digits);
      product.AvailableToPurchase = true;
    }
    _products.push_back(std::move(product));
  }
  if (_products.empty()) {
    Post([](IPurchasingListener& l) { l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable); });
    return;
  }
  _initialized = true;
  Log::Info("Sandbox store: {} products on sale in storefront {} ({})", _products.size(), _storefront, front->Currency);
  // Events run in the order posted, so the listener hears that the store is ready before it is
  // given an old order.
  Post([](IPurchasingListener& l) { l.OnInitialized(); });
  // Orders paid but never consumed (the game was closed or killed before it saved them).
  for (const Order& o : _orders)
    if (o.State == OrderState::Purchased) ReportPurchase(o.Purchase.OrderId);
}

const StoreProduct* SandboxStore::FindProduct(const std::string& id) const {
  for (const StoreProduct& p : _products)
    if (p.Id == id) return &p;
  return nullptr;
}

// ---- payments ---------------------------------------------------------------------------------

void SandboxStore::PostFailure(const std::string& productId, PurchaseFailureReason reason) {
  Post([productId, reason](IPurchasingListener& l) { l.OnPurchaseFailed(productId, reason); });
}

// If no culture is known for the currency, or formatting gives nothing, the sheet shows the plain
// form, such as 1.99 USD.
std::string SandboxStore::PriceText(const StoreProduct& product) const {
  if (auto culture = Cultures::ForCurrency(product.CurrencyCode)) {
    std::string text = Cultures::FormatCurrency(*culture, product.LocalizedPrice(), product.CurrencyCode);
    if (!text.empty()) return text;
  }
  return product.LocalizedPriceString + " " + product.CurrencyCode;
}

void SandboxStore::InitiatePurchase(const std::string& productId) {
  if (!_initialized) {
    PostFailure(productId, PurchaseFailureReason::PurchasingUnavailable);
    return;
  }
  if (_sheet.Showing) {
    PostFailure(productId, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  const StoreProduct* product = FindProduct(productId);
  if (!product || !product->AvailableToPurchase) {
    PostFailure(productId, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  _sheet = {true, product->Id, product->Title, PriceText(*product), "Sandbox account - test card"};
  _sheetShown = 0.0f;
}

void SandboxStore::SetSheets(SheetEnd end) {
  // The count starts over, so a sheet already showing gets the full SheetSeconds before the new
  // ending applies.
  _sheetEnd = end;
  _sheetShown = 0.0f;
}

void SandboxStore::SheetBuy() { EndSheet(SheetEnd::Approve); }
void SandboxStore::SheetCancel() { EndSheet(SheetEnd::Cancel); }
void SandboxStore::SheetPayLater() { EndSheet(SheetEnd::Pending); }

// With _nextOrder at 7 and a random 0x1a2b the id is SBX.000007-00001a2b and the counter becomes
// 8. The number is used up even if the order is then not saved. The loop repeats only if the id is
// already in _orders.
std::string SandboxStore::NewOrderId() {
  std::string id;
  do {
    id = fmt::format("SBX.{:06d}-{:08x}", _nextOrder++, randombytes_random());
  } while (FindOrder(id));
  return id;
}

// The payload is built once and used for both signing and composing, because the signature holds
// only for exactly those bytes.
std::string SandboxStore::Sign(const StorePurchase& p) const {
  const std::string payload =
      Receipt::PayloadText({p.OrderId, p.ProductId, p.PurchaseTime, p.PriceMicros, p.CurrencyCode});
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(payload.data()),
                       payload.size(), _secretKey.data());
  return Receipt::Compose(StoreName, payload, signature);
}

// Buttons and scripts both end a sheet here. Player means no ending has been chosen and is
// ignored, as is a call while no sheet is showing.
void SandboxStore::EndSheet(SheetEnd end) {
  if (!_sheet.Showing || end == SheetEnd::Player) return;
  const std::string productId = _sheet.ProductId;
  _sheet = {};
  const StoreProduct* product = FindProduct(productId);
  if (end == SheetEnd::Cancel) return PostFailure(productId, PurchaseFailureReason::UserCancelled);
  if (end == SheetEnd::Fail || !product) return PostFailure(productId, PurchaseFailureReason::PaymentDeclined);

  Order order;
  order.Purchase = {NewOrderId(), productId, Now(), product->PriceMicros, product->CurrencyCode, {}};
  order.State = end == SheetEnd::Approve ? OrderState::Purchased : OrderState::Pending;
  // Signed last, as the receipt covers the id, time and price set above. A pending order gets its
  // receipt in Settle.
  if (order.State == OrderState::Purchased) order.Purchase.Receipt = Sign(order.Purchase);
  _orders.push_back(order);
  // The order is on record before anyone hears of it: a store that cannot record a payment
  // does not take it.
  if (!SaveOrders()) {
    // Left in _orders, the refused order would be written out by the next save that works.
    _orders.pop_back();
    return PostFailure(productId, PurchaseFailureReason::Unknown);
  }
  if (order.State == OrderState::Pending) {
    Post([purchase = order.Purchase](IPurchasingListener& l) { l.OnPurchaseDeferred(purchase); });
    return;
  }
  // Holds the id rather than a pointer, because _orders may move its elements when it grows.
  _deliveries.push_back({_options.Times.ProcessingSeconds, order.Purchase.OrderId});
}

// An empty result means success. New orders are added at the end, so the first Pending one found
// is the oldest.
std::string SandboxStore::Settle(bool approve) {
  auto it = std::find_if(_orders.begin(), _orders.end(), [](const Order& o) { return o.State == OrderState::Pending; });
  if (it == _orders.end()) return "no payment is pending";
  const Order before = *it;
  if (approve) {
    // The purchase time becomes the moment of approval, and must be set before Sign puts it in the
    // receipt.
    it->Purchase.PurchaseTime = Now();
    it->State = OrderState::Purchased;
    it->Purchase.Receipt = Sign(it->Purchase);
  } else {
    it->State = OrderState::Declined;
  }
  if (!SaveOrders()) {
    *it = before;
    return "the store could not record the payment";
  }
  if (!approve) {
    PostFailure(it->Purchase.ProductId, PurchaseFailureReason::PaymentDeclined);
  } else if (_initialized) {
    _deliveries.push_back({_options.Times.ProcessingSeconds, it->Purchase.OrderId});
  }  // before initialisation it is reported with the other unconsumed orders
  return {};
}

SandboxStore::Order* SandboxStore::FindOrder(std::string_view orderId) {
  for (Order& o : _orders)
    if (o.Purchase.OrderId == orderId) return &o;
  return nullptr;
}

// The checks run when the event does, not when it is posted: by then the order may be consumed or
// waiting for that, and the listener is not asked again. Any answer but Complete leaves the order
// Purchased until ConfirmPendingPurchase is called.
void SandboxStore::ReportPurchase(const std::string& orderId) {
  Post([this, orderId](IPurchasingListener& l) {
    Order* order = FindOrder(orderId);
    if (!order || order->State != OrderState::Purchased) return;
    if (std::find(_toConsume.begin(), _toConsume.end(), orderId) != _toConsume.end()) return;
    const StorePurchase purchase = order->Purchase;  // the listener may change the orders
    if (l.ProcessPurchase(purchase) == PurchaseProcessingResult::Complete) _toConsume.push_back(orderId);
  });
}

// Only queues the id; the state changes in a later Update, and until then UnconsumedPurchases
// still lists the order.
void SandboxStore::ConfirmPendingPurchase(const std::string& orderId) {
  const Order* order = FindOrder(orderId);
  if (!order) {
    Log::Warning("Sandbox store: no order {} to confirm", orderId);
    return;
  }
  if (order->State != OrderState::Purchased) return;  // consumed already
  if (std::find(_toConsume.begin(), _toConsume.end(), orderId) == _toConsume.end()) _toConsume.push_back(orderId);
}

std::vector<StorePurchase> SandboxStore::UnconsumedPurchases() const {
  std::vector<StorePurchase> out;
  for (const Order& o : _orders)
    if (o.State == OrderState::Purchased) out.push_back(o.Purchase);
  return out;
}

// ---- the frame --------------------------------------------------------------------------------

void SandboxStore::Update(float seconds) {
  // An id queued twice does no harm, as the order is already Consumed the second time. The queue
  // is emptied only after a good save.
  if (!_toConsume.empty()) {
    std::vector<Order> before = _orders;
    for (const std::string& id : _toConsume)
      if (Order* o = FindOrder(id); o && o->State == OrderState::Purchased) o->State = OrderState::Consumed;
    if (SaveOrders())
      _toConsume.clear();
    else
      _orders = std::move(before);  // tried again next frame
  }
  if (_initRequested && !_initAttempted) {
    _initAttempted = true;  // once: a failed initialisation stays failed for the run
    FinishInitialization();
  }
  if (_sheet.Showing && _sheetEnd != SheetEnd::Player) {
    _sheetShown += seconds;
    if (_sheetShown >= _options.Times.SheetSeconds) EndSheet(_sheetEnd);
  }
  // A delivery queued by EndSheet just above loses this frame's seconds too: with 0.2 seconds to
  // wait and a frame of 0.25 it is reported at once.
  for (Delivery& d : _deliveries) d.Left -= seconds;
  for (auto it = _deliveries.begin(); it != _deliveries.end();) {
    if (it->Left > 0.0f) {
      ++it;
      continue;
    }
    ReportPurchase(it->OrderId);
    it = _deliveries.erase(it);
  }
  // The queue is taken out before it runs, because a listener may call the store and post more;
  // those events wait for the next Update instead of growing the vector being walked. With no
  // listener the events are dropped, but a paid order stays Purchased and is reported after a
  // later start.
  auto events = std::move(_events);
  _events.clear();
  for (Event& e : events)
    if (_listener) e(*_listener);
}

}  // namespace bw
