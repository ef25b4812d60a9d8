#pragma once
// A run of the real game for the live-operations tests: a save folder of its own, a manual
// device clock, and helpers that run frames while the network does its part.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/app/GameApp.h"
#include "game/level/GameStateController.h"
#include "platform/DateTimeText.h"
#include "platform/StoreTestFolder.h"

namespace bw::livetest {

constexpr float Dt = 1.0f / 60.0f;

inline IDeviceClock::TimePoint Moment(const char* text) { return *DateTimeText::Parse(text); }

struct LiveRun {
  storetest::StoreTestFolder Folder;
  ManualDeviceClock DeviceClock{Moment("2031-03-04T05:06:07+00:00")};
  ManualRealClock RealClock;
  std::unique_ptr<GameApp> App;

  ~LiveRun() { App.reset(); }

  // Starts the game on `scene` (a fresh run of the same save folder when called again).
  GameApp& Launch(GameAppOptions o, const std::string& scene = "Start") {
    App.reset();
    o.SaveDir = Folder.Path();
    o.StartScene = scene;
    o.DeviceClock = &DeviceClock;
    o.RealClock = &RealClock;
    if (!o.Online) o.Online = true;
    App = std::make_unique<GameApp>(std::move(o));
    return *App;
  }
  GameStateController& Switches() { return App->GetEngine().ProjectContainer().Resolve<GameStateController>(); }
  void Frame() {
    App->GetEngine().Frame(Dt);
    RealClock.Advance(Dt);
  }
  void Frames(float seconds) {
    for (float t = 0.0f; t + Dt * 0.5f < seconds; t += Dt) Frame();
  }
  // Frames until `done` holds, letting real time pass for the network (at least 20 s of it).
  // The game's clocks stand still meanwhile: the frames start what was made and take in the
  // network's answers, but the start screen does not fill its bar and move on however long
  // the answer takes on a busy machine.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
      if (done()) return true;
      App->GetEngine().Frame(0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

}  // namespace bw::livetest
