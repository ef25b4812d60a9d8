#pragma once
// Script commands for the house adverts:
//   ads fill|nofill|complete|close-early ...   whether adverts load, how a rewarded video ends
//   ads banner show|hide                        ask the facade for the banner (its rules apply)
//   ads interstitial                            ask the facade for an interstitial (its rules apply)
//   ads video [PLACEMENT]                       ask for a rewarded video; prints
//                                               {"videoCallback":{"placement":..,"watched":..}} per answer
//   dump ads                                   the facade's and the network's state, one JSON line

#include <iosfwd>
#include <string>

namespace bw {

class GameApp;
class ScriptRunner;

void RegisterAdsScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out);

// {"ads":{...}}: what is on screen, what is ready, the facade's flags and the network's script.
std::string DumpAdsJson(GameApp& app);

}  // namespace bw
