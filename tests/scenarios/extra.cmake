# Whole runs of the real executable on scenario scripts.
set(BW_SCENARIOS ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME scenario.FailingTapExitsOneNamingItsLine
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/failing_tap.script 1
          "failing_tap.script:4: tap: no visible widget named 'NoSuchButton'" --scene gallery)
add_test(NAME scenario.UnknownCommandIsAUsageError
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/usage_error.script 2
          "usage_error.script:3: unknown command 'jump'" --scene gallery)
add_test(NAME scenario.GalleryTourEndsCleanly
  COMMAND bash ${BW_SCENARIOS}/expect_run.sh $<TARGET_FILE:brickwork> ${BW_SCENARIOS}/gallery_tour.script 0
          "{\"key\":\"SoundOn\",\"type\":\"int\",\"value\":1}" --scene gallery)
add_test(NAME scenario.EachInLevelBoosterOnce
  COMMAND bash ${BW_SCENARIOS}/boosters_scenario.sh $<TARGET_FILE:brickwork>)
add_test(NAME scenario.StartScreenFirstAndSecondRun
  COMMAND bash ${BW_SCENARIOS}/start_scenario.sh $<TARGET_FILE:brickwork>)
