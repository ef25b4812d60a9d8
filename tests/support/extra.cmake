# Helpers shared by several suites. The kill harness (KillHarness.h) runs the brickwork program
# itself, which BW_GAME_PROGRAM names (tests/scenarios/extra.cmake); game_tests' crash tests use it.
if(TARGET game_tests)
  target_sources(game_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KillHarness.cpp)
endif()
