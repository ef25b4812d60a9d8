/*
 * Lets a script drive the sandbox store and read back its state. The iap command sets how payment
 * sheets end, settles a pending payment or buys through StoreIAP, while dump store prints the
 * state as one JSON line. Each command pairs a check, which returns an error text or an empty
 * string, with an action. The dump command has to be registered beforehand, because it is fetched
 * and wrapped here. The closures hold app and out by reference, so both must outlive the runner's
 * use of them.
 */
#include "game/store/StoreCommands.h"

#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/store/PurchaseLedger.h"
#include "game/store/StoreIAP.h"
#include "platform/purchasing/SandboxStore.h"

namespace bw {

namespace {
// The dump lists the products in this order.
constexpr InAppPurchaseType Catalogue[] = {
    InAppPurchaseType::item1,   InAppPurchaseType::item2,   InAppPurchaseType::item3,   InAppPurchaseType::item4,
    InAppPurchaseType::item5,   InAppPurchaseType::item6,   InAppPurchaseType::bundle1, InAppPurchaseType::bundle2,
    InAppPurchaseType::bundle3, InAppPurchaseType::bundle4, InAppPurchaseType::offer1,  InAppPurchaseType::offer2,
    InAppPurchaseType::offer3,  InAppPurchaseType::offer4,
};
constexpr const char* Usage = "usage: iap approve|cancel|fail|pending, iap settle approve|fail, iap buy PRODUCT";
}  // namespace

std::string DumpStoreJson(GameApp& app) {
  SandboxStore& store = app.Purchasing();
  const StoreIAP* iap = StoreIAP::Instance();
  nlohmann::ordered_json j;
  j["initialized"] = store.IsInitialized();
  j["storefront"] = store.Storefront();
  nlohmann::ordered_json products = nlohmann::ordered_json::array();
  for (InAppPurchaseType type : Catalogue) {
    const std::string id(EnumName(type));
    // Without a StoreIAP the text is the one GetPrice gives for a product it cannot find.
    products.push_back({{"id", id}, {"price", iap ? iap->GetPrice(id) : std::string("BUY")}});
  }
  j["products"] = std::move(products);
  nlohmann::ordered_json unacknowledged = nlohmann::ordered_json::array();
  for (const StorePurchase& p : store.UnconsumedPurchases())
    unacknowledged.push_back({{"orderId", p.OrderId}, {"productId", p.ProductId}});
  j["unacknowledged"] = std::move(unacknowledged);
  nlohmann::ordered_json ledger = nlohmann::ordered_json::array();
  // All() returns its own vector, so the loop does not need the temporary ledger to stay alive.
  for (const PurchaseLedger::Entry& e : PurchaseLedger(app.Store()).All())
    ledger.push_back({{"orderId", e.OrderId}, {"productId", e.ProductId}, {"delivered", e.Delivered}});
  j["ledger"] = std::move(ledger);
  return nlohmann::ordered_json{{"store", j}}.dump();
}

void RegisterStoreScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out) {
  runner.AddCommand(
      "iap", {[](const ScriptRunner::Line& l) {
                if (l.Words.size() == 2 && SheetEndFromWord(l.Words[1])) return std::string();
                if (l.Words.size() == 3 && l.Words[1] == "settle" && (l.Words[2] == "approve" || l.Words[2] == "fail"))
                  return std::string();
                if (l.Words.size() == 3 && l.Words[1] == "buy") return std::string();
                return std::string(Usage);
              },
              [&app](const ScriptRunner::Line& l) {
                // The action indexes the words without counting them, so it relies on the check
                // above having accepted the line.
                SandboxStore& store = app.Purchasing();
                if (auto end = SheetEndFromWord(l.Words[1])) {
                  store.SetSheets(*end);
                  return std::string();
                }
                // Settle's text is passed on as this command's own result.
                if (l.Words[1] == "settle") return store.Settle(l.Words[2] == "approve");
                StoreIAP* iap = StoreIAP::Instance();
                if (!iap) return std::string("there is no purchasing service");
                iap->BuyProductID(l.Words[2]);
                return std::string();
              }});

  // `dump store` joins the dump command registered before, which it wraps.
  const ScriptRunner::Command* builtIn = runner.FindCommand("dump");
  // The iap command stays registered even when there is no dump command to wrap.
  if (!builtIn) {
    Log::Warning("script: no dump command to extend; `dump store` not added");
    return;
  }
  // Copied so that the wrappers do not depend on what AddCommand does to the entry behind builtIn.
  ScriptRunner::Command previous = *builtIn;
  runner.AddCommand("dump", {[previous](const ScriptRunner::Line& l) {
                               // Exactly two words: "dump store x" goes to the earlier command's
                               // check.
                               if (l.Words.size() == 2 && l.Words[1] == "store") return std::string();
                               std::string error = previous.Check ? previous.Check(l) : std::string();
                               // A refusal from the earlier check also names the form added here.
                               if (!error.empty()) error += " (or: dump store)";
                               return error;
                             },
                             [previous, &app, &out](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "store") {
                                 out << DumpStoreJson(app) << '\n';
                                 return std::string();
                               }
                               return previous.Run ? previous.Run(l) : std::string();
                             }});
}

}  // namespace bw
