// The live-operations settings read from data/settings.json: good values are taken, a bad file
// or value leaves the defaults with one line, and the file is read no further than the settings'
// 1 MiB, as every other reader of settings.json does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/live/LiveSettings.h"

namespace bw {
namespace {

TEST(LiveSettings, GoodValuesAreTakenAndABadFileOrValueKeepsTheDefaults) {
  const auto dir = std::filesystem::temp_directory_path() / ("brickwork-livesettings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string good = R"({"RemoteConfigUrl": "https://cfg.example/doc", "RemoteConfigDeveloperMode": true,
                               "AnalyticsUrl": "https://stats.example/batch"})";
  struct Case {
    const char* Name;
    std::string Text;
    bool Taken;        // the three good values are read
    const char* Line;  // the one line logged, "" for none
  };
  const Case cases[] = {
      {"good", good, true, ""},
      {"just within 1 MiB", good + std::string(Resources::MaxSettingsBytes - good.size(), ' '), true, ""},
      {"past 1 MiB", good + std::string(Resources::MaxSettingsBytes - good.size() + 1, ' '), false,
       "larger than 1 MiB"},
      {"not JSON", R"({"RemoteConfigUrl": "https://cfg.example/doc")", false, "invalid JSON"},
      {"a number past a double", R"({"RemoteConfigUrl": "https://cfg.example/doc", "x": 1e999})", false,
       "too large for a double"},
      {"wrong types", R"({"RemoteConfigUrl": 7, "RemoteConfigDeveloperMode": "yes", "AnalyticsUrl": []})", false,
       "is not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(dir / "settings.json", std::ios::trunc) << c.Text;
    Log::ScopedCapture log;
    const LiveSettings s = LiveSettings::Read(Resources(dir));
    EXPECT_EQ(s.RemoteConfigUrl, c.Taken ? "https://cfg.example/doc" : "");
    EXPECT_EQ(s.RemoteConfigDeveloperMode, c.Taken);
    EXPECT_EQ(s.AnalyticsUrl, c.Taken ? "https://stats.example/batch" : "");
    if (*c.Line == '\0') {
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_TRUE(log.Contains(c.Line));
      for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("cfg.example"), std::string::npos) << line;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bw
