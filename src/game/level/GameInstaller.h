#pragma once
// The level scene's services, bound in the "Game" scene's container (a child of the
// project's): the level signals (declared again: declaring keeps their subscribers), the bonus
// manager, the effects controller and the ball's collision handler. The HUD and the
// in-level booster bar bind themselves when the scene makes them.
//
// Two tuning aids: TestBonus prints drops drawn by the bonus manager, TestOldBonus the older
// fixed draw.

namespace bw {

class Container;
class Engine;
class Random;

class GameInstaller final {
 public:
  GameInstaller() = delete;

  static void Install(Engine& engine, Container& sceneServices);

  // Asks the bonus manager to draw (and log) a bonus numberOfBonuses times.
  static void TestBonus(Container& sceneServices, int numberOfBonuses);
  // runTime repetitions of the old draw; each logs the first name whose one-in-N test hits
  // (a repetition may log nothing). Returns how many repetitions logged a name.
  static int TestOldBonus(Random& random, int runTime);
};

}  // namespace bw
