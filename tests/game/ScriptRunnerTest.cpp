// The headless runner: scripts drive the real game (the widget gallery here) and report
// through exit codes and JSON lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiToggle.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"

using namespace bw;

namespace {

// Scripts are run on a real app with its own temporary save folder, and the tests compare exit
// codes, messages, JSON output and the app's state afterwards. Session ties the folder, app,
// runner and output stream together, and successive scripts in one Session carry on from where the
// last one stopped. Exit code 2 means the script was refused as written, 1 that a command failed
// while running, and 0 that it went through.
class TempDir final {
 public:
  TempDir() {
    // The process id separates test processes running side by side and the counter separates
    // folders within one process, so the first two end in -0 and -1.
    _path = std::filesystem::temp_directory_path() /
            ("bw-script-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
    // Process ids are reused, so a folder left by an earlier run is cleared. It is not created
    // again here.
    std::filesystem::remove_all(_path);
  }
  ~TempDir() { std::filesystem::remove_all(_path); }
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
  static inline int s_counter = 0;
};

// One app and one runner over a fresh folder. The runner steps the game by 1/60 s, so "wait 0.5"
// is about 30 frames.
struct Session {
  explicit Session(std::string scene = "gallery", Screen screen = {}) {
    GameAppOptions o;
    o.SaveDir = dir.Path();
    o.StartScene = std::move(scene);
    o.DeviceScreen = screen;
    app = std::make_unique<GameApp>(std::move(o));
    runner = std::make_unique<ScriptRunner>(*app, 1.0f / 60.0f, out);
  }
  ScriptRunner::Result Run(std::string_view script) { return runner->Run(script, "test.script"); }
  // Parses everything written so far, one JSON value per line; a line that is not JSON throws and
  // fails the test. The stream's text is copied, so reading it does not use it up.
  std::vector<nlohmann::json> JsonLines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  nlohmann::json Widget(const std::string& name) {
    out.str("");
    EXPECT_EQ(Run("dump ui").ExitCode, 0);
    const auto lines = JsonLines();
    for (const auto& w : lines.at(0)["ui"])
      if (w["name"] == name) return w;
    return nullptr;
  }
  // Members are destroyed in reverse order: the runner before the app and stream it was given, and
  // the folder last, once the app no longer uses it.
  TempDir dir;
  std::ostringstream out;
  std::unique_ptr<GameApp> app;
  std::unique_ptr<ScriptRunner> runner;
};

struct UsageCase {
  const char* Script;
  int ExitCode;
  // Searched for as a substring, so a case can pin the line number and command without the full
  // text.
  const char* MessagePart;
};

class ScriptUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ScriptUsageTest, ReportsTheLine) {
  Session s;
  auto r = s.Run(GetParam().Script);
  EXPECT_EQ(r.ExitCode, GetParam().ExitCode) << r.Message;
  EXPECT_NE(r.Message.find(GetParam().MessagePart), std::string::npos) << r.Message;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, ScriptUsageTest,
    ::testing::Values(UsageCase{"wait 0.1\n# fine\njump 3\n", 2, "test.script:3: unknown command 'jump'"},
                      UsageCase{"wait soon\n", 2, "test.script:1: usage: wait"},
                      UsageCase{"kv set Gold int lots\n", 2, "test.script:1: usage: kv"},
                      UsageCase{"touch left 1 2\n", 2, "usage: touch"},
                      UsageCase{"screenshot shot.jpg\n", 2, "usage: screenshot"},
                      // Numbers that would wrap: a wait of 463 days ran no frame at all, a clock
                      // moved 1e30 s ended up in the past.
                      UsageCase{"wait 40000000\n", 2, "test.script:1: usage: wait SECONDS (0 to 86400)"},
                      UsageCase{"wait_for Anything 1e9\n", 2, "usage: wait_for NAME [SECONDS (0 to 86400)]"},
                      UsageCase{"clock advance 1e30\n", 2, "usage: clock advance SECONDS (at most 100 years"},
                      UsageCase{"clock advance -1e30\n", 2, "usage: clock advance"},
                      UsageCase{"wait 0.1\ntap NoSuchButton\nwait 1\n", 1,
                                "test.script:2: tap: no visible widget named 'NoSuchButton'"},
                      UsageCase{"tap GalleryLocked\n", 1, "'GalleryLocked' is disabled"},
                      UsageCase{"wait_for NoSuchThing 0.5\n", 1, "did not become visible within 0.5 s"}));

TEST(Runner, UsageErrorsRunNothing) {
  Session s;
  auto r = s.Run("kv set Gold int 5\nbogus\n");
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_FALSE(s.app->Store().HasKey("Gold"));
}

TEST(Runner, KvAndClockCommands) {
  Session s;
  const auto before = s.app->GetEngine().DeviceClock().Now();
  auto r = s.Run(
      "kv set Gold int 250\nkv set Name text Ada Lovelace\nkv set Camera float 5.5\n"
      "kv get Gold\nkv get Name\nkv get Missing\nclock advance 86400\ndump kv\nquit\nkv set Late int 1\n");
  ASSERT_EQ(r.ExitCode, 0) << r.Message;
  auto lines = s.JsonLines();
  // Three kv get and one dump print a line each; kv set and clock advance print nothing.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (nlohmann::json{{"key", "Gold"}, {"type", "int"}, {"value", 250}}));
  EXPECT_EQ(lines[1]["value"], "Ada Lovelace");
  // A missing key is an answer with a null type, not a failure, so the script still exits with 0.
  EXPECT_TRUE(lines[2]["type"].is_null());
  // Counts just the keys set here, as the game may have stored others of its own.
  int set = 0;
  for (const auto& entry : lines[3]["kv"])
    set += entry["key"] == "Gold" || entry["key"] == "Name" || entry["key"] == "Camera";
  EXPECT_EQ(set, 3);
  EXPECT_FALSE(s.app->Store().HasKey("Late"));  // after quit
  const auto advanced = std::chrono::duration_cast<std::chrono::hours>(s.app->GetEngine().DeviceClock().Now() - before);
  // The cast drops part hours. The advance of 86400 s is exactly 24 h and the time that passes
  // meanwhile can only add to it.
  EXPECT_GE(advanced.count(), 24);
}

TEST(Runner, TapChangesTheToggle) {
  Session s;
  // Waiting first makes sure the toggle is there before its pointer is taken; both scripts run in
  // the same app, so the pointer serves for the second one too.
  ASSERT_EQ(s.Run("wait_for GalleryToggle\n").ExitCode, 0);
  auto* toggle = s.app->GetEngine().Find("GalleryToggle")->GetComponent<UiToggle>();
  ASSERT_NE(toggle, nullptr);
  const bool was = toggle->IsOn.Value();
  ASSERT_EQ(s.Run("tap GalleryToggle\n").ExitCode, 0);
  EXPECT_NE(toggle->IsOn.Value(), was);
}

TEST(Runner, DragScrollsTheListWithInertia) {
  Session s;
  ASSERT_EQ(s.Run("wait 0.2\n").ExitCode, 0);
  auto list = s.Widget("GalleryList");
  ASSERT_FALSE(list.is_null());
  // rect is left, top, width, height. The finger starts midway across and three quarters down,
  // which leaves room to move up: [100, 200, 800, 1200] gives x 500, y 1100.
  const int x = list["rect"][0].get<int>() + list["rect"][2].get<int>() / 2;
  const int y = list["rect"][1].get<int>() + list["rect"][3].get<int>() * 3 / 4;
  const int rowTop = s.Widget("Row1")["rect"][1];
  std::ostringstream drag;
  drag << "touch down " << x << " " << y << "\n";
  // Six steps of 60 px end at y - 360, where the finger is also lifted.
  for (int i = 1; i <= 6; ++i) drag << "touch move " << x << " " << y - i * 60 << "\n";
  drag << "touch up " << x << " " << y - 360 << "\n";
  ASSERT_EQ(s.Run(drag.str()).ExitCode, 0);
  auto afterRelease = s.Widget("Row1");
  // A row scrolled out of the dump has no rect, so it is given a place far above: a start of 300
  // becomes -99700 and passes as moved up.
  const int releasedTop = afterRelease.is_null() ? rowTop - 100000 : afterRelease["rect"][1].get<int>();
  EXPECT_LT(releasedTop, rowTop - 200);  // followed the finger up
  ASSERT_EQ(s.Run("wait 0.5\n").ExitCode, 0);
  auto later = s.Widget("Row1");
  const int laterTop = later.is_null() ? releasedTop - 100000 : later["rect"][1].get<int>();
  EXPECT_LT(laterTop, releasedTop - 20);  // kept gliding after the finger left
}

TEST(Runner, BackKeyReachesTheTopPopupFirst) {
  Session s;
  int sceneBackPresses = 0;
  // Subscribed before the popup opens and standing for the scene's own handler. Returning true
  // marks the press as handled.
  auto sub = s.app->GetInput().SubscribeBack([&] {
    ++sceneBackPresses;
    return true;
  });
  ASSERT_EQ(s.Run("tap GalleryPopupOpen\nwait_for GalleryPopupClose 2\nkey back\nwait 1\n").ExitCode, 0);
  EXPECT_FALSE(s.app->Ui().FindVisible("GalleryPopupClose").has_value());
  EXPECT_EQ(sceneBackPresses, 0);
  // With the popup gone, the same key now gets through to the scene.
  ASSERT_EQ(s.Run("key back\n").ExitCode, 0);
  EXPECT_EQ(sceneBackPresses, 1);
}

TEST(Runner, PausedApplicationResumes) {
  Session s;
  ASSERT_EQ(s.Run("wait 0.1\napp pause\nwait 0.5\napp resume\nwait 0.1\n").ExitCode, 0);
  EXPECT_FALSE(s.app->GetEngine().ApplicationPaused());
  // The waits add up to 0.1 + 0.5 + 0.1 = 0.7 s, so the clock has to count the paused half second
  // too; 0.69 leaves room for rounding.
  EXPECT_GT(s.app->GetEngine().Time().Time, 0.69);
}

}  // namespace
