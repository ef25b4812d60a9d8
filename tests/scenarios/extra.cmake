# Whole runs of the real executable on scenario scripts.
set(BW_SCENARIOS ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME scenario.FailingTapExitsOneNamingItsLine
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/failing_tap.script 1
          "failing_tap.script:4: tap: no visible widget named 'NoSuchButton'" --scene gallery)
add_test(NAME scenario.LevelToolsNameTheFileAndTheProblemAndExitWithOne
  COMMAND bash ${BW_SCENARIOS}/level_tools.sh $<TARGET_FILE:brickwork>)
add_test(NAME scenario.UnknownCommandIsAUsageError
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/usage_error.script 2
          "usage_error.script:3: unknown command 'jump'" --scene gallery)
# Odd options and script paths are usage errors, found before anything runs.
add_test(NAME scenario.AFolderIsNotAScript
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS} 2 "is a folder, not a file")
add_test(NAME scenario.AnEmptySaveFolderIsAUsageError
  COMMAND bash -c "$0 --headless --save-dir '' --script \"$1\"; echo \"exit $?\""
          $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/usage_error.script)
set_tests_properties(scenario.AnEmptySaveFolderIsAUsageError PROPERTIES
  PASS_REGULAR_EXPRESSION "--save-dir needs a folder \\(got an empty path\\)\nexit 2")
add_test(NAME scenario.NotANumberIsNoFrameLength
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/usage_error.script 2
          "--frame-dt: Value nan not in range" --frame-dt nan)
add_test(NAME scenario.GalleryTourEndsCleanly
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/gallery_tour.script 0
          "{\"key\":\"SoundOn\",\"type\":\"int\",\"value\":1}" --scene gallery)
add_test(NAME scenario.EachInLevelBoosterOnce
  COMMAND bash ${BW_SCENARIOS}/boosters_scenario.sh $<TARGET_FILE:brickwork>)
add_test(NAME scenario.StartScreenFirstAndSecondRun
  COMMAND bash ${BW_SCENARIOS}/start_scenario.sh $<TARGET_FILE:brickwork>)
add_test(NAME scenario.HouseAdvertsShowAndClose
  COMMAND bash ${BW_SCENARIOS}/ads_scenario.sh $<TARGET_FILE:brickwork>)
add_test(NAME scenario.MapFreshProgressAndIntoALevel
  COMMAND bash ${BW_SCENARIOS}/map_scenarios.sh $<TARGET_FILE:brickwork>)
add_test(NAME scenario.WinALevelToTheWinScreen
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/hud_win.script
          "\"CurrentGameState\":\"Won\"")
add_test(NAME scenario.ContinueForFreeAfterRunningOutOfMoves
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/hud_continue_free.script
          "\"CurrentGameState\":\"Start\",\"Score\":0,\"LimitLevel\":5")
add_test(NAME scenario.ContinueWithGoldOnALaterLevel
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/hud_continue_gold.script
          "{\"key\":\"Gold\",\"type\":\"int\",\"value\":380}" ${BW_SCENARIOS}/hud_continue_gold_setup.script)
# The continue offer with adverts, and declining it (level 12, 500 gold, from the setup run).
add_test(NAME scenario.ContinueWithGoldThenWithAVideo
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/outcome_video_continue.script
          "{\"key\":\"Gold\",\"type\":\"int\",\"value\":380}" ${BW_SCENARIOS}/hud_continue_gold_setup.script)
add_test(NAME scenario.AVideoClosedEarlyPaysNothing
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/outcome_video_closed_early.script
          "\"CurrentGameState\":\"Lose\"" ${BW_SCENARIOS}/hud_continue_gold_setup.script)
add_test(NAME scenario.NoAdvertLoadedShowsTheNoVideoPopup
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/outcome_no_video.script
          "\"name\":\"TryToContinueBuy\"" ${BW_SCENARIOS}/hud_continue_gold_setup.script)
add_test(NAME scenario.DeclineRetryThenBackToTheMap
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/outcome_decline.script
          "\"scene\":\"Map\"" ${BW_SCENARIOS}/hud_continue_gold_setup.script)
# The whole loop: a level won twice keeps its best result, the random booster for a video,
# the sound and music switches surviving a restart.
add_test(NAME scenario.WholeLoopBestResultRandomBoosterSwitches
  COMMAND bash ${BW_SCENARIOS}/loop_scenarios.sh $<TARGET_FILE:brickwork>)
# The store on a phone and a tablet: gold bar, a pack and a bundle, a payment settled after a
# restart, and the continue offer sending the player to the store and then paying.
add_test(NAME scenario.StoreFromTheGoldBarPendingPaymentAndContinue
  COMMAND bash ${BW_SCENARIOS}/store_scenarios.sh $<TARGET_FILE:brickwork>)
# The paddle store on a phone and a tablet: from the map's gold bar, a set too dear, a set
# bought and played in the next level, a trial after a video, and the no-video popup.
add_test(NAME scenario.PaddleStoreBuyPlayAndTry
  COMMAND bash ${BW_SCENARIOS}/paddles_scenario.sh $<TARGET_FILE:brickwork>)
# A new player's first six levels: the tasks unlock, a toast in play, the badge and a claim.
add_test(NAME scenario.TasksFromAFreshSaveToAClaim
  COMMAND bash ${BW_SCENARIOS}/tasks_scenario.sh $<TARGET_FILE:brickwork>)
# game_tests runs the game itself as a child process (the long session killed at random moments).
if(TARGET game_tests)
  add_dependencies(game_tests brickwork)
  target_compile_definitions(game_tests PRIVATE BW_GAME_PROGRAM="$<TARGET_FILE:brickwork>")
endif()
add_test(NAME scenario.AnalyticsSessionsAfterALongAbsence
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/live_sessions.script 0
          "{\"analytics\":{\"queued\":3,\"dropped\":0,\"sent\":0" --scene Map --offline)
add_test(NAME scenario.ShareUsageDataOffSendsNothing
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/live_share_off.script 0
          "{\"analytics\":{\"queued\":0,\"dropped\":0,\"sent\":0,\"last\":[]}}" --scene Map --offline)
# Every screen without a mouse: the focus over the map and the level select popup, by the
# keyboard and by a virtual gamepad, into a level.
add_test(NAME scenario.KeyboardFocusOverTheMapAndAPopup
  COMMAND bash ${BW_SCENARIOS}/focus_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/focus_keyboard.script
          MapPlay LevelButton1 MapPlay LevelSelectedPlay LevelSelectedClose LevelSelectedClose MapPlay)
add_test(NAME scenario.GamepadFocusOverTheMapAndAPopup
  COMMAND bash ${BW_SCENARIOS}/focus_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/focus_gamepad.script
          MapPlay LevelButton1 MapPlay LevelSelectedPlay LevelSelectedVideo LevelSelectedClose MapPlay)
# The paddle driven by the desktop's controls alone to a won level: the keyboard, then a
# virtual gamepad.
add_test(NAME scenario.WinALevelWithTheKeyboard
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/keyboard_win.script
          "\"CurrentGameState\":\"Won\"")
add_test(NAME scenario.WinALevelWithAVirtualGamepad
  COMMAND bash ${BW_SCENARIOS}/hud_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/gamepad_win.script
          "\"CurrentGameState\":\"Won\"")
add_test(NAME scenario.TheMouseSteersWithoutAPressAndAClickLaunches
  COMMAND bash ${BW_SCENARIOS}/mouse_scenario.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/mouse_launch.script)
# A sample of the soak (scripts/soak.sh: every level x 5 seeds, outside the tests): the first and
# the last levels of the map, two seeds each, with no sanitizer error, timeout or ball lost
# outside the field.
add_test(NAME soak.FirstAndLastLevels
  COMMAND bash -c "bash $0 --game $1 --levels 1-3 --seeds 2 --jobs 1 && bash $0 --game $1 --levels 498-500 --seeds 2 --jobs 1"
          ${CMAKE_SOURCE_DIR}/scripts/soak.sh $<TARGET_FILE:brickwork>)
# The daily bonus, the welcome back and free gold for a video, on a phone and a tablet.
add_test(NAME scenario.ReturningPlayerRewards
  COMMAND bash ${BW_SCENARIOS}/rewards_scenarios.sh $<TARGET_FILE:brickwork>)
# A special offer on a phone and a tablet, from a loopback server started by the scenario: it
# opens by itself on the first map of the third session, is bought, and its button goes.
add_test(NAME scenario.AnOfferOpensByItselfIsBoughtAndItsButtonGoes
  COMMAND bash ${BW_SCENARIOS}/offers_scenario.sh $<TARGET_FILE:brickwork>)
