/*
 * Plays a text script against the running game, one command per line, to send input, change or
 * print state and take screenshots. Run makes two passes: Parse splits each line into words and
 * lets the command's Check refuse it, and only then do the commands act, in order. Commands live
 * in one map, filled by the constructor and extended through AddCommand. A command reports trouble
 * as text, and an empty string means success. Input commands queue their event first and then run
 * a frame of the fixed step _frameDt, in which the game can react.
 */
#include "game/app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/IAudio.h"
#include "engine/input/Input.h"
#include "engine/input/SdlGamepads.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"

namespace bw {
namespace {

constexpr float MaxWaitSeconds = 86400.0f;  // a day of game time is more than any script needs
// The device clock counts nanoseconds in 64 bits (some 292 years); a century either way keeps
// every moment the game stores readable.
constexpr float MaxClockAdvanceSeconds = 100.0f * 366.0f * 86400.0f;

// Splits at runs of white space, so tabs, double spaces and the carriage return of a Windows line
// end leave no trace. Blank text gives an empty list.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// True only when the whole word is one finite number: "1.5s" leaves a rest, and "inf" parses but
// is refused by isfinite. from_chars ignores the locale and takes no leading '+'. When it fails,
// out is left unset and isfinite is not reached, so a caller may pass an uninitialised float but
// must not read it after false.
bool ParseFloat(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// "12.5" is refused because parsing stops at the dot, and "2147483648" because it does not fit in
// 32 bits.
bool ParseInt(const std::string& s, std::int32_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// Joins the words with single spaces, as SplitWords has dropped the spacing of the line: two
// spaces between words come back as one. Gives an empty text when no word is left.
std::string Rest(const ScriptRunner::Line& line, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < line.Words.size(); ++i) {
    if (i > from) text += ' ';
    text += line.Words[i];
  }
  return text;
}

// The script's key names: the back key (back, escape) and the game's keys.
struct KeyName {
  const char* Name;
  bool Back;
  // Read only when Back is false. The back key goes through QueueBack, so its rows carry
  // Key::Count as a filler.
  Key Code;
};
constexpr KeyName KeyNames[] = {
    {"back", true, Key::Count},   {"escape", true, Key::Count}, {"left", false, Key::Left},
    {"right", false, Key::Right}, {"up", false, Key::Up},       {"down", false, Key::Down},
    {"a", false, Key::A},         {"d", false, Key::D},         {"space", false, Key::Space},
    {"enter", false, Key::Enter}, {"tab", false, Key::Tab},     {"p", false, Key::P},
    {"f11", false, Key::F11},
};
const KeyName* FindKey(std::string_view name) {
  for (const KeyName& k : KeyNames)
    if (name == k.Name) return &k;
  return nullptr;
}

struct PadName {
  const char* Name;
  PadButton Button;
};
constexpr PadName PadNames[] = {
    {"a", PadButton::A},
    {"b", PadButton::B},
    {"start", PadButton::Start},
    {"dpad_left", PadButton::DpadLeft},
    {"dpad_right", PadButton::DpadRight},
    {"dpad_up", PadButton::DpadUp},
    {"dpad_down", PadButton::DpadDown},
};
const PadName* FindPad(std::string_view name) {
  for (const PadName& p : PadNames)
    if (name == p.Name) return &p;
  return nullptr;
}

// "down" / "up" / none (a press and a release); false for anything else.
bool ParsePhase(const ScriptRunner::Line& line, std::size_t at, bool& press, bool& release) {
  press = release = true;
  if (line.Words.size() <= at) return true;
  if (line.Words.size() > at + 1) return false;
  press = line.Words[at] == "down";
  release = line.Words[at] == "up";
  return press || release;
}

// Counts the words after the command's own. Parse drops lines without words, so the subtraction
// cannot wrap below zero.
std::string ExpectCount(const ScriptRunner::Line& line, std::size_t min, std::size_t max, const char* usage) {
  const std::size_t args = line.Words.size() - 1;
  if (args < min || args > max) return std::string("usage: ") + usage;
  return {};
}

}  // namespace

// The built-in commands capture this runner's address, so it must not be moved while they are in
// use.
ScriptRunner::ScriptRunner(GameApp& app, float frameDt, std::ostream& out) : _app(app), _frameDt(frameDt), _out(out) {
  AddBuiltInCommands();
}

ScriptRunner::~ScriptRunner() = default;

// A name already in the map gets the new command in place of the old one. Add commands before the
// script that uses them is checked or run, or it is refused as unknown.
void ScriptRunner::AddCommand(std::string name, Command command) { _commands[std::move(name)] = std::move(command); }

const ScriptRunner::Command* ScriptRunner::FindCommand(std::string_view name) const {
  auto it = _commands.find(name);
  return it == _commands.end() ? nullptr : &it->second;
}

void ScriptRunner::RunFrames(int frames) {
  Engine& engine = _app.GetEngine();
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Frame(_frameDt);
}

// Rounds to the nearest whole frame but runs at least one: with a step of 0.02, 1 second is 50
// frames and 0.001 seconds is still one. Zero or less runs none.
void ScriptRunner::RunFor(float seconds) {
  if (seconds <= 0.0f) return;
  // Counted in 64 bits: a long wait must not wrap into a short one.
  const long long frames = std::max(1LL, std::llround(static_cast<double>(seconds) / static_cast<double>(_frameDt)));
  Engine& engine = _app.GetEngine();
  for (long long i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Frame(_frameDt);
}

// The first pass, shared by Check and Run. It collects the accepted lines and stops at the first
// bad one with exit code 2 and a message such as "demo:3: unknown command 'foo'".
ScriptRunner::Result ScriptRunner::Parse(std::string_view script, std::string_view scriptName,
                                         std::vector<Line>& lines) const {
  std::istringstream in{std::string(script)};
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    // Counted before blank and comment lines are skipped, so messages give the line's true place
    // in the script.
    ++number;
    // A '#' starts a comment wherever it stands, even inside a text value: "kv set name text a#b"
    // stores "a".
    if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    Line line{number, SplitWords(text)};
    if (line.Words.empty()) continue;
    auto it = _commands.find(line.Words[0]);
    if (it == _commands.end()) {
      // A line may be anything: its word is quoted short.
      const std::string& word = line.Words[0];
      return {2, fmt::format("{}:{}: unknown command '{}{}'", scriptName, number, word.substr(0, 40),
                             word.size() > 40 ? "..." : "")};
    }
    // A command may come without a Check; it is then accepted with whatever words it has, and its
    // Run must test them itself.
    if (it->second.Check) {
      if (std::string error = it->second.Check(line); !error.empty())
        return {2, fmt::format("{}:{}: {}", scriptName, number, error)};
    }
    lines.push_back(std::move(line));
  }
  return {0, {}};
}

ScriptRunner::Result ScriptRunner::Check(std::string_view script, std::string_view scriptName) const {
  std::vector<Line> lines;
  return Parse(script, scriptName, lines);
}

// Exit code 2 is a refused script, 1 a command that failed while running, and 0 a script that
// reached its end or was stopped by a quit. The first failure ends the script.
ScriptRunner::Result ScriptRunner::Run(std::string_view script, std::string_view scriptName) {
  // Read and check every line first: a usage error runs nothing.
  std::vector<Line> lines;
  if (Result parsed = Parse(script, scriptName, lines); parsed.ExitCode != 0) return parsed;
  for (const Line& line : lines) {
    // Tested before each line, so after a quit the remaining lines are dropped and the result is
    // still 0.
    if (_quit || _app.GetEngine().QuitRequested()) break;
    const Command& command = _commands.at(line.Words[0]);
    if (std::string error = command.Run(line); !error.empty())
      return {1, fmt::format("{}:{}: {}: {}", scriptName, line.Number, line.Words[0], error)};
    // Lets a program that reads the output through a pipe see a dump before the next command,
    // perhaps a long wait, begins.
    _out.flush();
  }
  return {0, {}};
}

// Each command is a pair: Check sees only the words, and Run acts on the game. Run parses the
// words again and ignores the parser's result, because Check has accepted the same line. Ranges
// are therefore tested in Check alone, and a new command must test there whatever its Run relies
// on.
void ScriptRunner::AddBuiltInCommands() {
  AddCommand("wait", {[](const Line& l) {
                        float s;
                        // The order of the tests matters: s is compared only after ParseFloat has
                        // set it. "wait 0" is accepted and runs no frame.
                        if (l.Words.size() != 2 || !ParseFloat(l.Words[1], s) || s < 0 || s > MaxWaitSeconds)
                          return std::string("usage: wait SECONDS (0 to 86400)");
                        return std::string();
                      },
                      [this](const Line& l) {
                        float s = 0;
                        ParseFloat(l.Words[1], s);
                        RunFor(s);
                        return std::string();
                      }});

  AddCommand("wait_for", {[](const Line& l) {
                            float s;
                            if (l.Words.size() < 2 || l.Words.size() > 3 ||
                                (l.Words.size() == 3 && (!ParseFloat(l.Words[2], s) || s < 0 || s > MaxWaitSeconds)))
                              return std::string("usage: wait_for NAME [SECONDS (0 to 86400)]");
                            return std::string();
                          },
                          [this](const Line& l) {
                            float limit = 30.0f;
                            if (l.Words.size() == 3) ParseFloat(l.Words[2], limit);
                            UiSystem& ui = _app.Ui();
                            // The widget is looked for before the first frame and after each one.
                            // A limit of 0.1 with a step of 0.04 gives ceil(2.5) = 3 frames and 4
                            // looks; a limit of 0 gives one look and no frame.
                            const auto frames = static_cast<long long>(std::ceil(limit / _frameDt));
                            for (long long i = 0; i <= frames; ++i) {
                              if (ui.FindVisible(l.Words[1])) return std::string();
                              if (i < frames) RunFrames(1);
                            }
                            return fmt::format("'{}' did not become visible within {} s", l.Words[1], limit);
                          }});

  AddCommand("tap", {[](const Line& l) { return ExpectCount(l, 1, 1, "tap NAME"); },
                     [this](const Line& l) {
                       auto widget = _app.Ui().FindVisible(l.Words[1]);
                       // A widget scrolled out of its list is scrolled to first, as a finger would.
                       if (!widget && ScrollIntoView(l.Words[1])) widget = _app.Ui().FindVisible(l.Words[1]);
                       if (!widget) return fmt::format("no visible widget named '{}'", l.Words[1]);
                       if (!widget->Enabled) return fmt::format("'{}' is disabled", l.Words[1]);
                       // Taken before the frames run, so press and release land on the same point
                       // even if the widget moves or disappears on the press.
                       const Vec2 at = widget->Rect.Center();
                       _app.GetInput().QueuePointer(PointerPhase::Down, at);
                       // Press and release get a frame each, so the game sees the pointer held
                       // before it is let go.
                       RunFrames(1);
                       _app.GetInput().QueuePointer(PointerPhase::Up, at);
                       RunFrames(1);
                       return std::string();
                     }});

  // A finger (touch) and the desktop mouse (pointer: a move with no button held is a hover).
  AddPointerCommand("touch", PointerSource::Touch);

  // A key: pressed and released (a frame each), or only its down or up. back and escape are
  // the back key.
  AddCommand("key",
             {[](const Line& l) {
                bool press, release;
                if (l.Words.size() < 2 || !FindKey(l.Words[1]) || !ParsePhase(l, 2, press, release))
                  return std::string("usage: key back|escape|left|right|up|down|a|d|space|enter|tab|p|f11 [down|up]");
                return std::string();
              },
              [this](const Line& l) {
                // Check has refused unknown names, so FindKey cannot return null here.
                const KeyName& key = *FindKey(l.Words[1]);
                bool press, release;
                ParsePhase(l, 2, press, release);
                Input& input = _app.GetInput();
                if (press) {
                  if (key.Back)
                    input.QueueBack();
                  else
                    input.QueueKey(key.Code, true);
                  RunFrames(1);
                }
                // The back key has no release: "key back down" does the same as "key back", and
                // "key back up" queues nothing and runs no frame.
                if (release && !key.Back) {
                  input.QueueKey(key.Code, false);
                  RunFrames(1);
                }
                return std::string();
              }});

  // A virtual game controller, plugged in by its first use: a button, the left stick's x, or
  // the pad unplugged and plugged in again.
  AddCommand("pad", {[](const Line& l) {
                       float x;
                       bool press, release;
                       if (l.Words.size() == 3 && l.Words[1] == "stick" && ParseFloat(l.Words[2], x) && x >= -1.0f &&
                           x <= 1.0f)
                         return std::string();
                       if (l.Words.size() == 2 && (l.Words[1] == "plug" || l.Words[1] == "unplug"))
                         return std::string();
                       if (l.Words.size() >= 2 && FindPad(l.Words[1]) && ParsePhase(l, 2, press, release))
                         return std::string();
                       return std::string(
                           "usage: pad a|b|start|dpad_left|dpad_right|dpad_up|dpad_down [down|up], pad stick X "
                           "(-1 .. 1), pad plug|unplug");
                     },
                     [this](const Line& l) {
                       SdlGamepads* pads = _app.Gamepads();
                       if (!pads) return std::string("no gamepad support (SDL's game controllers did not start)");
                       // Handled before the automatic plugging below, which would otherwise plug
                       // in a pad just to pull it out.
                       if (l.Words[1] == "unplug") {
                         pads->UnplugVirtual();
                         RunFrames(1);
                         return std::string();
                       }
                       if (!pads->VirtualPlugged() && !pads->PlugVirtual())
                         return std::string("no virtual gamepad could be plugged in");
                       if (l.Words[1] == "plug") {
                         RunFrames(1);
                       } else if (l.Words[1] == "stick") {
                         float x = 0;
                         ParseFloat(l.Words[2], x);
                         // Nothing here centres the stick afterwards; a script does that with "pad
                         // stick 0".
                         pads->SetVirtualStick({x, 0.0f});
                         RunFrames(1);
                       } else {
                         const PadButton button = FindPad(l.Words[1])->Button;
                         bool press, release;
                         ParsePhase(l, 2, press, release);
                         if (press) {
                           pads->SetVirtualButton(button, true);
                           RunFrames(1);
                         }
                         if (release) {
                           pads->SetVirtualButton(button, false);
                           RunFrames(1);
                         }
                       }
                       return std::string();
                     }});

  AddPointerCommand("pointer", PointerSource::Mouse);

  AddCommand("kv", {[](const Line& l) {
                      if (l.Words.size() == 3 && l.Words[1] == "get") return std::string();
                      if (l.Words.size() >= 4 && l.Words[1] == "set") {
                        const std::string& type = l.Words[3];
                        // A text may be several words or none, and with none the stored value is
                        // the empty text. An int or a float takes exactly one word.
                        if (type == "text") return std::string();
                        std::int32_t i;
                        float f;
                        if (type == "int" && l.Words.size() == 5 && ParseInt(l.Words[4], i)) return std::string();
                        if (type == "float" && l.Words.size() == 5 && ParseFloat(l.Words[4], f)) return std::string();
                      }
                      return std::string("usage: kv set KEY int|text|float VALUE, or kv get KEY");
                    },
                    [this](const Line& l) {
                      IKeyValueStore& store = _app.Store();
                      const std::string& key = l.Words[2];
                      if (l.Words[1] == "set") {
                        const std::string& type = l.Words[3];
                        bool ok = true;
                        if (type == "int") {
                          std::int32_t v = 0;
                          ParseInt(l.Words[4], v);
                          ok = store.SetInt(key, v);
                        } else if (type == "float") {
                          float v = 0;
                          ParseFloat(l.Words[4], v);
                          ok = store.SetFloat(key, v);
                        } else {
                          ok = store.SetString(key, Rest(l, 4));
                        }
                        return ok ? std::string() : fmt::format("the store did not take '{}'", key);
                      }
                      nlohmann::json j;
                      j["key"] = key;
                      // A key that is not in the store keeps these nulls and the command still
                      // succeeds, so a reader can tell a missing key from one that holds 0 or an
                      // empty text.
                      j["type"] = nullptr;
                      j["value"] = nullptr;
                      // The entries are searched instead of asking a typed getter, because the
                      // entry also tells which type the value was stored with.
                      for (const KeyValueEntry& e : store.Entries()) {
                        if (e.Key != key) continue;
                        switch (e.Type) {
                          case KeyValueEntry::ValueType::Int:
                            j["type"] = "int";
                            j["value"] = e.IntValue;
                            break;
                          case KeyValueEntry::ValueType::Text:
                            j["type"] = "text";
                            j["value"] = e.TextValue;
                            break;
                          case KeyValueEntry::ValueType::Float:
                            j["type"] = "float";
                            j["value"] = e.FloatValue;
                            break;
                        }
                      }
                      _out << j.dump() << '\n';
                      return std::string();
                    }});

  AddCommand("clock", {[](const Line& l) {
                         float s;
                         // The limit is 100 * 366 * 86400 = 3162240000 seconds, about 3.16e18
                         // nanoseconds, while a signed 64-bit count ends near 9.22e18. A negative
                         // number moves the clock back.
                         if (l.Words.size() != 3 || l.Words[1] != "advance" || !ParseFloat(l.Words[2], s) ||
                             std::fabs(s) > MaxClockAdvanceSeconds)
                           return std::string("usage: clock advance SECONDS (at most 100 years either way)");
                         return std::string();
                       },
                       [this](const Line& l) {
                         float s = 0;
                         ParseFloat(l.Words[2], s);
                         // No frame runs here, so the game first acts on the new time in a frame
                         // run by a later command.
                         _app.GetEngine().DeviceClock().Advance(std::chrono::duration<double>(s));
                         return std::string();
                       }});

  AddCommand("dump", {[](const Line& l) {
                        if (l.Words.size() != 2) return std::string("usage: dump ui|scene|kv");
                        const std::string& what = l.Words[1];
                        if (what == "ui" || what == "scene" || what == "kv") return std::string();
                        return std::string("usage: dump ui|scene|kv");
                      },
                      [this](const Line& l) {
                        const std::string& what = l.Words[1];
                        if (what == "ui") _out << DumpUi() << '\n';
                        if (what == "scene") _out << DumpScene() << '\n';
                        if (what == "kv") _out << DumpKv() << '\n';
                        return std::string();
                      }});

  AddCommand("screenshot", {[](const Line& l) {
                              // The size test comes first, so size() - 4 cannot wrap and at least
                              // one character stands before the ending. ".PNG" is refused, and so
                              // is a name with spaces, which arrives as several words.
                              if (l.Words.size() != 2 || l.Words[1].size() < 5 ||
                                  l.Words[1].compare(l.Words[1].size() - 4, 4, ".png") != 0)
                                return std::string("usage: screenshot FILE.png");
                              return std::string();
                            },
                            [this](const Line& l) { return Screenshot(l.Words[1]); }});

  // The application losing and regaining the foreground (a phone call, the home button).
  AddCommand("app", {[](const Line& l) {
                       if (l.Words.size() != 2 || (l.Words[1] != "pause" && l.Words[1] != "resume"))
                         return std::string("usage: app pause|resume");
                       return std::string();
                     },
                     [this](const Line& l) {
                       // Engine and audio are paused by separate calls, so both are needed; the
                       // frame after them lets the game react.
                       _app.GetEngine().SetApplicationPaused(l.Words[1] == "pause");
                       _app.Audio().SetPaused(l.Words[1] == "pause");
                       RunFrames(1);
                       return std::string();
                     }});

  AddCommand("quit", {[](const Line& l) { return ExpectCount(l, 0, 0, "quit"); },
                      [this](const Line&) {
                        // Ends only the script: Run sees the flag before its next line, and the
                        // engine is not asked to quit.
                        _quit = true;
                        return std::string();
                      }});
}

// Takes the first live, active object of this name with an active scroll view above it, and
// scrolls the nearest such view. True means a scroll was made, not that the widget can now be
// seen, which is why "tap" looks again.
bool ScriptRunner::ScrollIntoView(const std::string& name) {
  for (const auto& o : _app.GetEngine().Objects()) {
    if (o->Name != name || o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
    for (GameObject* up = o->Parent(); up; up = up->Parent()) {
      auto* scroll = up->GetComponent<UiScrollView>();
      if (!scroll || !scroll->IsActiveAndEnabled()) continue;
      scroll->ScrollTo(*o);
      // The frame may create or destroy objects, so the function has to return right after it
      // instead of going on with the loop over Objects().
      RunFrames(1);
      return true;
    }
  }
  return false;
}

// Serves touch and mouse with the same words. Unlike "tap", a line sends one phase at given
// coordinates, so a drag is a down, some moves and an up, with a frame after each.
void ScriptRunner::AddPointerCommand(const std::string& name, PointerSource source) {
  const std::string usage = "usage: " + name + " down|move|up X Y";
  // The usage text is captured by value because the stored command outlives this call.
  AddCommand(name, {[usage](const Line& l) {
                      float x, y;
                      if (l.Words.size() != 4 || (l.Words[1] != "down" && l.Words[1] != "move" && l.Words[1] != "up") ||
                          !ParseFloat(l.Words[2], x) || !ParseFloat(l.Words[3], y))
                        return usage;
                      return std::string();
                    },
                    [this, source](const Line& l) {
                      float x = 0, y = 0;
                      ParseFloat(l.Words[2], x);
                      ParseFloat(l.Words[3], y);
                      const PointerPhase phase = l.Words[1] == "down"   ? PointerPhase::Down
                                                 : l.Words[1] == "move" ? PointerPhase::Move
                                                                        : PointerPhase::Up;
                      _app.GetInput().QueuePointer(phase, {x, y}, source);
                      RunFrames(1);
                      return std::string();
                    }});
}

// Draws the present state without running a frame, so a picture does not move the game on.
std::string ScriptRunner::Screenshot(const std::string& file) {
  // Made for the first screenshot and kept for later ones. If it could not be made, the next
  // screenshot tries again.
  if (!_offscreen) {
    _offscreen = SdlRenderer::CreateOffscreen(_app.GetScreen(), _app.Data());
    if (!_offscreen) return "no offscreen renderer could be made";
  }
  _app.Draw(*_offscreen);
  std::string error;
  if (!_offscreen->SavePng(file, &error)) return error.empty() ? "the PNG could not be written" : error;
  return {};
}

// Writes one line of JSON with the widgets in the order VisibleWidgets gives them. Rectangles are
// rounded to whole units, so an X of 20.6 is written as 21.
std::string ScriptRunner::DumpUi() const {
  nlohmann::json widgets = nlohmann::json::array();
  for (const UiWidgetInfo& w : _app.Ui().VisibleWidgets()) {
    widgets.push_back(
        {{"name", w.Name},
         {"kind", w.Kind},
         {"text", w.Text},
         {"rect", {std::lround(w.Rect.X), std::lround(w.Rect.Y), std::lround(w.Rect.W), std::lround(w.Rect.H)}},
         {"enabled", w.Enabled}});
    // Written only for a focused widget, so a reader must take a missing "focused" as false.
    if (w.Focused) widgets.back()["focused"] = true;
  }
  return nlohmann::json{{"ui", widgets}}.dump();
}

// Inactive objects are listed too, marked by "active", while destroyed ones still in the list are
// left out. Positions and scales are rounded to three decimals: 1.23449 becomes 1.234.
std::string ScriptRunner::DumpScene() {
  Engine& engine = _app.GetEngine();
  nlohmann::json objects = nlohmann::json::array();
  for (const auto& o : engine.Objects()) {
    if (o->IsDestroyed()) continue;
    const Vec2 p = o->Position();
    const Vec2 s = o->LossyScale();
    objects.push_back({{"name", o->Name},
                       {"tag", o->Tag},
                       {"active", o->ActiveInHierarchy()},
                       {"x", std::round(p.x * 1000.0f) / 1000.0f},
                       {"y", std::round(p.y * 1000.0f) / 1000.0f},
                       {"sx", std::round(s.x * 1000.0f) / 1000.0f},
                       {"sy", std::round(s.y * 1000.0f) / 1000.0f}});
  }
  // nlohmann::json sorts an object's keys by default, so "objects" is printed before "scene"
  // whatever the order here.
  return nlohmann::json{{"scene", engine.CurrentScene().Name()}, {"objects", objects}}.dump();
}

// Gives each entry the same key, type and value that "kv get" prints for one key, so a new value
// type needs a case in both switches.
std::string ScriptRunner::DumpKv() {
  nlohmann::json entries = nlohmann::json::array();
  for (const KeyValueEntry& e : _app.Store().Entries()) {
    nlohmann::json j{{"key", e.Key}};
    switch (e.Type) {
      case KeyValueEntry::ValueType::Int:
        j["type"] = "int";
        j["value"] = e.IntValue;
        break;
      case KeyValueEntry::ValueType::Text:
        j["type"] = "text";
        j["value"] = e.TextValue;
        break;
      case KeyValueEntry::ValueType::Float:
        j["type"] = "float";
        j["value"] = e.FloatValue;
        break;
    }
    entries.push_back(std::move(j));
  }
  return nlohmann::json{{"kv", entries}}.dump();
}

}  // namespace bw
