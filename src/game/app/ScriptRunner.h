#pragma once
// Runs a headless script: one command per line, '#' starts a comment. A script is a replay:
// the same script with the same seed plays the same game.
//
//   wait S                     run S seconds of frames
//   wait_for NAME [S]          run until the widget NAME is visible (fails after S, default 30)
//   tap NAME                   press and release the visible, enabled widget NAME (one scrolled
//                              out of its list is scrolled into view first)
//   touch down|move|up X Y     the pointer at screen pixel X, Y
//   key NAME [down|up]         a key (back, escape, left, right, up, down, a, d, space, enter,
//                              tab, p, f11); without a phase a press and a release
//   pad NAME [down|up]         a virtual gamepad's button (a, b, start, dpad_left, dpad_right,
//                              dpad_up, dpad_down); pad stick X (-1 .. 1); pad plug|unplug
//   pointer down|move|up X Y   the desktop mouse (a move with no button held is a hover)
//   kv set KEY int|text|float VALUE / kv get KEY
//   clock advance S            move the device clock forward S seconds
//   dump ui | dump scene | dump kv   one JSON object on one line of stdout
//   screenshot FILE.png        render the current frame offscreen
//   app pause|resume           the application loses or regains the foreground
//   quit
//
// Exit codes: 0 at the end or on quit; 1 when a command cannot be carried out (the message
// names the script line); 2 for a usage error (unknown command, bad arguments), found before
// anything runs.

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace bw {

class GameApp;
class SdlRenderer;

class ScriptRunner final {
 public:
  struct Result {
    int ExitCode = 0;
    std::string Message;  // why it stopped, for exit codes 1 and 2
  };
  struct Line {
    int Number = 0;                  // 1-based line in the script
    std::vector<std::string> Words;  // the command and its arguments
  };
  // A command: checks its arguments when the script is read (return an error text to refuse)
  // and runs later (return an error text when it cannot be carried out).
  struct Command {
    std::function<std::string(const Line&)> Check;
    std::function<std::string(const Line&)> Run;
  };

  ScriptRunner(GameApp& app, float frameDt, std::ostream& out);
  ~ScriptRunner();

  // Adds or replaces a command (later parts of the game add their own, e.g. the autoplay bot).
  void AddCommand(std::string name, Command command);
  // The command of that name, to extend it (null when there is none).
  const Command* FindCommand(std::string_view name) const;

  Result Run(std::string_view script, std::string_view scriptName);
  // Reads and checks every line as Run does first, and runs nothing: exit code 0, or 2 and the
  // usage error naming its line.
  Result Check(std::string_view script, std::string_view scriptName) const;

  // Runs frames for `seconds` of game time (at least one frame when seconds > 0).
  void RunFor(float seconds);
  void RunFrames(int frames);

 private:
  // The script's lines, each checked; a usage error stops it.
  Result Parse(std::string_view script, std::string_view scriptName, std::vector<Line>& lines) const;
  void AddBuiltInCommands();
  void AddPointerCommand(const std::string& name, PointerSource source);
  std::string Screenshot(const std::string& file);
  bool ScrollIntoView(const std::string& name);  // true when a list was scrolled to show it
  std::string DumpUi() const;
  std::string DumpScene();
  std::string DumpKv();

  GameApp& _app;
  float _frameDt;
  std::ostream& _out;
  std::map<std::string, Command, std::less<>> _commands;
  std::unique_ptr<SdlRenderer> _offscreen;
  bool _quit = false;
};

}  // namespace bw
