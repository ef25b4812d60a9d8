#pragma once
// Script command for the special offers:
//   dump offers   one JSON line: whether the run's offer is ready, its id (null when none), the
//                 ids available now and the rotation's record
//     {"offers":{"ready":B,"current":ID or null,"available":[IDs],
//      "model":{"OfferIndex":N,"SessionsShownOffer":N,"DateNextOfferAvailable":"..."}}}

#include <iosfwd>
#include <string>

namespace bw {

class GameApp;
class ScriptRunner;

void RegisterOfferScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out);

std::string DumpOffersJson(GameApp& app);

}  // namespace bw
