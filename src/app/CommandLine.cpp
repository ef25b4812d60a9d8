/*
 * Turns the process's arguments into a CommandLine, and that into the GameAppOptions a game is
 * made with. AddOptions declares the options once for both the parser and the help text, so an
 * option added there is accepted and listed together. ParseCommandLine gives an exit code when the
 * process is to end (0 after help or version, 2 after a bad argument) and nullopt when the run
 * goes on; ToGameAppOptions expects a CommandLine from that last case. Sizes pass through as text
 * first, because "WxH" becomes two numbers only after the parse.
 */
#include "app/CommandLine.h"

#include "game/app/CliChecks.h"
#include "game/app/GameApp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <string_view>

#ifndef BRICKWORK_VERSION
#define BRICKWORK_VERSION "0.0.0"
#endif

namespace bw {
namespace {
// The whole text must match: "1080x1920" gives 1080 and 1920, while "9x16" or a trailing space
// fails and leaves w and h untouched. At most five digits a side means std::stoi cannot overflow.
bool ParseSize(const std::string& text, int& w, int& h) {
  static const std::regex pattern(R"((\d{2,5})x(\d{2,5}))");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  // The pattern lets "00" through, so zero is refused here, when w and h are already written.
  return w > 0 && h > 0;
}

// The hand-aligned sections below start their texts at this same column; changing it means
// realigning them too.
constexpr std::size_t ItemColumn = 30;  // where an item's text starts

// The texts around the option list. The man page is made from this same help (packaging/),
// so every section here becomes a section there: keep "Heading:" lines and two-space items.
constexpr std::string_view Usage =
    "Usage: brickwork [OPTION]...\n"
    "       brickwork --headless [--script FILE] [OPTION]...\n"
    "       brickwork board (--level N | --level-file FILE) [--screen WxH] [--dpi N] [--ortho H]\n"
    "       brickwork sim (--level N | --level-file FILE) [--runs K] [--seed S] [--max-seconds T]\n";

constexpr std::string_view Description =
    "Brickwork is a portrait brick-breaker: steer the paddle, bounce the ball into boards of\n"
    "bricks, beat each level within its moves and collect up to three stars. It plays in a\n"
    "phone-shaped window, or headless for scripts and tests.\n";

constexpr std::string_view Controls =
    "Controls:\n"
    "  mouse                       the paddle follows the pointer, a click launches the ball\n"
    "  Left, Right, A, D           move the paddle\n"
    "  Space                       launch the ball\n"
    "  P                           pause or resume the level\n"
    "  Tab, arrow keys             move the focus over a screen's buttons\n"
    "  Enter                       press the focused button\n"
    "  Esc                         back: close the popup, pause the level, leave the map\n"
    "  F11                         full screen on or off\n"
    "  gamepad                     stick and d-pad move, A launches and presses, B is back,\n"
    "                              Start pauses\n";

constexpr std::string_view Files =
    "Files:\n"
    "  ~/.local/share/brickwork    the player's saved data and window settings\n"
    "                              ($XDG_DATA_HOME/brickwork when it is set)\n"
    "  /usr/share/games/brickwork  the game's data, found beside the installed executable\n";

constexpr std::string_view Environment =
    "Environment:\n"
    "  BRICKWORK_DATA              the folder of the game's data files (as --data-dir)\n"
    "  SDL_VIDEODRIVER             the window system to use (x11, wayland)\n";

// CLI11 keeps references to these variables and writes to them during parse, so they must outlive
// the app's use. Help and version are declared so that they are listed; ParseCommandLine answers
// them before the parser runs.
void AddOptions(CLI::App& app, CommandLine& out, std::string& screen, std::string& window, bool& help, bool& version) {
  // CLI11 comes with its own -h,--help and throws when a name is added twice, so this has to
  // precede the flag below.
  app.set_help_flag();  // our own help below, one line per option
  app.add_flag("-h,--help", help, "Print this help and exit");
  app.add_flag("--version", version, "Print the version and exit");
  app.add_flag("--headless", out.Headless, "Run without a window or audio device");
  app.add_option("--save-dir", out.SaveDir, "Folder of the player's saved data")->type_name("DIR");
  app.add_option("--data-dir", out.DataDir, "Folder of the game's data files")->type_name("DIR");
  app.add_option("--seed", out.Seed, "Seed of the random numbers")->type_name("N");
  app.add_option("--frame-dt", out.FrameDt, "Headless: seconds of game time per frame")
      ->check(FiniteRange(0.001, 1.0))
      ->type_name("DT");
  app.add_option("--seconds", out.Seconds, "Headless: seconds of game time to run")
      ->check(FiniteRange(0.0, 86400.0))
      ->type_name("S");
  app.add_option("--script", out.Script, "Run this script (one command per line); a window plays it in real time")
      ->type_name("FILE");
  app.add_option("--scene", out.Scene, "Start in this scene: Start, Map, Game or gallery")->type_name("NAME");
  app.add_flag("--first-frame-exit", out.FirstFrameExit, "Window: print the time from launch to the first frame, quit");
  app.add_flag("--offline", out.Offline, "Play as if the device had no internet connection");
  app.add_option("--screen", screen, "Device screen in pixels (default 1080x1920)")->type_name("WxH");
  app.add_option("--dpi", out.Dpi, "Device screen density (default 400)")->check(CLI::Range(72, 1000))->type_name("N");
  app.add_option("--window", window, "Window size in pixels (default: the last one, else 540x960)")->type_name("WxH");
  app.add_option("--ads", out.Ads, "House adverts: fill|nofill (loading), complete|close-early (videos)")
      ->check(CLI::IsMember({"fill", "nofill", "complete", "close-early"}))
      ->type_name("WORD");
  app.add_option("--remote-config", out.RemoteConfigUrl, "Fetch the remote configuration from this address")
      ->type_name("URL");
  app.add_option("--analytics-url", out.AnalyticsUrl, "Post analytics batches to this address")->type_name("URL");
  app.add_option("--storefront", out.Storefront, "The store's country, e.g. GB (default: from the locale)")
      ->check(CLI::Validator(
          [](std::string& code) {
            // The length is tested first so both characters exist, and the casts keep isupper
            // defined for bytes above 127. "GB" passes; "gb" and "GBR" do not. For CLI11 an empty
            // string means valid, and other text is the error shown.
            const bool valid = code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
                               std::isupper(static_cast<unsigned char>(code[1]));
            return valid ? std::string() : std::string("a storefront is two capital letters, e.g. GB");
          },
          ""))
      ->type_name("CC");
}

// Formats one help line. An option without a short name gets four spaces, the width of "-h, ", so
// the long names line up. Long names are joined with nothing between them, which suits options
// that have one each.
std::string OptionLine(const CLI::Option& option) {
  std::string names;
  for (const std::string& s : option.get_snames()) names += "-" + s + ", ";
  if (names.empty()) names = "    ";
  for (const std::string& l : option.get_lnames()) names += "--" + l;
  // The value's name without the checks CLI11 appends to it (":FLOAT in [0 - 1]").
  const std::string value = option.get_type_name().substr(0, option.get_type_name().find(':'));
  if (!value.empty()) names += " " + value;
  std::string line = "  " + names;
  // At least two spaces part the name from its text: "      --seed N" is 14 characters and is
  // padded to 30, but a 29-character name would push its text to column 31.
  line.resize(std::max<std::size_t>(line.size() + 2, ItemColumn), ' ');
  return line + option.get_description() + "\n";
}
}  // namespace

// Builds a parser only to read its options back; nothing is parsed, and the variables are there
// just to be bound.
std::string HelpText() {
  CLI::App app;
  CommandLine unused;
  std::string screen, window;
  bool help = false, version = false;
  AddOptions(app, unused, screen, window, help, version);
  std::string text = std::string(Usage) + "\n" + std::string(Description) + "\nOptions:\n";
  // CLI11 returns the options in the order they were added, so the order in AddOptions is the
  // order in the help.
  for (const CLI::Option* option : app.get_options()) text += OptionLine(*option);
  text += "\n" + std::string(Controls) + "\n" + std::string(Files) + "\n" + std::string(Environment);
  return text;
}

std::string VersionText() { return std::string("brickwork ") + BRICKWORK_VERSION + "\n"; }

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  // Help and version answer whatever else is on the line.
  for (int i = 1; i < argc; ++i) {
    // Looking before the parse lets --help work beside an unknown option or a bad value. The first
    // of the two found wins, and one standing where another option's value belongs counts as well.
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    }
  }
  CLI::App app{"Brickwork: bounce the ball, break the bricks."};
  // Stays as it is without --screen, so the size check below also runs on this default.
  std::string screen = "1080x1920";
  std::string window;
  bool help = false, version = false;
  AddOptions(app, out, screen, window, help, version);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "brickwork: %s\nTry 'brickwork --help' for the options.\n", e.what());
    return 2;
  }
  // The count tells an option left out, which is fine, from one given an empty value, such as a
  // quoted shell variable that is not set.
  if (app.count("--save-dir") > 0 && out.SaveDir.empty()) {
    std::fprintf(stderr, "brickwork: --save-dir needs a folder (got an empty path)\n");
    return 2;
  }
  if (!ParseSize(screen, out.ScreenWidth, out.ScreenHeight)) {
    std::fprintf(stderr, "brickwork: --screen takes WxH, for example 1080x1920 (got '%s')\n", screen.c_str());
    return 2;
  }
  if (!window.empty()) {
    if (!ParseSize(window, out.WindowWidth, out.WindowHeight)) {
      std::fprintf(stderr, "brickwork: --window takes WxH, for example 540x960 (got '%s')\n", window.c_str());
      return 2;
    }
    // Lets a size asked for be told from the fields' initial values.
    out.WindowSizeGiven = true;
  }
  return std::nullopt;
}

// DataDir, StartScene and Online are replaced only when the command line asks, keeping the
// defaults of GameAppOptions otherwise. Script, timing and window settings are not carried over;
// they stay in CommandLine.
GameAppOptions ToGameAppOptions(const CommandLine& options) {
  GameAppOptions o;
  o.SaveDir = options.SaveDir;
  if (!options.DataDir.empty()) o.DataDir = options.DataDir;
  o.Seed = options.Seed;
  o.DeviceScreen = Screen{options.ScreenWidth, options.ScreenHeight, options.Dpi};
  if (!options.Scene.empty()) o.StartScene = options.Scene;
  if (options.Offline) o.Online = false;
  // Has to come before the loop: assigned after it, the fresh AdScript would wipe the words. With
  // --ads nofill in a window, nofill is applied on top of it.
  if (!options.Headless) o.Ads = AdScript{};  // the window: adverts load and videos pay, unless told
  for (const std::string& word : options.Ads) o.Ads.Apply(word);
  o.Storefront = options.Storefront;
  o.RemoteConfigUrl = options.RemoteConfigUrl;
  o.AnalyticsUrl = options.AnalyticsUrl;
  return o;
}

}  // namespace bw
