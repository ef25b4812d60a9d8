/*
 * Checks that the sound and music switches act on the audio, are saved, and are applied again
 * after a restart, using a silent audio backend and a real SQLite store. Each test begins with an
 * empty folder and music started. Restart() builds new audio, store and manager over the same
 * folder, so a setting seen afterwards must have come from the saved keys.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/audio/SilentAudio.h"
#include "game/sound/SoundManager.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

// A real store in a temporary folder that can be reopened (a restart).
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs going on at the same time out of each other's folders.
    _dir = std::filesystem::temp_directory_path() / ("brickwork-sound-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    Restart();
  }
  void TearDown() override {
    _sound.reset();
    _store.reset();
    std::filesystem::remove_all(_dir);
  }
  void Restart() {
    // The manager was built on the store and audio, so it goes before them; the old store goes
    // before the folder is opened again.
    _sound.reset();
    _store.reset();
    _audio = std::make_unique<SilentAudio>();
    auto opened = SqliteKeyValueStore::Open(_dir);
    ASSERT_EQ(opened.Status, SqliteKeyValueStore::OpenStatus::Opened) << opened.Message;
    _store = std::move(opened.Store);
    _sound = std::make_unique<SoundManager>(*_audio, *_store);
    _sound->StartMusic();
  }

  std::filesystem::path _dir;
  std::unique_ptr<SilentAudio> _audio;
  std::unique_ptr<SqliteKeyValueStore> _store;
  std::unique_ptr<SoundManager> _sound;
};

TEST_F(SoundManagerTest, AFreshInstallPlaysEffectsAndMusic) {
  EXPECT_TRUE(_sound->IsRegistered());
  _sound->PlayClick();
  _sound->PlayStar2();
  EXPECT_EQ(_audio->PlayedEffects(), (std::vector<std::string>{"click", "star2"}));
  EXPECT_TRUE(_audio->MusicAudible());
  // Playing writes no setting: a missing key counts as on.
  EXPECT_FALSE(_store->HasKey("SoundOn"));
}

TEST_F(SoundManagerTest, SwitchesStoreTheOffStateAndSurviveARestart) {
  EXPECT_FALSE(_sound->SoundOnOff());
  // The saved value is the off state: 1 for off, 0 for on. The default -1 would show a key never
  // written.
  EXPECT_EQ(_store->GetInt("SoundOn", -1), 1);
  _sound->PlayClick();
  _sound->BonusSound();
  EXPECT_TRUE(_audio->PlayedEffects().empty()) << "every effect is silent while sound is off";

  EXPECT_FALSE(_sound->MusicOnOff());
  EXPECT_EQ(_store->GetInt("MusicOn", -1), 1);
  EXPECT_FALSE(_audio->MusicAudible());

  Restart();
  EXPECT_FALSE(_sound->SoundEffectsOn());
  EXPECT_TRUE(_audio->EffectsMuted()) << "also the level's own effects";
  EXPECT_FALSE(_audio->MusicAudible());

  EXPECT_TRUE(_sound->SoundOnOff());
  EXPECT_EQ(_store->GetInt("SoundOn", -1), 0);
  EXPECT_TRUE(_sound->MusicOnOff());
  EXPECT_EQ(_store->GetInt("MusicOn", -1), 0);
  _sound->PlayClick();
  EXPECT_EQ(_audio->PlayedEffects(), std::vector<std::string>{"click"});
  EXPECT_TRUE(_audio->MusicAudible());
}

TEST_F(SoundManagerTest, ASecondManagerDoesNotReplaceTheFirst) {
  // Saves 1 in the store both managers share, so a second manager applying saved settings would
  // mute otherAudio.
  _sound->SoundOnOff();  // off
  SilentAudio otherAudio;
  {
    SoundManager second(otherAudio, *_store);
    EXPECT_FALSE(second.IsRegistered());
    EXPECT_TRUE(_sound->IsRegistered());
    EXPECT_FALSE(otherAudio.EffectsMuted()) << "the second one touches nothing";
    second.PlayClick();
    EXPECT_TRUE(otherAudio.PlayedEffects().empty()) << "nor plays anything";
  }
  EXPECT_TRUE(_sound->IsRegistered()) << "its end does not unregister the first";
  EXPECT_FALSE(_sound->SoundEffectsOn());
}

}  // namespace
}  // namespace bw
