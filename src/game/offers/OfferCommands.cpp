/*
 * Adds `dump offers` to the script runner and builds the JSON line it prints. Registration looks
 * up the existing dump command, copies it and puts a wrapper under the same name, which answers
 * its own form and passes other lines on. The built-in dump must therefore be registered first.
 */
#include "game/offers/OfferCommands.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/offers/SpecialOfferService.h"

namespace bw {

std::string DumpOffersJson(GameApp& app) {
  nlohmann::ordered_json j;
  auto* offers = app.GetEngine().ProjectContainer().TryResolve<SpecialOfferService>();
  // Without the offer service the line keeps its shape: ready is false, current and model are
  // null, available is an empty array.
  j["ready"] = offers && offers->BundleIsReady;
  j["current"] = offers && offers->CurrentSpecialOffer ? nlohmann::ordered_json(offers->CurrentSpecialOffer->Id)
                                                       : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json available = nlohmann::ordered_json::array();
  if (offers)
    for (const SpecialOfferData& offer : offers->OffersAvailable) available.push_back(offer.Id);
  j["available"] = std::move(available);
  if (offers)
    j["model"] = nlohmann::ordered_json::parse(offers->Model().ToJsonText());
  else
    j["model"] = nullptr;
  return nlohmann::ordered_json{{"offers", j}}.dump();
}

void RegisterOfferScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out) {
  // `dump offers` joins the dump command registered before, which it wraps.
  const ScriptRunner::Command* builtIn = runner.FindCommand("dump");
  if (!builtIn) {
    Log::Warning("script: no dump command to extend; `dump offers` not added");
    return;
  }
  // A copy, because adding a command under the same name may replace the one builtIn points to.
  ScriptRunner::Command previous = *builtIn;
  runner.AddCommand("dump", {[previous](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "offers") return std::string();
                               std::string error = previous.Check ? previous.Check(l) : std::string();
                               // The earlier command's message does not know the added form, so it
                               // is appended.
                               if (!error.empty()) error += " (or: dump offers)";
                               return error;
                             },
                             [previous, &app, &out](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "offers") {
                                 out << DumpOffersJson(app) << '\n';
                                 return std::string();
                               }
                               return previous.Run ? previous.Run(l) : std::string();
                             }});
}

}  // namespace bw
