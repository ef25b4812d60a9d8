/*
 * Prints the state of the tasks as one line of JSON for scripts. The registration wraps the `dump`
 * command that is already there: the exact words `dump tasks` are answered here, and other forms
 * go on to the earlier command. That command must therefore be registered first, or nothing is
 * added.
 */
#include "game/tasks/TasksCommands.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/tasks/ITasksSystem.h"

namespace bw {

std::string DumpTasksJson(GameApp& app) {
  // Without a tasks system the dump still has its full shape: locked is true and the slot list is
  // empty.
  auto* tasks = app.GetEngine().ProjectContainer().TryResolve<ITasksSystem>();
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  nlohmann::ordered_json j;
  j["locked"] = tasks ? tasks->IsLocked() : true;
  if (tasks) {
    for (const TaskSlot& s : tasks->CurrentSlots()) {
      slots.push_back({{"slot", s.Slot + 1},
                       {"type", std::string(EnumName(s.Task.TaskType))},
                       {"progress", s.Progress},
                       {"target", s.Target},
                       {"claimable", s.Claimable}});
    }
  }
  j["slots"] = std::move(slots);
  return nlohmann::ordered_json{{"tasks", j}}.dump();
}

void RegisterTasksScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out) {
  // `dump tasks` joins the dump command registered before, which it wraps.
  const ScriptRunner::Command* previous = runner.FindCommand("dump");
  if (!previous) {
    Log::Warning("script: no dump command to extend; `dump tasks` not added");
    return;
  }
  // The lambdas hold their own copy, so the earlier command stays callable once the same name is
  // registered again. `app` and `out` are held by reference and must outlive the command.
  ScriptRunner::Command before = *previous;
  runner.AddCommand("dump", {[before](const ScriptRunner::Line& l) {
                               // An empty string means the line is accepted.
                               if (l.Words.size() == 2 && l.Words[1] == "tasks") return std::string();
                               std::string error = before.Check ? before.Check(l) : std::string();
                               if (!error.empty()) error += " (or: dump tasks)";
                               return error;
                             },
                             [before, &app, &out](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "tasks") {
                                 out << DumpTasksJson(app) << '\n';
                                 return std::string();
                               }
                               return before.Run ? before.Run(l) : std::string();
                             }});
}

}  // namespace bw
