/*
 * Runs the game as a child process that kills itself after a drawn count of store writes, and
 * compares the save before and after each run. RunKillPlan draws the count, RunGame forks, waits
 * and sorts out how the child ended, and ReadAndCheck turns the save on disk into a SaveState. The
 * state after one run becomes the state before the next, so a loss shows at the step that caused
 * it. The harness opens the store only between runs, never while the child plays. A save that
 * cannot be read or an unexpected end stops the plan with the runs made so far.
 */
#include "support/KillHarness.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include "game/app/LongSession.h"
#include "game/app/SavedKeys.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"
#include "platform/WriteKillSwitch.h"

#ifndef BW_GAME_PROGRAM
#error "BW_GAME_PROGRAM must name the brickwork program (see tests/support/extra.cmake)"
#endif

namespace bw::test {
namespace {

// Only so a hung game cannot hang the suite; a sanitizer build plays some ten times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto StuckChildTimeout = std::chrono::seconds(600);
#else
constexpr auto StuckChildTimeout = std::chrono::seconds(120);
#endif
constexpr size_t LogTailLines = 12;
// Keys of the counts that must not go below 0; a booster not listed here is not checked.
constexpr const char* BoosterKinds[] = {"Fireball", "Paddle",     "Moves",      "Bomb",     "Aim",
                                        "Rocket",   "IronShield", "MultiBalls", "GhostBall"};

// A file that cannot be opened reads as empty text, which gives an empty tail and an unknown write
// count.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Walks back one newline per line wanted. For "a\nb\nc\n" and 2 lines, start goes 5, 3, 1 and the
// result is "b\nc\n". With fewer lines than asked for it reaches 0 and the whole text is returned.
std::string Tail(const std::string& text, size_t lines) {
  size_t start = text.size();
  if (start > 0 && text[start - 1] == '\n') --start;  // the last line's own newline
  for (size_t n = 0; n < lines && start > 0; ++n) {
    const size_t newline = text.rfind('\n', start - 1);
    start = newline == std::string::npos ? 0 : newline;
  }
  return text.substr(start == 0 ? 0 : start + 1);
}

// The count the kill switch logs when a run ends before its kill.
int WritesLogged(const std::string& log) {
  // Must match the game's log text exactly, or the count comes back as -1.
  constexpr std::string_view Line = "Store writes this run: ";
  const size_t at = log.rfind(Line);
  return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + Line.size());
}

// Used for both the real run and the printed replay command, so the two cannot drift apart.
std::vector<std::string> Arguments(const std::filesystem::path& save, const std::filesystem::path& script,
                                   const KillStep& step) {
  std::vector<std::string> args = {BW_GAME_PROGRAM, "--headless",    "--save-dir", save.string(),
                                   "--script",      script.string(), "--scene",    step.Scene};
  args.insert(args.end(), step.Options.begin(), step.Options.end());
  return args;
}

// Runs the game on `step` in `save`, armed to kill itself after `killAfter` writes (0: never).
KillRun RunGame(const std::filesystem::path& save, const KillStep& step, int killAfter) {
  // Script and log get their own folder, so the harness adds nothing to the save folder.
  storetest::StoreTestFolder work;
  const std::filesystem::path script = work.Path() / "step.script";
  const std::filesystem::path log = work.Path() / "stderr.log";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the child reads it.
  std::ofstream(script, std::ios::binary) << step.Script;
  const std::vector<std::string> args = Arguments(save, script, step);

  KillRun run;
  run.KillAfter = killAfter;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  // The child leaves only through execv or _exit; a plain exit would run the test program's exit
  // handlers and flush its copied buffers a second time.
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    // If the parent died before prctl took effect, no signal will come, so the child compares its
    // parent with the one noted before the fork.
    if (::getppid() != parent) ::_exit(126);
    const int quiet = ::open("/dev/null", O_WRONLY);
    // A file needs no reader while the child runs, and what was written stays readable after a
    // SIGKILL.
    const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // For 0 the switch is still armed, with a count no run reaches, so the game logs its number of
    // writes at the end.
    const std::string count = std::to_string(killAfter > 0 ? killAfter : std::numeric_limits<int>::max());
    ::setenv(std::string(KillAfterWritesVariable).c_str(), count.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(BW_GAME_PROGRAM, argv.data());
    ::_exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return run;
  }
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  pid_t done = 0;
  // waitpid with WNOHANG returns 0 as long as the child is still running.
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() - start > StuckChildTimeout) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the game did not end within " << StuckChildTimeout.count() << " s";
      // Killed stays false and ExitCode -1, so RunKillPlan does not take the timeout's own SIGKILL
      // for the planned one.
      run.LogTail = Tail(ReadText(log), LogTailLines);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string text = ReadText(log);
  run.LogTail = Tail(text, LogTailLines);
  if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGKILL)
      run.Killed = true;
    else
      run.Signal = WTERMSIG(status);
  }
  if (WIFEXITED(status)) {
    run.ExitCode = WEXITSTATUS(status);
    run.Writes = WritesLogged(text);
  }
  return run;
}

std::string ReplayCommand(const std::filesystem::path& save, const KillStep& step, int killAfter) {
  std::string command = fmt::format("{}={}", KillAfterWritesVariable, killAfter);
  for (const std::string& a : Arguments(save, "STEP.script", step)) command += " " + a;
  return command;
}

// Opens the save as the game would and checks what every save must pass; false when the save
// cannot be read at all.
bool ReadAndCheck(const std::filesystem::path& save, SaveState& state) {
  auto opened = SqliteKeyValueStore::Open(save);
  EXPECT_EQ(opened.Status, SqliteKeyValueStore::OpenStatus::Opened)
      << "the save did not open as it is: " << opened.Message;
  if (opened.Status != SqliteKeyValueStore::OpenStatus::Opened) return false;
  const std::vector<KeyValueEntry> entries = opened.Store->Entries();
  ExpectEveryRowInTheIndex(entries);
  // SaveState copies the rows, so it stays usable after the store closes on return.
  state = SaveState(entries);
  return true;
}

void ExpectNothingGoesBack(const SaveState& before, const SaveState& after) {
  for (const auto& [key, row] : before.Rows()) {
    const SavedKey* index = SavedKey::Find(key);
    // Other values, such as Gold, may rightly fall when the player spends them, so only these keys
    // are held to never going back.
    if (!index || (index->KeyShape != SavedKey::Shape::Number && key != "LastLevel")) continue;
    // Checked apart from the value: Int gives 0 for a missing key, which would pass against a
    // stored 0.
    EXPECT_TRUE(after.Has(key)) << key << " disappeared";
    EXPECT_GE(after.Int(key), row.IntValue) << key << " went back";
  }
  EXPECT_GE(after.Int("Gold"), 0);
  for (const char* kind : BoosterKinds) EXPECT_GE(after.Int(kind), 0) << kind;
}

}  // namespace

SaveState::SaveState(const std::vector<KeyValueEntry>& rows) {
  for (const KeyValueEntry& row : rows) _rows[row.Key] = row;
}

int32_t SaveState::Int(std::string_view key, int32_t missing) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  auto it = _rows.find(key);
  return it == _rows.end() || it->second.Type != KeyValueEntry::ValueType::Int ? missing : it->second.IntValue;
}

std::string SaveState::Text(std::string_view key, std::string_view missing) const {
  auto it = _rows.find(key);
  return it == _rows.end() || it->second.Type != KeyValueEntry::ValueType::Text ? std::string(missing)
                                                                                : it->second.TextValue;
}

float SaveState::Float(std::string_view key, float missing) const {
  auto it = _rows.find(key);
  return it == _rows.end() || it->second.Type != KeyValueEntry::ValueType::Float ? missing : it->second.FloatValue;
}

int KillReport::Kills() const {
  int kills = 0;
  for (const KillRun& run : Runs) kills += run.Killed;
  return kills;
}

KillReport RunKillPlan(const KillPlan& plan) {
  KillReport report;
  // One generator serves the whole plan in order, so an added step shifts the counts of all draws
  // after it.
  std::mt19937 random(plan.Seed);
  for (int saveNumber = 0; saveNumber < plan.Saves; ++saveNumber) {
    storetest::StoreTestFolder save;
    // The temporary store is closed at the end of this statement, before the save is opened again
    // for reading.
    if (plan.NewSave) plan.NewSave(*SqliteKeyValueStore::Open(save.Path()).Store);
    SaveState before;
    if (!ReadAndCheck(save.Path(), before)) return report;

    for (int stepNumber = 0; stepNumber < static_cast<int>(plan.Steps.size()); ++stepNumber) {
      const KillStep& step = plan.Steps[stepNumber];
      // The inner max keeps the range valid when MaxWrites is 0 or less; the count is then 1.
      const int killAfter = std::uniform_int_distribution<int>(1, std::max(1, step.MaxWrites))(random);
      // Stays in force to the end of the loop body, so failures inside Check and Invariant carry
      // the replay command too.
      SCOPED_TRACE(fmt::format("save {} step {} '{}', killed after {} store writes; replay with\n  {}", saveNumber,
                               stepNumber, step.Name, killAfter, ReplayCommand(save.Path(), step, killAfter)));
      if (step.Prepare) {
        step.Prepare(*SqliteKeyValueStore::Open(save.Path()).Store);
        // Reads the starting state again, so that changes made by Prepare are not blamed on the
        // game.
        if (!ReadAndCheck(save.Path(), before)) return report;
      }

      KillRun run = RunGame(save.Path(), step, killAfter);
      run.Save = saveNumber;
      run.Step = stepNumber;
      run.SaveDir = save.Path();
      report.Runs.push_back(run);
      // The drawn count may exceed the writes the step makes; the game then ends by itself, which
      // is fine with a listed exit code.
      const bool endedWell = run.Killed || (run.Signal == 0 && std::find(step.ExitCodes.begin(), step.ExitCodes.end(),
                                                                         run.ExitCode) != step.ExitCodes.end());
      EXPECT_TRUE(endedWell) << (run.Signal ? fmt::format("the game died of signal {}", run.Signal)
                                            : fmt::format("the game exited with {}", run.ExitCode))
                             << "; its last lines:\n"
                             << run.LogTail;
      if (!endedWell) return report;

      SaveState after;
      if (!ReadAndCheck(save.Path(), after)) return report;
      ExpectNothingGoesBack(before, after);
      if (step.Check) step.Check(before, after, run);
      if (plan.Invariant) plan.Invariant(before, after, run);
      // A fatal assertion inside a callback returns only from that callback, so the plan has to
      // look for it here. Non-fatal failures let it go on.
      if (::testing::Test::HasFatalFailure()) return report;
      before = std::move(after);
    }
  }
  return report;
}

KillRun CountWrites(const std::filesystem::path& save, const KillStep& step) {
  if (step.Prepare) step.Prepare(*SqliteKeyValueStore::Open(save).Store);
  return RunGame(save, step, 0);
}

}  // namespace bw::test
