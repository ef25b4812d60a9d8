#pragma once
// Script commands of live operations:
//   dump config      {"config":{"source":"remote|kept|starting","fetchedAt":"ISO time or empty",
//                    "values":{KEY:VALUE,...},"switches":{"SkipMapUntilLvl":0,"ItemPurchaseX2":false,
//                    "analyticsEnable":true,"continueWhileGamePlayBelowTime":0}}}
//                    the active remote values, where they came from, and the switches in force
//   dump analytics   {"analytics":{"queued":N,"dropped":N,"sent":N,"last":[{"id":"...","name":"...",
//                    "params":{...}},...]}}   the queue's length, what was dropped at its bound,
//                    what a collector took this run, and the last 20 events

#include <iosfwd>
#include <string>

namespace bw {

class GameApp;
class ScriptRunner;

void RegisterLiveScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out);

std::string DumpConfigJson(GameApp& app);
std::string DumpAnalyticsJson(GameApp& app);

}  // namespace bw
