#pragma once
// Script commands for the store:
//   iap approve|cancel|fail|pending   how payment sheets end from now on (the next one first)
//   iap settle approve|fail           settles the oldest pending payment
//   iap buy PRODUCT                   asks the store for a product, as the store's buttons do
//   dump store                        one JSON line: the catalogue with price texts, the store's
//                                     unacknowledged purchases and the game's ledger
//     {"store":{"initialized":B,"storefront":"US","products":[{"id":"item1","price":"$1.99"},...],
//      "unacknowledged":[{"orderId":..,"productId":..}],"ledger":[{"orderId":..,"productId":..,"delivered":B}]}}

#include <iosfwd>
#include <string>

namespace bw {

class GameApp;
class ScriptRunner;

void RegisterStoreScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out);

std::string DumpStoreJson(GameApp& app);

}  // namespace bw
