// Every sound the game ships: its shape and level, clean ends, the committed file being what
// the recipe makes, and enough headroom when many play at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/audio/SoundCatalog.h"
#include "engine/audio/Synth.h"

using namespace bw;

namespace bw {
void PrintTo(const SoundCatalog::Entry& entry, std::ostream* os) { *os << entry.Name; }
}  // namespace bw

namespace {

// Rendering the music takes a moment: each sound is rendered once for the whole suite.
const SoundBuffer& Rendered(std::string_view name) {
  static std::map<std::string, SoundBuffer, std::less<>> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    const SoundCatalog::Entry* entry = SoundCatalog::Find(name);
    EXPECT_NE(entry, nullptr) << name;
    it = cache.emplace(std::string(name), entry ? SoundCatalog::Render(*entry) : SoundBuffer{}).first;
  }
  return it->second;
}

double PeakBetween(const SoundBuffer& b, std::size_t first, std::size_t last) {
  double peak = 0.0;
  for (std::size_t i = first; i < last && i < b.Samples.size(); ++i)
    peak = std::max(peak, static_cast<double>(std::fabs(b.Samples[i])));
  return peak;
}

double AmplitudeAt(const SoundBuffer& b, double hz, std::size_t count) {
  const double w = 2.0 * M_PI * hz / b.SampleRate;
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < count && i < b.Samples.size(); ++i) {
    const double s0 = b.Samples[i] + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::hypot(s1 - s2 * std::cos(w), s2 * std::sin(w));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string NameOf(const testing::TestParamInfo<SoundCatalog::Entry>& info) { return std::string(info.param.Name); }

class EverySound : public testing::TestWithParam<SoundCatalog::Entry> {};

}  // namespace

TEST_P(EverySound, HasItsRateLengthAndLevel) {
  const SoundCatalog::Entry& entry = GetParam();
  const SoundBuffer& b = Rendered(entry.Name);
  if (entry.Loops) {
    EXPECT_EQ(b.SampleRate, 44100);  // the device's rate: played without resampling
    EXPECT_GE(b.Seconds(), 20.0);
    EXPECT_LE(b.Seconds(), 40.0);
  } else {
    EXPECT_EQ(b.SampleRate, 44100);
    EXPECT_GE(b.Seconds(), 0.02);
    EXPECT_LE(b.Seconds(), 2.0) << "effects are short";
  }
  EXPECT_LE(entry.PeakDb, -3.0) << "headroom for mixing";
  EXPECT_NEAR(Synth::GainToDb(Synth::Peak(b)), entry.PeakDb, 0.05);
  EXPECT_GT(Synth::GainToDb(Synth::Rms(b)), -30.0) << "not a near-silent file";
}

TEST_P(EverySound, StartsAndEndsWithoutAClick) {
  const SoundCatalog::Entry& entry = GetParam();
  const SoundBuffer& b = Rendered(entry.Name);
  ASSERT_GT(b.Samples.size(), 1000u);
  const std::size_t n = b.Samples.size();
  if (entry.Loops) {
    // A seamless loop: the step from the last sample back to the first is like any other step.
    double maxStep = 0.0, maxBend = 0.0;
    for (std::size_t i = 2; i < n; ++i) {
      maxStep = std::max(maxStep, static_cast<double>(std::fabs(b.Samples[i] - b.Samples[i - 1])));
      maxBend =
          std::max(maxBend, static_cast<double>(std::fabs(b.Samples[i] - 2 * b.Samples[i - 1] + b.Samples[i - 2])));
    }
    EXPECT_LE(std::fabs(b.Samples[0] - b.Samples[n - 1]), maxStep);
    EXPECT_LE(std::fabs(b.Samples[0] - 2 * b.Samples[n - 1] + b.Samples[n - 2]), maxBend);
    EXPECT_LE(std::fabs(b.Samples[1] - 2 * b.Samples[0] + b.Samples[n - 1]), maxBend);
    return;
  }
  const double peak = Synth::Peak(b);
  EXPECT_EQ(b.Samples.front(), 0.0f);
  EXPECT_EQ(b.Samples.back(), 0.0f);
  EXPECT_LT(PeakBetween(b, 0, b.IndexAt(0.0003)), 0.5 * peak) << "rises over the first milliseconds";
  // It has rung out by itself before the last 10 ms (the fade-out is only a safety net).
  EXPECT_LT(Synth::GainToDb(PeakBetween(b, n - b.IndexAt(0.01), n)), -40.0);
}

TEST_P(EverySound, CommittedFileIsWhatTheRecipeMakes) {
  const SoundCatalog::Entry& entry = GetParam();
  const std::string path =
      (std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / SoundCatalog::RelativePath(entry.Name)).string();
  const std::string committed = ReadFile(path);
  ASSERT_FALSE(committed.empty()) << path << " is missing: run brickwork_synth";
  EXPECT_TRUE(committed == Synth::EncodeWav(Rendered(entry.Name))) << path << " is stale: run brickwork_synth";
}

INSTANTIATE_TEST_SUITE_P(SoundCatalog, EverySound,
                         testing::ValuesIn(SoundCatalog::All().begin(), SoundCatalog::All().end()), NameOf);

TEST(SoundCatalog, HasEverySoundTheGamePlays) {
  const char* effects[] = {"paddle", "brick_hit", "metal_hit", "break",  "bomb",   "laser", "bonus",
                           "star1",  "star2",     "star3",     "coins",  "click",  "win",   "lose",
                           "buy",    "buy_boost", "toast",     "reward", "rocket", "spawn"};
  for (const char* name : effects) EXPECT_TRUE(SoundCatalog::IsEffect(name)) << name;
  EXPECT_FALSE(SoundCatalog::IsEffect(SoundCatalog::MusicName));
  ASSERT_NE(SoundCatalog::Find(SoundCatalog::MusicName), nullptr);
  EXPECT_TRUE(SoundCatalog::Find(SoundCatalog::MusicName)->Loops);
  EXPECT_EQ(SoundCatalog::Find("Paddle"), nullptr) << "names are exact";
  EXPECT_EQ(SoundCatalog::RelativePath("bomb"), "sounds/bomb.wav");

  std::map<std::string_view, int> seen;
  for (const SoundCatalog::Entry& e : SoundCatalog::All()) EXPECT_EQ(++seen[e.Name], 1) << e.Name;
}

TEST(SoundCatalog, TheThreeStarsRiseInPitch) {
  const double notes[] = {84, 88, 91};  // C6, E6, G6
  const char* stars[] = {"star1", "star2", "star3"};
  for (int s = 0; s < 3; ++s) {
    const SoundBuffer& b = Rendered(stars[s]);
    for (int other = 0; other < 3; ++other) {
      if (other == s) continue;
      EXPECT_GT(AmplitudeAt(b, Synth::NoteHz(notes[s]), 8820), 5.0 * AmplitudeAt(b, Synth::NoteHz(notes[other]), 8820))
          << stars[s] << " is on its own note";
    }
  }
}

// The worst realistic moments: many different effects starting in the same instant (each can
// only start once per SdlAudio::SameEffectGapMs) over the music, at the levels SdlAudio mixes
// them: a busy rally, boosters going off together, a purchase in the store. Each must stay
// below full scale wherever the music is.
TEST(SoundMixing, ABusyMomentOverTheMusicDoesNotClip) {
  const std::vector<std::vector<const char*>> bursts = {
      {"bomb", "break", "brick_hit", "metal_hit", "coins", "laser", "paddle", "bonus"},
      {"rocket", "bomb", "spawn", "laser", "break", "brick_hit", "coins", "bonus"},
      {"buy", "buy_boost", "coins", "reward", "toast", "click"},
  };
  const SoundBuffer& music = Rendered(SoundCatalog::MusicName);
  const int musicStep = 44100 / music.SampleRate;
  for (const auto& burst : bursts) {
    SCOPED_TRACE(burst.front());
    for (double musicAt : {0.0, 3.0, 7.5, 12.0, 18.75}) {
      SCOPED_TRACE(musicAt);
      SoundBuffer mix = Synth::Silence(44100, 1.0);
      for (std::size_t i = 0; i < mix.Samples.size(); ++i)
        mix.Samples[i] =
            SdlAudio::MusicLevel * music.Samples[(music.IndexAt(musicAt) + i / musicStep) % music.Samples.size()];
      for (const char* name : burst) Synth::Mix(mix, Rendered(name), 0.0, SdlAudio::EffectsLevel);
      EXPECT_LT(Synth::Peak(mix), 1.0);
    }
  }
}
