/*
 * Adds two JSON reports to the script's dump command, one on the remote configuration and one on
 * the analytics queue. Each report is built as a string from the app's current state. Registration
 * wraps the dump command that already exists: its check and run functions look for the two new
 * names first and pass everything else to the earlier command. That command must therefore be
 * registered before this one.
 */
#include "game/live/LiveCommands.h"

#include <functional>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/GameStateController.h"
#include "game/live/ConfigConsts.h"
#include "game/live/RemoteSwitches.h"
#include "platform/DateTimeText.h"
#include "platform/http/AnalyticsSink.h"
#include "platform/http/RemoteConfigService.h"

namespace bw {

std::string DumpConfigJson(GameApp& app) {
  const RemoteConfigService& config = app.RemoteConfig();
  const RemoteSwitches switches =
      RemoteSwitches::Current(app.GetEngine().ProjectContainer().Resolve<GameStateController>());
  nlohmann::ordered_json j;
  j["source"] = RemoteConfigSourceName(config.Source());
  j["fetchedAt"] = config.FetchedAt() ? DateTimeText::Format(*config.FetchedAt()) : std::string();
  // Goes through text to rebuild the values as an ordered_json, the type of the surrounding
  // report, which prints its keys in the order they were added.
  j["values"] = nlohmann::ordered_json::parse(config.ActiveValues().dump());
  // The names are the remote document's own keys, so a switch can be compared with the entry of
  // the same name under "values".
  j["switches"] = {{ConfigConsts::SKIP_MAP_UNTIL_LVL, switches.SkipMapUntilLvl},
                   {ConfigConsts::ITEM_PURCHASE_X2, switches.ItemPurchaseX2},
                   {ConfigConsts::ANALYTICS_ENABLE, switches.EnableAnalytics},
                   {ConfigConsts::FREE_CONTINUE_USER_FAIL_AT_START_GAME, switches.MinimumTimeGamePlayToContinueFree}};
  // A braced list holding one pair whose first part is a string becomes an object, here with the
  // single key "config".
  return nlohmann::ordered_json{{"config", j}}.dump();
}

std::string DumpAnalyticsJson(GameApp& app) {
  const AnalyticsSink& sink = app.Analytics();
  const AnalyticsSink::Stats stats = sink.GetStats();
  nlohmann::ordered_json last = nlohmann::ordered_json::array();
  for (const AnalyticsSink::Event& e : sink.LastEvents())
    last.push_back({{"id", e.Id}, {"name", e.Name}, {"params", e.Params}});
  nlohmann::ordered_json j;
  j["queued"] = stats.Queued;
  j["dropped"] = stats.Dropped;
  j["sent"] = stats.Sent;
  j["last"] = std::move(last);
  return nlohmann::ordered_json{{"analytics", j}}.dump();
}

void RegisterLiveScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out) {
  // `dump config` joins the dump command registered before, which it wraps.
  const ScriptRunner::Command* builtIn = runner.FindCommand("dump");
  if (!builtIn) {
    Log::Warning("script: no dump command to extend; `dump config` not added");
    return;
  }
  const std::map<std::string, std::function<std::string()>> dumps = {
      {"config", [&app] { return DumpConfigJson(app); }},
      {"analytics", [&app] { return DumpAnalyticsJson(app); }},
  };
  // A copy, not the pointer: AddCommand registers under the same name, and the wrapper must keep
  // the earlier functions whatever happens to that entry.
  ScriptRunner::Command previous = *builtIn;
  // Both functions own copies of the earlier command and of the table, which is local here. The
  // app and the output stream are held by reference and must outlive the command.
  runner.AddCommand("dump", {[previous, dumps](const ScriptRunner::Line& l) {
                               // An empty string means the line is accepted. Only exactly two
                               // words match, so "dump config" passes here while "dump config x"
                               // is judged by the earlier check.
                               if (l.Words.size() == 2 && dumps.count(l.Words[1])) return std::string();
                               std::string error = previous.Check ? previous.Check(l) : std::string();
                               // The hint is added only to a real error, since any text returned
                               // here counts as a refusal.
                               if (!error.empty()) error += " (or: dump config, dump analytics)";
                               return error;
                             },
                             [previous, dumps, &out](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2) {
                                 if (auto it = dumps.find(l.Words[1]); it != dumps.end()) {
                                   out << it->second() << '\n';
                                   return std::string();
                                 }
                               }
                               // Reached for every dump line but the two new ones; an earlier
                               // command without a run function counts as done without error.
                               return previous.Run ? previous.Run(l) : std::string();
                             }});
}

}  // namespace bw
