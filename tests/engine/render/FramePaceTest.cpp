// The window's pace: the display's rate while things move or the player acts, a calmer rate
// while only an ambient loop moves, a slow one once the screen is still.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/FramePace.h"

namespace bw {
namespace {

using Mode = FramePace::Mode;

struct Frame {
  bool Drawn = false;
  bool Ambient = false;
};

// `count` frames of one kind.
void Feed(FramePace& pace, long count, Frame f) {
  for (long i = 0; i < count; ++i) pace.AfterFrame(f.Drawn, f.Ambient);
}

constexpr Frame Change{true, false}, Glow{true, true}, Same{false, false};
constexpr long Full = FramePace::FullFramesAfterChange, Hold = FramePace::AmbientHoldFrames;

TEST(FramePaceTest, GoesFromFullToAmbientToStillAsLessMoves) {
  struct Case {
    std::string Name;
    std::vector<std::pair<long, Frame>> Frames;
    Mode Expected;
  };
  const std::vector<Case> cases = {
      {"nothing moved since the start", {{Full, Same}}, Mode::Still},
      {"a change, then not long enough still", {{1, Change}, {Full - 1, Same}}, Mode::Full},
      {"a change, then half a second still", {{1, Change}, {Full, Same}}, Mode::Still},
      {"only the glow moves after a change", {{1, Change}, {Full, Glow}}, Mode::Ambient},
      {"the glow swelling from a still screen", {{Full, Same}, {1, Glow}}, Mode::Ambient},
      {"the glow turning back between two steps", {{Full, Same}, {1, Glow}, {Hold, Same}}, Mode::Ambient},
      {"the glow resting", {{Full, Same}, {1, Glow}, {Hold + 1, Same}}, Mode::Still},
      {"something else moves while the glow does", {{Full, Glow}, {1, Change}, {5, Glow}}, Mode::Full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FramePace pace;
    for (const auto& [count, frame] : c.Frames) Feed(pace, count, frame);
    EXPECT_EQ(pace.Current(), c.Expected);
    EXPECT_EQ(pace.WaitsForInput(), c.Expected != Mode::Full);
  }
}

TEST(FramePaceTest, InputBringsTheFullRateBack) {
  FramePace pace;
  Feed(pace, Full, Same);
  Feed(pace, 1, Glow);
  pace.Input();
  EXPECT_EQ(pace.Current(), Mode::Full);
  Feed(pace, Full - 1, Glow);
  EXPECT_EQ(pace.Current(), Mode::Full);
  Feed(pace, 1, Glow);
  EXPECT_EQ(pace.Current(), Mode::Ambient);
}

TEST(FramePaceTest, FramesLastTheModesTimeButNeverLessThanTheDisplaysFrame) {
  FramePace still, ambient, full;
  Feed(still, Full, Same);
  Feed(ambient, Full, Glow);
  Feed(full, 1, Change);
  EXPECT_DOUBLE_EQ(full.FrameSeconds(60), 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(ambient.FrameSeconds(60), FramePace::AmbientSeconds);
  EXPECT_DOUBLE_EQ(still.FrameSeconds(60), FramePace::StillSeconds);
  EXPECT_GT(FramePace::AmbientSeconds, 1.0 / 60.0);
  EXPECT_LT(FramePace::AmbientSeconds, FramePace::StillSeconds);
  // A display set to fewer frames than the calmer paces keeps its own.
  for (const FramePace* pace : {&still, &ambient, &full}) EXPECT_DOUBLE_EQ(pace->FrameSeconds(10), 0.1);
  EXPECT_DOUBLE_EQ(full.FrameSeconds(0), 1.0);  // no rate set: one a second, never a division by zero
}

}  // namespace
}  // namespace bw
