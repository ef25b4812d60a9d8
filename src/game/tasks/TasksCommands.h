#pragma once
// Script commands for the tasks:
//   dump tasks   {"tasks":{"locked":B,"slots":[{"slot":1,"type":"BlueBrick","progress":N,
//                "target":N,"claimable":B},...]}} - the current task of each slot that has one

#include <iosfwd>
#include <string>

namespace bw {

class GameApp;
class ScriptRunner;

void RegisterTasksScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out);

std::string DumpTasksJson(GameApp& app);

}  // namespace bw
