// The map screen and the level select in the whole game (real engine, real SQLite in a
// temporary folder): level buttons for saved progress, the jump to the current level, the
// play button, the level select's Play, the random booster for a video, the settings switches.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiText.h"
#include "game/app/GameApp.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/boosters/RandomBoosterReward.h"
#include "game/boosters/RandomBoosterSwitchView.h"
#include "game/level/GameStateController.h"
#include "game/map/Level.h"
#include "game/map/MapManager.h"
#include "game/map/RecyclingListView.h"
#include "game/map/SelectLevelPopup.h"
#include "game/outcome/ExitPopup.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupFrame.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

// One frame at sixty a second. The tests hand the engine this step themselves, so the game time
// that passes does not depend on how fast the machine runs.
constexpr float Dt = 1.0f / 60.0f;

// Each test writes a save, opens the real game on it at the map and drives it by button name, then
// reads the result from three places: the scene's objects, the services and the key-value store. A
// test normally calls Open first, since the helpers below it go through `_app`; where one test
// opens several saves, StartOver comes between them so that no key of the earlier save is left.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests running side by side out of each other's
    // folder.
    _dir = std::filesystem::temp_directory_path() / ("brickwork-map-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
  }
  void TearDown() override {
    // The game goes before its folder, because it may still hold or write the save there.
    _app.reset();
    std::filesystem::remove_all(_dir);
  }
  // A new save: the game that used the last one goes first (it may still be writing there).
  void StartOver() {
    _app.reset();
    std::filesystem::remove_all(_dir);
  }
  // The saved values, then the game opened on the map (back from a win when said) and its
  // first frames run.
  void Open(const std::map<std::string, int>& saved, bool returnFromWin = false) {
    _app.reset();
    {
      auto opened = SqliteKeyValueStore::Open(_dir);
      ASSERT_TRUE(opened.Store);
      for (const auto& [key, value] : saved) opened.Store->SetInt(key, value);
    }
    GameAppOptions options;
    options.SaveDir = _dir;
    options.StartScene = "Map";
    _app = std::make_unique<GameApp>(std::move(options));
    // The flag lives in the project container, so it can be set only once the app exists, and it
    // must be set before the first frame, when the map has not yet acted on it.
    Switches().IsReturnFromLevelComplete = returnFromWin;
    Run(0.5f);
  }
  // Runs whole frames until the time is reached: any time above zero gives at least one frame, and
  // zero gives none.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += Dt) _app->GetEngine().Frame(Dt);
  }
  IKeyValueStore& Store() { return _app->Store(); }
  GameStateController& Switches() { return _app->GetEngine().ProjectContainer().Resolve<GameStateController>(); }
  // Asks the current scene each time instead of keeping a pointer, so it fits only while the map
  // is the current scene. The switches and boosters come from the project container instead.
  MapManager& Map() {
    MapManager* map = _app->GetEngine().CurrentScene().Services().TryResolve<MapManager>();
    EXPECT_TRUE(map);
    return *map;
  }
  GameObject* Find(const std::string& name) { return _app->GetEngine().Find(name); }
  // Sends the click straight to the button's stream, without a pointer position. The checks make a
  // missing or disabled button a failure, but an ASSERT here leaves only this helper, and the test
  // goes on.
  void Click(const std::string& name) {
    GameObject* o = Find(name);
    ASSERT_TRUE(o) << name;
    auto* button = o->GetComponent<UiButton>();
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(button->Interactable) << name;
    button->OnClick.OnNext(UiClick{});
  }
  // Null when no object carries the level's name, as for 501, which is past the last level. The
  // list makes only the rows near the screen, so a level far away has no button either.
  Level* Button(int level) {
    GameObject* o = Find("LevelButton" + std::to_string(level));
    return o ? o->GetComponent<Level>() : nullptr;
  }
  // Null until the level select has been opened, which the tests also use to check that it stayed
  // away.
  SelectLevelPopup* LevelSelect() {
    GameObject* o = Find("LevelSelectedPopup");
    return o ? o->GetComponent<SelectLevelPopup>() : nullptr;
  }
  IPopupService& Popups() { return _app->GetEngine().CurrentScene().Services().Resolve<IPopupService>(); }
  IBoosterSystem& Boosters() { return _app->GetEngine().ProjectContainer().Resolve<IBoosterSystem>(); }

  std::filesystem::path _dir;
  std::unique_ptr<GameApp> _app;
};

struct ButtonState {
  int Level;
  bool Locked;
  bool Current;
  int Stars;       // earned stars shown
  int EmptyStars;  // empty stars shown
};

struct ProgressCase {
  const char* Name;
  std::map<std::string, int> Saved;
  int UserLevel;
  // What LastLevel reads once the map is open. A missing key reads as 0, so a new player has 0
  // here although UserLevel is 1.
  int StoredLastLevel;
  std::vector<ButtonState> Buttons;
};

TEST_F(MapTest, LevelButtonsShowTheSavedProgress) {
  // A level's saved value is its stars plus one: 4 shows three stars, 3 shows two and one empty, 1
  // shows three empty. No value means locked, except for the current level, which is open with no
  // stars of either kind. The current level is the larger of LastLevel and CurrentLevel: 6 and 3
  // give 6, while 9 and 12 give 12 and store it as LastLevel.
  const std::vector<ProgressCase> cases = {
      {"a new player: level 1 open and current, the rest locked",
       {},
       1,
       0,
       {{1, false, true, 0, 3}, {2, true, false, 0, 0}, {4, true, false, 0, 0}}},
      {"stars by the saved value; the furthest level is current",
       {{"LastLevel", 6}, {"CurrentLevel", 3}, {"1", 4}, {"2", 3}, {"3", 2}, {"4", 1}, {"5", 4}, {"6", 1}},
       6,
       6,
       {{1, false, false, 3, 0},
        {2, false, false, 2, 1},
        {3, false, false, 1, 2},
        {4, false, false, 0, 3},
        {6, false, true, 0, 3},
        {7, true, false, 0, 0}}},
      {"a chosen level ahead of the furthest raises it",
       {{"LastLevel", 9}, {"CurrentLevel", 12}, {"9", 2}},
       12,
       12,
       {{9, false, false, 1, 2}, {12, false, true, 0, 0}, {13, true, false, 0, 0}}},
      {"the current level is open even when its key says locked",
       {{"LastLevel", 7}, {"CurrentLevel", 7}, {"6", 3}},
       7,
       7,
       {{6, false, false, 2, 1}, {7, false, true, 0, 0}, {8, true, false, 0, 0}}},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StartOver();
    Open(c.Saved);
    EXPECT_EQ(Map().UserLevel, c.UserLevel);
    EXPECT_EQ(Store().GetInt("LastLevel"), c.StoredLastLevel);
    EXPECT_EQ(Find("MapPlayText")->GetComponent<UiText>()->Text, "LEVEL " + std::to_string(c.UserLevel));
    for (const ButtonState& b : c.Buttons) {
      SCOPED_TRACE("level " + std::to_string(b.Level));
      // The levels in the table lie close to the current one, so their rows are on screen: with 12
      // current the list stands at row 0, and 13 is in row 3.
      Level* button = Button(b.Level);
      ASSERT_TRUE(button);
      EXPECT_EQ(button->IsLocked(), b.Locked);
      EXPECT_EQ(button->IsCurrent(), b.Current);
      EXPECT_EQ(button->StarsShown(), b.Stars);
      EXPECT_EQ(button->EmptyStarsShown(), b.EmptyStars);
      EXPECT_EQ(button->NumberText(), b.Locked ? "" : std::to_string(b.Level));
      EXPECT_EQ(button->_button->Interactable, !b.Locked) << "locked buttons take no clicks, the rest do";
    }
  }
}

TEST_F(MapTest, ANewPlayerGetsLevelOneOpenWithItsMoves) {
  Open({});
  EXPECT_EQ(Store().GetInt("1"), 1);
  EXPECT_EQ(Store().GetInt("TargetLevel1"), 30);
  // Without a fresh folder the 30 written by the first opening would still be there and the next
  // check would fail.
  StartOver();
  Open({{"LastLevel", 5}, {"CurrentLevel", 5}});
  EXPECT_EQ(Store().GetInt("TargetLevel1"), 0) << "only for a player at level 1";
}

// With four levels to a row, the list starts two rows above the current level's own row, but not
// before row 0. Level 40 is in row (40 - 1) / 4 = 9, so the entry row is 7; level 12 is in row 2,
// which gives 0; level 500 is in row 124, which gives 122.
TEST_F(MapTest, TheListJumpsToTheCurrentLevelAndEndsAtTheLastLevel) {
  struct Case {
    int Last;
    int Row;
  };
  for (const Case& c : {Case{1, 0}, Case{12, 0}, Case{13, 1}, Case{40, 7}, Case{500, 122}}) {
    SCOPED_TRACE("last level " + std::to_string(c.Last));
    StartOver();
    Open({{"LastLevel", c.Last}, {"CurrentLevel", c.Last}});
    RecyclingListView& list = *Map()._levelsScrollView;
    EXPECT_EQ(Map().EntryRow(), c.Row);
    auto* scroll = list.Object().GetComponent<UiScrollView>();
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), list.PositionOf(c.Row));
    Level* current = Button(c.Last);
    ASSERT_TRUE(current) << "the current level's button is on screen";
    EXPECT_TRUE(current->IsCurrent());
    // The pool has to stay small even at level 500, where a button for each level would mean 125
    // filled rows.
    EXPECT_LT(list.PoolSize(), 12) << "only the rows a screen shows are made";
  }
  // 500 levels in 128 rows: the last three rows are there but empty.
  EXPECT_EQ(Map().RowCount(), 128);
  // The game of the last case, at level 500, is still open here.
  RecyclingListView& list = *Map()._levelsScrollView;
  // Goes to the very last row; the frames after it let the list fill the rows now in view. Row 124
  // holds levels 497 to 500, and row 125 would begin with 501, so its buttons must all be off.
  list.JumpTo(127, 0.0f);
  Run(0.1f);
  ASSERT_TRUE(list.ItemShowing(124));
  ASSERT_TRUE(list.ItemShowing(125));
  EXPECT_TRUE(Button(500));
  EXPECT_FALSE(Button(501));
  for (GameObject* child : list.ItemShowing(125)->Children()) EXPECT_FALSE(child->ActiveSelf());
}

TEST_F(MapTest, PlayOpensTheLevelSelectForTheCurrentLevelAndItsCloseBringsTheListBack) {
  // LastLevel and CurrentLevel differ on purpose: Play has to take the furthest level, 4, and
  // write it over the stored 2. The saved 3 for level 4 means two stars.
  Open({{"LastLevel", 4}, {"CurrentLevel", 2}, {"4", 3}});
  Click("MapPlay");
  Run(0.6f);
  SelectLevelPopup* popup = LevelSelect();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(Popups().IsOpen(PopupType::LevelSelected));
  EXPECT_EQ(popup->GetLevel(), 4);
  EXPECT_EQ(popup->_levelText->Text, "Level 4");
  // The expected moves are read from the level's own file, so changing the level data does not
  // break the test.
  const auto level4 = _app->Data().ReadJson("Levels/Level_4.json");
  ASSERT_TRUE(level4);
  EXPECT_EQ(popup->_targetScore->Text, std::to_string((*level4)["Moves"].get<int>())) << "the moves of level 4's file";
  EXPECT_TRUE(popup->_star1->Object().ActiveSelf());
  EXPECT_TRUE(popup->_star2->Object().ActiveSelf());
  EXPECT_FALSE(popup->_star3->Object().ActiveSelf());
  EXPECT_EQ(Store().GetInt("CurrentLevel"), 4);
  // The list is moved off to the side while the popup is up, and its x goes back to 0 once the
  // popup has closed.
  EXPECT_FLOAT_EQ(Map().allLevels->LocalPosition().x, MapManager::LevelsHiddenX);

  Click("LevelSelectedClose");
  Run(0.6f);
  EXPECT_FALSE(Popups().HasPopupOpen());
  EXPECT_FLOAT_EQ(Map().allLevels->LocalPosition().x, 0.0f);
}

// Choosing an earlier level changes UserLevel from 6 to 3, and the popup and the stored
// CurrentLevel must follow that choice and not the furthest level.
TEST_F(MapTest, ALevelButtonBecomesTheCurrentLevelAndPlayStartsIt) {
  Open({{"LastLevel", 6}, {"CurrentLevel", 6}, {"3", 2}});
  Click("LevelButton3");
  Run(0.6f);
  EXPECT_EQ(Map().UserLevel, 3);
  ASSERT_TRUE(LevelSelect());
  EXPECT_EQ(LevelSelect()->GetLevel(), 3);
  Click("LevelSelectedPlay");
  // No frame has run since the click, so the level must be stored by now, before the scene
  // changes.
  EXPECT_EQ(Store().GetInt("CurrentLevel"), 3);
  Run(1.0f);
  EXPECT_EQ(_app->GetEngine().CurrentScene().Name(), "Game");
}

TEST_F(MapTest, AfterAWinTheLevelSelectOpensByItselfExceptAtEveryFifthFromTen) {
  struct Case {
    int Reached;
    bool Opens;
    bool TasksFirst;  // the level the tasks unlock at: they open first, the level select after
    bool DailyFirst;  // level 5 won: the daily bonus opens, the level select once it closes
  };
  // 15 and 20 are the multiples of five that keep the popup away; 14 shows that the level just
  // before still opens it. At 5 and 6 another popup comes first and the level select waits for it
  // to close.
  for (const Case& c : {Case{3, true, false, false}, Case{5, true, true, false}, Case{6, true, false, true},
                        Case{14, true, false, false}, Case{15, false, false, false}, Case{20, false, false, false}}) {
    SCOPED_TRACE("reached " + std::to_string(c.Reached));
    StartOver();
    Open({{"LastLevel", c.Reached}, {"CurrentLevel", c.Reached}}, /*returnFromWin=*/true);
    // The flag was set before the first frame, so the map has to clear it while opening; left on,
    // it would count as a win again on the next visit.
    EXPECT_FALSE(Switches().IsReturnFromLevelComplete) << "a one-shot flag";
    EXPECT_EQ(Popups().IsOpen(PopupType::Tasks), c.TasksFirst);
    EXPECT_EQ(Popups().IsOpen(PopupType::DailyBonus), c.DailyFirst);
    if (c.TasksFirst || c.DailyFirst) {
      EXPECT_EQ(LevelSelect(), nullptr);
      Click(c.TasksFirst ? "TasksClose" : "DailyBonusClose");
      Run(0.8f);
    }
    // Compares presence and stops on a mismatch, so the level is read below only from a popup that
    // exists.
    ASSERT_EQ(LevelSelect() != nullptr, c.Opens);
    if (c.Opens) {
      EXPECT_EQ(LevelSelect()->GetLevel(), c.Reached);
    }
  }
  // Without a win nothing opens by itself.
  StartOver();
  // The same level 14 opened the popup after a win above, so the flag is the only difference.
  Open({{"LastLevel", 14}, {"CurrentLevel", 14}});
  EXPECT_FALSE(Popups().HasPopupOpen());
}

// With no video to show, the popup for that case opens over the level select, which stays open.
// The first-gift key stays 0, so the player's first gift is still to come.
TEST_F(MapTest, TheRandomBoosterVideoWithoutAdvertsOpensNoVideoAndStartsNothing) {
  Open({{"LastLevel", 3}, {"CurrentLevel", 3}});
  Click("MapPlay");
  Run(0.6f);
  Click("LevelSelectedVideo");
  Run(0.6f);
  EXPECT_TRUE(Popups().IsOpen(PopupType::NoVideo));
  EXPECT_TRUE(Popups().IsOpen(PopupType::LevelSelected));
  EXPECT_FALSE(LevelSelect()->IsStarting());
  EXPECT_EQ(Store().GetInt(RandomBoosterReward::FirstExperienceKey), 0);
  EXPECT_FALSE(Boosters().IsBoosterActive(BoosterType::Fireball));
}

TEST_F(MapTest, AVideoClosedEarlyGivesNothingAndAWatchedOneStartsWithAFireball) {
  Open({{"LastLevel", 3}, {"CurrentLevel", 3}});
  Click("MapPlay");
  Run(0.6f);
  SelectLevelPopup& popup = *LevelSelect();
  // The result of the video is passed in directly, as no advert can play here: false for closed
  // early, true for watched to the end.
  popup.OnRandomBoosterVideo(false);
  Run(0.6f);
  EXPECT_FALSE(popup.IsStarting());
  EXPECT_EQ(Store().GetInt(RandomBoosterReward::FirstExperienceKey), 0);
  for (BoosterType kind : {BoosterType::Fireball, BoosterType::Paddle, BoosterType::Moves, BoosterType::Bomb,
                           BoosterType::Aim, BoosterType::Rocket})
    EXPECT_FALSE(Boosters().IsBoosterActive(kind));

  popup.OnRandomBoosterVideo(true);
  // Checked before another frame runs: the gift has to be active by the time the call returns,
  // ahead of the change to the game scene.
  EXPECT_TRUE(Boosters().IsBoosterActive(BoosterType::Fireball));
  EXPECT_EQ(Store().GetInt(RandomBoosterReward::FirstExperienceKey), 1);
  EXPECT_EQ(Store().GetInt("Fireball"), 0) << "a gift: nothing is taken from the inventory";
  Run(1.0f);
  EXPECT_EQ(_app->GetEngine().CurrentScene().Name(), "Game");
}

// Pick draws by weight among the kinds not yet active, switches the drawn one on and returns it. A
// first-experience value of 0 forces a fireball unless one is already active.
TEST_F(MapTest, TheRandomBoosterPick) {
  Open({});
  IKeyValueStore& store = Store();
  IBoosterSystem& boosters = Boosters();
  Random& random = _app->GetEngine().Rand();
  // Switches all six kinds off before turning on the wanted ones, so a gift from an earlier pick
  // cannot influence the next.
  auto reset = [&](int firstExperience, std::vector<BoosterType> on) {
    store.SetInt(RandomBoosterReward::FirstExperienceKey, firstExperience);
    for (BoosterType k : {BoosterType::Fireball, BoosterType::Paddle, BoosterType::Moves, BoosterType::Bomb,
                          BoosterType::Aim, BoosterType::Rocket})
      boosters.ActiveBooster(k, false);
    for (BoosterType k : on) boosters.ActiveBooster(k, true);
  };
  // Fireball is not in the list, so a fireball drawn below can come only from the first-gift rule.
  const std::vector<RandomBoosterChance> weights = {
      {BoosterType::Bomb, 50}, {BoosterType::Aim, 30}, {BoosterType::Rocket, 20}};

  reset(0, {});
  EXPECT_EQ(RandomBoosterReward::Pick(store, boosters, random, weights), BoosterType::Fireball)
      << "the first gift is a fireball whatever the weights";
  EXPECT_EQ(store.GetInt(RandomBoosterReward::FirstExperienceKey), 1);

  reset(0, {BoosterType::Fireball});
  auto instead = RandomBoosterReward::Pick(store, boosters, random, weights);
  ASSERT_TRUE(instead);
  EXPECT_NE(*instead, BoosterType::Fireball) << "a fireball chosen on the bar: the gift is another kind";
  EXPECT_TRUE(boosters.IsBoosterActive(*instead));

  int aims = 0, rockets = 0;
  for (int i = 0; i < 1000; ++i) {
    // Needed on each turn, because Pick leaves its gift active and the next draw would then avoid
    // that kind as well as the Bomb.
    reset(1, {BoosterType::Bomb});
    auto kind = RandomBoosterReward::Pick(store, boosters, random, weights);
    ASSERT_TRUE(kind);
    ASSERT_NE(*kind, BoosterType::Bomb) << "a kind on the bar is avoided";
    (*kind == BoosterType::Aim ? aims : rockets)++;
  }
  // Without the Bomb the weights left are 30 and 20, so Aim's share is 30 / 50 = 0.6. Over 1000
  // draws the standard deviation is about 0.015, which makes the tolerance nearly four of them
  // wide.
  EXPECT_NEAR(static_cast<double>(aims) / 1000.0, 0.6, 0.06) << "Aim against Rocket, 3 to 2";

  // Avoiding active kinds gives way when nothing else is left in the list.
  reset(1, {BoosterType::Rocket});
  EXPECT_EQ(RandomBoosterReward::Pick(store, boosters, random, {{BoosterType::Rocket, 1}}), BoosterType::Rocket)
      << "a single kind already on stays on";
  reset(1, {});
  EXPECT_FALSE(RandomBoosterReward::Pick(store, boosters, random, {})) << "an empty list draws nothing";
}

TEST_F(MapTest, TheRandomBoosterIconNeverShowsTheSamePictureTwiceInARow) {
  Open({});
  GameObject& o = _app->GetEngine().CreateObject("SwitchIcon");
  auto& image = o.AddComponent<UiImage>();
  auto& view = o.AddComponent<RandomBoosterSwitchView>();
  view._boosterIcon = &image;
  view._boostersIcons = {"a.svg", "b.svg", "c.svg"};
  Run(0.1f);
  // Each switch is compared with the picture just before it; with three pictures, fifty switches
  // would very likely hit a repeat if the draw allowed one.
  for (int i = 0; i < 50; ++i) {
    const std::string before = image.Image;
    view.SwitchBooster();
    EXPECT_NE(image.Image, before);
  }
  view._boostersIcons = {"only.svg"};
  // The index may still point at the second or third picture of the old list, so it is set back to
  // fit the list of one. With a single picture a repeat is the only choice.
  view._currentIndexIcon = 0;
  view.SwitchBooster();
  EXPECT_EQ(image.Image, "only.svg");
}

TEST_F(MapTest, TheSettingsSwitchesShowAndStoreTheirState) {
  // The stored values run against the key names: 1 is off and 0 is on. MusicOn is not saved, reads
  // as 0 and so shows as on.
  Open({{"SoundOn", 1}});
  Click("MapSettings");
  ASSERT_TRUE(Map().SettingsOpen());
  // A search from position 0 backwards can match only at the start, so this checks that the text
  // begins with "v" without fixing the version.
  EXPECT_EQ(Map()._versionSettingsText->Text.rfind("v", 0), 0u);
  EXPECT_EQ(Map()._soundButton->TargetImage()->Image, Map()._soundOff) << "stored 1 = sound off";
  EXPECT_EQ(Map()._musicButton->TargetImage()->Image, Map()._musicOn);
  Click("MapSound");
  Click("MapMusic");
  EXPECT_EQ(Map()._soundButton->TargetImage()->Image, Map()._soundOn);
  EXPECT_EQ(Map()._musicButton->TargetImage()->Image, Map()._musicOff);
  EXPECT_EQ(Store().GetInt("SoundOn"), 0);
  EXPECT_EQ(Store().GetInt("MusicOn"), 1);
  Click("MapRateUs");
  EXPECT_EQ(Store().GetInt("rateus"), 1);
  Click("MapSettingsClose");
  EXPECT_FALSE(Map().SettingsOpen());
}

// Each press of the key goes to one receiver: the level select, then the settings panel, and the
// exit popup only when neither is up.
TEST_F(MapTest, TheBackKeyAsksToLeaveOnlyWhenNothingElseIsUp) {
  Open({{"LastLevel", 3}, {"CurrentLevel", 3}});
  ExitPopup* exit = Find("ExitCanvas")->GetComponent<ExitPopup>();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->Scene, ExitPopup::ExitScene) << "leaving the map quits the game";
  // The press is only queued, so frames have to run before its effect can be checked.
  auto back = [this] {
    _app->GetInput().QueueBack();
    Run(0.6f);
  };

  Click("MapPlay");
  Run(0.6f);
  back();
  EXPECT_FALSE(exit->IsShown()) << "the level select keeps the key";
  ASSERT_TRUE(LevelSelect());
  Click("LevelSelectedClose");
  Run(0.6f);
  EXPECT_FALSE(Popups().HasPopupOpen());

  Click("MapSettings");
  // One press closes the panel and must not also open the exit popup, which is why both are
  // checked before the next press.
  back();
  EXPECT_FALSE(Map().SettingsOpen()) << "the settings panel takes the key and closes";
  EXPECT_FALSE(exit->IsShown());

  back();
  EXPECT_TRUE(exit->IsShown());
  EXPECT_FLOAT_EQ(Map().allLevels->LocalPosition().x, MapManager::LevelsHiddenX);
  back();
  EXPECT_FALSE(exit->IsShown()) << "back again is Stay";
  EXPECT_FLOAT_EQ(Map().allLevels->LocalPosition().x, 0.0f);
}

TEST_F(MapTest, TheLevelSelectStepsAsideWhileTheBarSellsABooster) {
  // Enough gold to pay for the pack, so the purchase goes through without a detour.
  Open({{"LastLevel", 3}, {"CurrentLevel", 3}, {"Gold", 1000}});
  Click("MapPlay");
  Run(0.6f);
  SelectLevelPopup& popup = *LevelSelect();
  Click("BoosterViewPaddle");
  Run(0.6f);
  ASSERT_TRUE(Popups().IsOpen(PopupType::BoostersPurchase));
  // The level select is not closed for the purchase: the same popup plays its hide clip and later
  // its show clip, so the reference taken above is used throughout.
  EXPECT_EQ(popup.GetAnimator()->CurrentClip(), PopupFrame::HideClip);
  Click("BoostersPurchaseBuy");
  Run(0.6f);
  EXPECT_FALSE(Popups().IsOpen(PopupType::BoostersPurchase));
  EXPECT_EQ(popup.GetAnimator()->CurrentClip(), PopupFrame::ShowClip);
  EXPECT_TRUE(Boosters().IsBoosterActive(BoosterType::Paddle)) << "the pack bought is chosen for the level";
}

}  // namespace
}  // namespace bw
