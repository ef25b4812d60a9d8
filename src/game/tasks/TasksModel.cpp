/*
 * Converts the task progress to and from its stored JSON text. Kinds are written by name rather
 * than by number, and reading is strict: the first bad value ends it with a reason.
 */
#include "game/tasks/TasksModel.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/economy/EconomyEnumNames.h"
#include "game/level/EnumNames.h"

namespace bw {

namespace {
// Returns false in every case, so a caller can report and leave in one statement; a null `error`
// just drops the reason.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// A JSON integer from 0 to the largest int (1.5, -1 and "3" are not counts).
bool ReadCount(const nlohmann::json& value, int& out) {
  if (value.is_number_unsigned() || value.is_number_integer()) {
    // The range is checked before narrowing, so 3000000000 is refused instead of wrapping. An
    // unsigned value too big for long long turns negative here and is refused as well.
    const auto v = value.get<long long>();
    if (v < 0 || v > 2147483647LL) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}
}  // namespace

int TasksModel::GetBalance(TaskType type) const {
  // Looked up with find, since operator[] would add an entry and change both the saved text and
  // model comparisons.
  auto it = TasksBalance.find(type);
  return it == TasksBalance.end() ? 0 : it->second;
}

std::string TasksModel::ToJson() const {
  nlohmann::ordered_json balance = nlohmann::ordered_json::object();
  for (const auto& [type, count] : TasksBalance) balance[std::string(EnumName(type))] = count;
  nlohmann::ordered_json j;
  j["TasksIndexes"] = TasksIndexes;
  j["TasksBalance"] = std::move(balance);
  return j.dump();
}

bool TasksModel::FromJson(std::string_view text, TasksModel& out, std::string* error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return Fail(error, "not JSON");
  if (!j.is_object()) return Fail(error, "not a JSON object");
  // Everything is read into this local model and moved to `out` only after the last check.
  TasksModel model;

  auto indexes = j.find("TasksIndexes");
  if (indexes == j.end() || !indexes->is_array()) return Fail(error, "TasksIndexes is not a list");
  if (indexes->size() != MAX_TASKS)
    return Fail(error, fmt::format("TasksIndexes has {} slots, not {}", indexes->size(), MAX_TASKS));
  // Only the number's range is checked here; TasksSystem::LoadModel compares the position with the
  // chain's length.
  for (int slot = 0; slot < MAX_TASKS; ++slot) {
    if (!ReadCount((*indexes)[slot], model.TasksIndexes[slot]))
      return Fail(error, fmt::format("TasksIndexes[{}] is not a position in a chain", slot));
  }

  auto balance = j.find("TasksBalance");
  // A missing TasksBalance is accepted and leaves every count at 0.
  if (balance != j.end()) {
    if (!balance->is_object()) return Fail(error, "TasksBalance is not an object");
    for (const auto& [name, value] : balance->items()) {
      const std::optional<TaskType> type = EnumFromName<TaskType>(name);
      if (!type) return Fail(error, fmt::format("TasksBalance names the unknown task kind \"{}\"", name));
      int count = 0;
      if (!ReadCount(value, count)) return Fail(error, fmt::format("TasksBalance.{} is not a count", name));
      model.TasksBalance[*type] = count;
    }
  }
  out = std::move(model);
  return true;
}

}  // namespace bw
