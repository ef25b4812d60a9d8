#pragma once
// Script commands of live operations:
//   dump config      {"config":{"source":"remote|kept|starting","fetchedAt":"ISO time or empty",
//                    "values":{KEY:VALUE,...},"switches":{"SkipMapUntilLvl":0,"ItemPurchaseX2":false,
//                    "analyticsEnable":true,"continueWhileGamePlayBelowTime":0}}}
//                    the active remote values, where they came from, and the switches in force

#include <iosfwd>
#include <string>

namespace bw {

class GameApp;
class ScriptRunner;

void RegisterLiveScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out);

std::string DumpConfigJson(GameApp& app);

}  // namespace bw
