/*
 * Runs and inspects levels for tools and scripts. BoardJson builds one board in a bare scene and
 * describes it as JSON, and Simulate lets AutoplayBot play a whole level until a win, a loss or a
 * time limit. Both set up a LevelHarness of their own for each call, whereas the script commands
 * act on whatever scene the running app has at that moment. Failures travel back as text or as an
 * empty result, and a script command answers with an empty string when all went well.
 */
#include "game/level/LevelCommands.h"
#include "game/app/PlayerProgress.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/SignalBus.h"
#include "engine/input/Input.h"
#include "engine/input/SdlGamepads.h"
#include "engine/render/Camera.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/AutoplayBot.h"
#include "game/level/BallFactory.h"
#include "game/level/BlockBase.h"
#include "game/level/EnumNames.h"
#include "game/level/GameFxController.h"
#include "game/level/GameManager.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"
#include "game/level/PaddlesSetsManager.h"

namespace bw {
namespace {

// The rules and board of the level the engine's scene plays (null outside a level).
GameManager* PlayedGame(Engine& engine) { return engine.CurrentScene().Services().TryResolve<GameManager>(); }
LevelsManager* PlayedBoard(Engine& engine) { return engine.CurrentScene().Services().TryResolve<LevelsManager>(); }

// A float as JSON with its shortest decimal form (0.5472, not 0.5472000241279602).
double Short(float v) { return std::stod(fmt::format("{}", v)); }

// Watches every ball between physics steps: a jump no ball can fly in one step is the safe
// area putting a lost ball back.
class RescueWatcher final : public Component {
 public:
  int Rescues = 0;

 protected:
  // Compares each ball with its place at the previous step, matched by id. A move of more than one
  // world unit counts, such as from (0, -4) to (0, -2). A ball seen for the first time has no
  // earlier entry and is not counted, and one that is gone drops out of the list by itself.
  void OnFixedUpdate(float) override {
    _now.clear();
    for (GameObject* ball : GetEngine().TaggedObjects(BallFactory::Tag)) {
      const Vec2 p = ball->Position();
      for (const auto& [id, last] : _last)
        if (id == ball->Id() && Vec2::Distance(last, p) > 1.0f) {
          ++Rescues;
          Log::Warning("sim: ball {} put back into the field at ({}, {})", id, p.x, p.y);
        }
      _now.emplace_back(ball->Id(), p);
    }
    // Swapping keeps the storage of both lists, so steady play does not allocate at every step.
    std::swap(_now, _last);
  }

 private:
  std::vector<std::pair<std::uint64_t, Vec2>> _last, _now;  // a ball or two: a list beats a map
};

std::optional<LevelData> ReadLevel(const std::optional<LevelData>& given, int level, const Resources& resources,
                                   std::string* error) {
  // Data handed in by the caller wins; the level number is then not used for reading and the error
  // text is left alone.
  if (given) return given;
  return LevelData::Read(resources, level, error);
}

// 1..maxDigits decimal digits and nothing else.
bool ParseDigits(const std::string& text, std::size_t maxDigits, int* out) {
  // The length limit also keeps the sum below within an int: six digits reach 999999 at most.
  // Leading zeros are accepted, so "0012" gives 12, and the output is written only on success.
  if (text.empty() || text.size() > maxDigits) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

}  // namespace

// ---- board ---------------------------------------------------------------------------------

bool LevelCommands::ResolveLevelChoice(int level, const std::filesystem::path& file, int* levelOut,
                                       std::optional<LevelData>* data, std::string* error) {
  // Without a file only the number is passed on and the data stays as the caller left it, which
  // makes ReadLevel go to the resources later.
  if (file.empty()) {
    *levelOut = level;
    return true;
  }
  auto read = LevelData::ReadFile(file, error);
  if (!read) return false;
  *data = std::move(read);
  // A positive number from the caller goes first, then the one in the file's name, then 1.
  // "Level_27.json" gives 27 with level 0 but 5 with level 5, and "draft.json" with level 0 gives
  // 1.
  const int fromName = LevelNumberFromFileName(file);
  *levelOut = level > 0 ? level : (fromName > 0 ? fromName : 1);
  return true;
}

int LevelCommands::LevelNumberFromFileName(const std::filesystem::path& file) {
  // "Level_<1..6 digits>.json"
  const std::string name = file.filename().string();
  constexpr std::string_view prefix = "Level_", suffix = ".json";
  // The length test demands at least one character between prefix and suffix, so the subtraction
  // for the digits cannot wrap around. "Level_.json" has exactly 11 characters and gives 0, the
  // value for a name without a number.
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  int n = 0;
  return ParseDigits(digits, 6, &n) ? n : 0;
}

std::optional<std::string> LevelCommands::BoardJson(const BoardOptions& options, std::string* error) {
  LevelHarnessOptions harness;
  harness.DataDir = options.DataDir;
  harness.DeviceScreen = Screen{options.ScreenWidth, options.ScreenHeight, options.Dpi};
  harness.CameraHalfHeight = options.Ortho;
  harness.BackScenes = false;
  LevelHarness world(harness);
  // The reason is collected locally because the caller may pass a null error pointer.
  std::string why;
  auto data = ReadLevel(options.Data, options.Level, world.Data(), &why);
  if (!data) {
    if (error) *error = why;
    return std::nullopt;
  }
  Engine& engine = world.GetEngine();
  LevelsManager* levels = nullptr;
  // The builder fills levels through the captured reference while LoadScene runs, so the pointer
  // must not be used before that call. The scene's services are passed twice on purpose: once to
  // resolve the dependencies, once as a constructor argument.
  engine.RegisterScene("Board", [&levels](Engine& e, Scene& scene) {
    GameFxController::Create(e, scene.Services());
    GameObject& board = e.CreateObject("Board");
    auto& lm = e.CreateObject("LevelsManager").AddInjectedComponent<LevelsManager>(scene.Services(), scene.Services());
    lm.ParentBrick = &board;
    // No frame is run in this function, so nothing would carry an animation of the bricks forward.
    lm.doAnimationCreateBrick = false;
    levels = &lm;
  });
  engine.LoadScene("Board");
  // The data read above must be in place before GetLevel is asked for the number, since it may
  // come from the caller and not from the resources.
  levels->PresetLevel(*data);
  if (!levels->GetLevel(options.Level)) {
    if (error) *error = levels->LastError();
    return std::nullopt;
  }

  // The ordered kind keeps the keys as they are inserted, so two dumps can be compared as text.
  nlohmann::ordered_json out;
  out["LevelNumber"] = levels->LevelNumber;
  out["Moves"] = levels->LimitLevel.Value();
  out["Target1"] = levels->TargetStar1;
  out["Target2"] = levels->TargetStar2;
  out["Target3"] = levels->TargetStar3;
  out["SumBricks"] = levels->SumBricks;
  out["startX"] = Short(levels->startX);
  out["startY"] = Short(levels->startY);
  out["cellWidth"] = Short(levels->GetBaseBrickScale().x);
  out["cellHeight"] = Short(levels->GetBaseBrickScale().y);
  out["gap"] = Short(levels->CellGap());
  out["parentY"] = Short(levels->ParentY());
  auto blocks = nlohmann::ordered_json::array();
  for (const auto& built : levels->BuiltBlocks()) {
    const BlockBase* b = built.Block.Get();
    // A block whose object is gone is left out, so the array can be shorter than the list of built
    // blocks.
    if (!b) continue;
    nlohmann::ordered_json j;
    j["BlockId"] = b->BlockId;
    j["code"] = built.Code;
    j["type"] = std::string(EnumName(b->CurrentBrickType()));
    j["template"] = std::string(LevelsManager::TemplateName(built.Code));
    j["ScoreBrick"] = b->ScoreBrick;
    j["IsSpecialBrick"] = b->IsSpecialBrick;
    j["fading"] = b->IsFading();
    j["x"] = Short(built.Position.x);
    j["y"] = Short(built.Position.y);
    blocks.push_back(std::move(j));
  }
  out["blocks"] = std::move(blocks);
  return out.dump();
}

// ---- sim -----------------------------------------------------------------------------------

const char* LevelCommands::OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won:
      return "Won";
    case Outcome::Lose:
      return "Lose";
    case Outcome::Timeout:
      return "Timeout";
    // Error leaves the switch and shares the last return with values outside the enum. Without a
    // default label the compiler can still point out a case that was not handled.
    case Outcome::Error:
      break;
  }
  return "Error";
}

LevelCommands::SimResult LevelCommands::Simulate(const SimOptions& options) {
  SimResult result;
  result.Level = options.Level;
  result.Seed = options.Seed;
  LevelHarnessOptions harness;
  harness.DataDir = options.DataDir;
  harness.Seed = options.Seed;
  // Each frame stands for the same slice of game time however long it takes to compute, so the
  // run's pace does not depend on the machine.
  harness.FrameSeconds = SimFrameSeconds;
  harness.GrowBricks = true;   // as the player sees it: the board grows in first
  harness.BackScenes = false;  // a level that cannot be played stays, to tell why
  harness.Unseen = options.Unseen;
  LevelHarness world(harness);
  auto data = ReadLevel(options.Data, options.Level, world.Data(), &result.Error);
  if (!data) return result;

  // A fresh player who has reached this level.
  IKeyValueStore& store = world.Store();
  PlayerProgress progress(store);
  // The progress is written before the level is loaded, so the scene starts with it in the store.
  // The same object reads the saved stars back after a win.
  progress.SetCurrentLevel(options.Level);
  progress.SetLastLevel(options.Level);
  progress.Reach(options.Level);

  Engine& engine = world.GetEngine();
  if (!world.Load(std::move(*data), /*level=*/0)) {
    result.Error = "the level scene has no level controller";
    return result;
  }
  LevelsManager* levels = world.Levels();
  GameManager* game = world.Game();
  // The tools come after the load because the bot takes its dependencies from the services of the
  // scene that now plays.
  GameObject& tools = engine.CreateObject("SimTools");
  tools.AddInjectedComponent<AutoplayBot>(engine.CurrentScene().Services());
  auto& watcher = tools.AddComponent<RescueWatcher>();

  const auto wallStart = std::chrono::steady_clock::now();
  // MaxSeconds limits the game time, and without a limit of its own the wall clock gets the same
  // number: with 300, the run ends after 300 s of either.
  const auto wallLimit = std::chrono::duration<double>(options.MaxWallSeconds.value_or(options.MaxSeconds));
  while (true) {
    world.Frame();
    // Fetched again after each frame, because the frame may have changed the scene; a null ends
    // the run with an error.
    game = world.Game();
    if (!game || game->LevelLoadFailed()) {
      result.Error = levels ? levels->LastError() : "the level could not be started";
      return result;
    }
    // The state is looked at before both time limits, so a win or loss in the very last allowed
    // frame still counts.
    const GameState state = game->CurrentGameState.Value();
    if (state == GameState::Won) {
      result.Result = Outcome::Won;
      break;
    }
    if (state == GameState::Lose) {
      result.Result = Outcome::Lose;
      break;
    }
    if (engine.Time().Time >= static_cast<double>(options.MaxSeconds)) {
      result.Result = Outcome::Timeout;
      break;
    }
    if (std::chrono::steady_clock::now() - wallStart >= wallLimit) {
      Log::Warning("Level {} seed {}: stopped after {:.0f} s of wall-clock time, at {:.1f} s of game time",
                   options.Level, options.Seed, wallLimit.count(), engine.Time().Time);
      result.Result = Outcome::Timeout;
      // Tells a run stopped by the wall clock apart from one that used up its game time, as both
      // are reported as Timeout.
      result.WallTimeout = true;
      break;
    }
  }
  const LevelResult level = game->Result();
  // Worked out for every outcome but meaningful only for a loss, and SimResultJson prints it only
  // then. A loss with 3 moves left is OutOfBalls, one with 0 left is OutOfMoves.
  result.Fail = level.MovesLeft > 0 ? FailType::OutOfBalls : FailType::OutOfMoves;
  result.Score = level.Score;
  if (result.Result == Outcome::Won) {
    result.Stars = level.Stars;
    // Read from the store, not from the level, so a caller can compare what was earned with what
    // was saved.
    result.SavedStars = progress.StarsOf(result.Level);
  }
  result.MovesLeft = level.MovesLeft;
  result.BricksLeft = level.BricksLeft;
  result.TimeGameplay = level.TimeGameplay;
  result.PaddleHits = game->PaddleHits;
  result.SafeAreaRescues = watcher.Rescues;
  result.GameSeconds = engine.Time().Time;
  return result;
}

std::string LevelCommands::SimResultJson(const SimResult& r) {
  nlohmann::ordered_json j;
  j["level"] = r.Level;
  j["seed"] = r.Seed;
  j["result"] = OutcomeName(r.Result);
  // Both branches must become the same JSON type, hence the explicit wrapping of the name; any
  // outcome but a loss gives null.
  j["failType"] = r.Result == Outcome::Lose ? nlohmann::ordered_json(std::string(EnumName(r.Fail))) : nullptr;
  j["score"] = r.Score;
  j["stars"] = r.Stars;
  j["movesLeft"] = r.MovesLeft;
  j["bricksLeft"] = r.BricksLeft;
  // Widened to double before rounding so that the text stays short: 12.34567 becomes 12.346.
  j["timeGameplay"] = std::round(static_cast<double>(r.TimeGameplay) * 1000.0) / 1000.0;  // ms are plenty
  j["paddleHits"] = r.PaddleHits;
  j["safeAreaRescues"] = r.SafeAreaRescues;
  return j.dump();
}

// ---- script commands -----------------------------------------------------------------------

namespace {
// The runner's command of that name when it lets us look (null otherwise).
template <class Runner>
const ScriptRunner::Command* PreviousCommand(Runner& runner, std::string_view name) {
  // The untaken branch is discarded only because Runner is a template parameter. In an ordinary
  // function a runner without FindCommand would not compile.
  if constexpr (requires { runner.FindCommand(name); })
    return runner.FindCommand(name);
  else
    return nullptr;
}
}  // namespace

std::string LevelCommands::DumpLevelJson(Engine& engine) {
  const GameManager* game = PlayedGame(engine);
  const LevelsManager* levels = PlayedBoard(engine);
  nlohmann::ordered_json j;
  if (!game || !levels) {
    // Outside a level the answer is still a valid document, {"level":null}, so a reader can parse
    // it either way.
    j["level"] = nullptr;
    return j.dump();
  }
  j["LevelNumber"] = levels->LevelNumber;
  j["CurrentGameState"] = std::string(EnumName(game->CurrentGameState.Value()));
  j["Score"] = game->Score.Value();
  j["LimitLevel"] = levels->LimitLevel.Value();
  j["bricksNumber"] = game->bricksNumber;
  j["startBricks"] = game->startBricks;
  j["CountBalls"] = game->CountBalls;
  j["IsFireball"] = game->IsFireball;
  j["paddleIsLarge"] = game->paddleIsLarge;
  j["TimeGameplay"] = Short(game->TimeGameplay);
  j["Stars"] = game->Result().Stars;  // the level's result: fixed at the win
  // The key is missing, not null, when the scene has no paddle sets.
  if (const auto* sets = engine.CurrentScene().Services().TryResolve<PaddlesSetsManager>())
    j["PaddleSet"] = sets->CurrentPaddleId;  // the set on the paddle and the ball
  return j.dump();
}

// Each command is a pair of functions: the first checks the words and returns a usage text or
// nothing, the second carries the command out and relies on that check for the number and form of
// the words. The app and the output stream are captured by reference, so both must outlive the
// runner's commands.
void RegisterLevelScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out) {
  runner.AddCommand("autoplay", {[](const ScriptRunner::Line& l) {
                                   if (l.Words.size() != 2 || (l.Words[1] != "on" && l.Words[1] != "off" &&
                                                               l.Words[1] != "keys" && l.Words[1] != "pad"))
                                     return std::string("usage: autoplay on|off|keys|pad");
                                   return std::string();
                                 },
                                 [&app](const ScriptRunner::Line& l) {
                                   Engine& engine = app.GetEngine();
                                   GameObject* holder = nullptr;
                                   // The bot is looked up by name at each call instead of being
                                   // remembered, so a destroyed holder is never reused.
                                   for (const auto& o : engine.Objects())
                                     if (o->Name == "AutoplayBot" && !o->IsDestroyed()) holder = o.get();
                                   const bool on = l.Words[1] != "off";
                                   // keys: the keyboard's arrows and Space; pad: a virtual gamepad.
                                   SdlGamepads* pad = nullptr;
                                   if (l.Words[1] == "pad") {
                                     pad = app.Gamepads();
                                     // A virtual pad is plugged in only if none is there yet. A
                                     // failure returns before the bot is touched, so it keeps
                                     // playing as it did.
                                     if (!pad || (!pad->VirtualPlugged() && !pad->PlugVirtual()))
                                       return std::string("no virtual gamepad could be plugged in");
                                   }
                                   if (!holder) {
                                     // Switching off a bot that was never made is not an error and
                                     // does not create one.
                                     if (!on) return std::string();
                                     holder = &engine.CreateObject("AutoplayBot");
                                     holder->DontDestroyOnLoad();  // keeps playing level after level
                                     // The holder survives scene changes, so its dependencies come
                                     // from the project's container and not from that of a scene
                                     // that will go away.
                                     holder->AddInjectedComponent<AutoplayBot>(engine.ProjectContainer());
                                   }
                                   if (auto* bot = holder->GetComponent<AutoplayBot>()) {
                                     // The hands are set only when switching on, and before the
                                     // bot is enabled. For keys and finger the pad pointer is
                                     // null.
                                     if (on)
                                       bot->SetHands(l.Words[1] == "keys"  ? AutoplayBot::Hands::Keys
                                                     : l.Words[1] == "pad" ? AutoplayBot::Hands::Pad
                                                                           : AutoplayBot::Hands::Finger,
                                                     pad);
                                     bot->SetEnabled(on);
                                   }
                                   return std::string();
                                 }});
  // `level moves N` sets the moves left; `level score N` the score (the strip's bar follows);
  // `level lose` drops every ball in play into the floor.
  runner.AddCommand("level", {[](const ScriptRunner::Line& l) {
                                int n = 0;
                                const bool moves =
                                    l.Words.size() == 3 && (l.Words[1] == "moves" || l.Words[1] == "score");
                                if (moves) {
                                  const std::string& w = l.Words[2];
                                  const auto r = std::from_chars(w.data(), w.data() + w.size(), n);
                                  // The whole word must be a number that fits an int: "12x" stops
                                  // early and "+5" is refused, while "-3" passes. Out-of-range
                                  // values fail here too, which keeps std::stoi in the second
                                  // function from throwing on them.
                                  if (r.ec == std::errc() && r.ptr == w.data() + w.size()) return std::string();
                                }
                                if (l.Words.size() == 2 && l.Words[1] == "lose") return std::string();
                                return std::string("usage: level moves N | level score N | level lose");
                              },
                              [&app](const ScriptRunner::Line& l) {
                                GameManager* game = PlayedGame(app.GetEngine());
                                LevelsManager* levels = PlayedBoard(app.GetEngine());
                                if (!game || !levels) return std::string("level: no level is being played");
                                if (l.Words[1] == "moves") {
                                  levels->LimitLevel = std::stoi(l.Words[2]);
                                  return std::string();
                                }
                                if (l.Words[1] == "score") {
                                  game->Score = std::stoi(l.Words[2]);
                                  return std::string();
                                }
                                // Before the launch and after the end there is no ball to drop, so
                                // the command reports that and changes nothing.
                                if (game->CurrentGameState.Value() != GameState::Playing)
                                  return std::string("level lose: no ball in play");
                                // Each ball takes the rules' own path for reaching the floor, so
                                // the loss comes about as in play. The destroyed check is made at
                                // each turn, since dropping one ball may already have removed
                                // another.
                                for (GameObject* ball : app.GetEngine().FindAllWithTag("Ball"))
                                  if (!ball->IsDestroyed()) game->FloorCollider(*ball);
                                return std::string();
                              }});
  // `dump level` joins the runner's own dump command (ui, scene, kv), which it wraps.
  const ScriptRunner::Command* builtIn = PreviousCommand(runner, "dump");
  if (!builtIn) {
    Log::Warning("script: `dump level` needs ScriptRunner::FindCommand to keep the other dumps; not added");
    return;
  }
  // Copied because adding a command under the same name may replace the entry this pointer refers
  // to. The two functions below hold copies of their own.
  ScriptRunner::Command previous = *builtIn;
  runner.AddCommand("dump", {[previous](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "level") return std::string();
                               // A command without a check accepts every line, so a missing
                               // function counts as no error. A refusal by the wrapped command is
                               // extended to mention the added form.
                               std::string error = previous.Check ? previous.Check(l) : std::string();
                               if (!error.empty()) error += " (or: dump level)";
                               return error;
                             },
                             [previous, &app, &out](const ScriptRunner::Line& l) {
                               if (l.Words.size() == 2 && l.Words[1] == "level") {
                                 out << LevelCommands::DumpLevelJson(app.GetEngine()) << '\n';
                                 return std::string();
                               }
                               // Anything but `dump level` goes on unchanged to the wrapped
                               // command.
                               return previous.Run ? previous.Run(l) : std::string();
                             }});
}

}  // namespace bw
