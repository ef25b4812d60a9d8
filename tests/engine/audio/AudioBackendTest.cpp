// The audio backends: SilentAudio (headless) and SdlAudio on SDL's "dummy" driver, which opens
// a real mixing device without sound hardware, plus the fall-back when no device opens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/DeferredAudio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/audio/SoundCatalog.h"
#include "platform/StoreTestFolder.h"

using namespace bw;

namespace {

// Sets SDL_AUDIODRIVER for one test and restores it afterwards.
class ScopedAudioDriver final {
 public:
  explicit ScopedAudioDriver(const char* driver) {
    // The value is copied into a std::string because the pointer from getenv may stop being valid
    // once setenv changes the variable. When the variable was not set, _old stays empty; when it
    // was set to an empty string, _old holds that empty string, so the two cases stay apart.
    if (const char* old = std::getenv(Name)) _old = old;
    ::setenv(Name, driver, 1);
  }
  // Unsets the variable when there was none before, since setting it to "" would leave the process
  // in a state it did not start in.
  ~ScopedAudioDriver() { _old ? ::setenv(Name, _old->c_str(), 1) : ::unsetenv(Name); }
  // A copy would restore the variable a second time, at the end of its own lifetime, so copying is
  // ruled out.
  ScopedAudioDriver(const ScopedAudioDriver&) = delete;
  ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

 private:
  static constexpr const char* Name = "SDL_AUDIODRIVER";
  std::optional<std::string> _old;
};

Resources GameData() { return Resources(BRICKWORK_SOURCE_DATA_DIR); }

// Long effects, so they are still sounding when the test looks (the dummy device plays in real time).
constexpr const char* LongEffects[] = {"win", "lose", "star1", "star3"};

class SdlAudioOnDummyDevice : public testing::Test {
 protected:
  // The driver member is constructed before SetUp runs, so SDL_AUDIODRIVER already says "dummy"
  // when Create opens the device. A failed ASSERT here keeps the test body from running, so the
  // tests can use sdl without a null check.
  void SetUp() override {
    audio = SdlAudio::Create(GameData());
    sdl = dynamic_cast<SdlAudio*>(audio.get());
    ASSERT_NE(sdl, nullptr) << "the dummy driver always opens";
  }

  // Declared ahead of audio because members are destroyed in reverse order: the device closes
  // first and the variable is restored after it.
  ScopedAudioDriver driver{"dummy"};
  std::unique_ptr<IAudio> audio;
  SdlAudio* sdl = nullptr;  // the same object as audio
};

}  // namespace

TEST(SilentAudio, RecordsWhatWouldBeHeardHonouringMutesAndPause) {
  SilentAudio audio;
  audio.PlayEffect("paddle");
  audio.SetEffectsMuted(true);
  // Dropped, not queued: lifting the mute below does not bring it back. The same holds for "bomb"
  // during the pause, so four requests leave two names in the list.
  audio.PlayEffect("brick_hit");
  EXPECT_TRUE(audio.EffectsMuted());
  audio.SetEffectsMuted(false);
  audio.SetPaused(true);
  audio.PlayEffect("bomb");
  audio.SetPaused(false);
  audio.PlayEffect("coins", 0.5f);
  EXPECT_EQ(audio.PlayedEffects(), (std::vector<std::string>{"paddle", "coins"}));

  audio.SetMusicMuted(true);
  // Music differs from effects here: a request made while muted is kept as the current track, and
  // becomes audible when the mute lifts without being asked for again.
  audio.PlayMusic("music");
  EXPECT_EQ(audio.CurrentMusic(), "music") << "remembered while muted";
  EXPECT_FALSE(audio.MusicAudible());
  audio.SetMusicMuted(false);
  EXPECT_TRUE(audio.MusicAudible());
  audio.SetPaused(true);
  EXPECT_FALSE(audio.MusicAudible());
  audio.SetPaused(false);
  // Stopping forgets the track, whereas mute and pause only hide it, so CurrentMusic goes back to
  // the empty string.
  audio.StopMusic();
  EXPECT_EQ(audio.CurrentMusic(), "");
  EXPECT_FALSE(audio.MusicAudible());
}

TEST(SilentAudio, UnknownNamesPlayNothingAndAreLoggedOncePerName) {
  Log::ScopedCapture capture;
  SilentAudio audio;
  for (int i = 0; i < 3; ++i) {
    audio.PlayEffect("brik_hit");
    audio.PlayEffect("music");  // the music is not an effect
    audio.PlayMusic("paddle");  // nor an effect the music
  }
  EXPECT_TRUE(audio.PlayedEffects().empty());
  EXPECT_EQ(audio.CurrentMusic(), "");
  // Nine bad requests, three per pass, give three lines: the repeats in passes two and three are
  // not logged again.
  ASSERT_EQ(capture.Lines().size(), 3u);
  EXPECT_TRUE(capture.Contains("unknown effect 'brik_hit'"));
  EXPECT_TRUE(capture.Contains("unknown effect 'music'"));
  EXPECT_TRUE(capture.Contains("unknown music 'paddle'"));
}

TEST(DeferredAudio, HandsWhatWasAskedBeforeTheDeviceCameToIt) {
  DeferredAudio audio;
  audio.PlayEffect("paddle");  // before the device: not heard
  audio.PlayMusic("music");
  audio.SetMusicMuted(true);
  audio.SetPaused(true);
  EXPECT_TRUE(audio.MusicMuted());
  auto backend = std::make_unique<SilentAudio>();
  // The reference is taken before the unique_ptr is moved away. The move changes the owner, not
  // the object's address, so the test can still look at the backend that audio now drives.
  SilentAudio& device = *backend;
  audio.Attach(std::move(backend));
  // An effect is tied to its moment, so it is not replayed late. The music, the mute and the pause
  // are lasting state and must reach the device on Attach.
  EXPECT_TRUE(device.PlayedEffects().empty());
  EXPECT_EQ(device.CurrentMusic(), "music");
  EXPECT_TRUE(device.MusicMuted());
  EXPECT_TRUE(device.Paused());
  audio.SetPaused(false);
  audio.SetMusicMuted(false);
  // Audible only because both calls above were forwarded: either a mute or a pause left on the
  // device would keep the music silent.
  EXPECT_TRUE(device.MusicAudible());
  audio.PlayEffect("coins");
  EXPECT_EQ(device.PlayedEffects(), std::vector<std::string>{"coins"});

  // The opposite case: a StopMusic before the device arrives cancels the remembered track, so
  // Attach has nothing to start.
  DeferredAudio stopped;
  stopped.PlayMusic("music");
  stopped.StopMusic();
  stopped.SetEffectsMuted(true);
  auto second = std::make_unique<SilentAudio>();
  SilentAudio& quiet = *second;
  stopped.Attach(std::move(second));
  EXPECT_EQ(quiet.CurrentMusic(), "");
  EXPECT_TRUE(quiet.EffectsMuted());
}

TEST(SdlAudio, FallsBackToSilentWhenNoDeviceOpens) {
  ScopedAudioDriver driver("no_such_driver");
  Log::ScopedCapture capture;
  std::unique_ptr<IAudio> audio = SdlAudio::Create(GameData());
  // Create does not return null or fail here; the cast shows which backend it chose. It is an
  // ASSERT because the static_cast at the end relies on this type.
  ASSERT_NE(dynamic_cast<SilentAudio*>(audio.get()), nullptr);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.Contains("playing silently"));
  audio->PlayEffect("paddle");  // and it is usable
  EXPECT_EQ(static_cast<SilentAudio&>(*audio).PlayedEffects().size(), 1u);
}

TEST_F(SdlAudioOnDummyDevice, LoadsEverySoundAndOverlapsEffects) {
  // The catalog also lists the music, which does not count as an effect, hence one less.
  EXPECT_EQ(sdl->LoadedEffects(), static_cast<int>(SoundCatalog::All().size()) - 1);
  for (const char* name : LongEffects) sdl->PlayEffect(name);
  EXPECT_EQ(sdl->PlayingEffects(), 4);
  EXPECT_EQ(sdl->PlayingEffects("win"), 1);

  // The same effect again in the same instant does not stack on itself.
  sdl->PlayEffect("win");
  // Still inside the SdlAudio::SameEffectGapMs window after the first "win", so the repeat is
  // dropped. Different effects are not held back by each other, as the count of 4 shows.
  EXPECT_EQ(sdl->PlayingEffects("win"), 1);
}

TEST_F(SdlAudioOnDummyDevice, UnknownNamesPlayNothingAndAreLoggedOncePerName) {
  // The fixture has already loaded the sounds by now, so only lines caused by the requests below
  // are captured: six requests, two distinct names, two lines.
  Log::ScopedCapture capture;
  for (int i = 0; i < 3; ++i) {
    sdl->PlayEffect("lazer");
    sdl->PlayMusic("theme");
  }
  EXPECT_EQ(sdl->PlayingEffects(), 0);
  EXPECT_FALSE(sdl->MusicPlaying());
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_TRUE(capture.Contains("unknown effect 'lazer'"));
  EXPECT_TRUE(capture.Contains("unknown music 'theme'"));
}

TEST_F(SdlAudioOnDummyDevice, MutingEffectsSilencesThemAndDropsNewOnes) {
  sdl->PlayEffect("win");
  sdl->SetEffectsMuted(true);
  EXPECT_TRUE(sdl->EffectsMuted());
  // Muting also ends effects that are already sounding; it does not merely refuse new ones.
  EXPECT_EQ(sdl->PlayingEffects(), 0);
  sdl->PlayEffect("lose");
  EXPECT_EQ(sdl->PlayingEffects(), 0);
  sdl->SetEffectsMuted(false);
  sdl->PlayEffect("lose");
  // The "lose" refused while muted must not count as a start, or the same-effect gap would swallow
  // this one a moment later.
  EXPECT_EQ(sdl->PlayingEffects("lose"), 1);
}

TEST_F(SdlAudioOnDummyDevice, MusicFollowsMuteAndPause) {
  sdl->SetMusicMuted(true);
  sdl->PlayMusic("music");
  EXPECT_FALSE(sdl->MusicPlaying()) << "waits for the mute to lift";
  sdl->SetMusicMuted(false);
  EXPECT_TRUE(sdl->MusicPlaying());
  sdl->PlayMusic("music");  // asking again keeps it going
  EXPECT_TRUE(sdl->MusicPlaying());

  sdl->PlayEffect("win");
  sdl->SetPaused(true);
  EXPECT_FALSE(sdl->MusicPlaying());
  sdl->PlayEffect("lose");  // dropped while the game is in the background
  EXPECT_EQ(sdl->PlayingEffects("lose"), 0);
  // PlayingEffects counts a paused effect as playing, so this tells a pause apart from a stop.
  EXPECT_EQ(sdl->PlayingEffects("win"), 1) << "paused mid-sound, not lost";
  sdl->SetPaused(false);
  EXPECT_TRUE(sdl->MusicPlaying());

  sdl->StopMusic();
  EXPECT_FALSE(sdl->MusicPlaying());
}

TEST(SdlAudio, MissingSoundFilesAreLoggedAndSkipped) {
  ScopedAudioDriver driver("dummy");
  const storetest::StoreTestFolder folder;
  const std::filesystem::path& empty = folder.Path();
  Log::ScopedCapture capture;
  std::unique_ptr<IAudio> audio = SdlAudio::Create(Resources(empty));
  auto* sdl = dynamic_cast<SdlAudio*>(audio.get());
  // Missing files are no reason to fall back to SilentAudio: the device opened, so the result is
  // still an SdlAudio, with nothing loaded.
  ASSERT_NE(sdl, nullptr);
  EXPECT_EQ(sdl->LoadedEffects(), 0);
  EXPECT_TRUE(capture.Contains("sounds/paddle.wav: not found"));
  EXPECT_TRUE(capture.Contains("sounds/music.wav: not found"));
  sdl->PlayEffect("paddle");
  sdl->PlayMusic("music");
  // Both names are in the catalog, so this is the path for a known sound that has no data, not the
  // one for an unknown name.
  EXPECT_EQ(sdl->PlayingEffects(), 0);
  EXPECT_FALSE(sdl->MusicPlaying());
}
