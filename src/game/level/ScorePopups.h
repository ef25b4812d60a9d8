#pragma once
// Floating score texts: a small pool of world texts that rise 0.3 units in 1 s, then shrink
// away in 0.3 s. The pool grows when every text is busy; finished texts are reused.
// Drawn through the project's RenderWorld when one is bound (headless: nothing is drawn).

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/IWorldDrawable.h"

namespace bw {

class RenderWorld;

class ScorePopups final : public Component, public IWorldDrawable {
 public:
  static constexpr float Rise = 0.3f;          // world units
  static constexpr float RiseTime = 1.0f;      // seconds
  static constexpr float ShrinkTime = 0.3f;    // seconds
  static constexpr float TextHeight = 0.28f;   // world units at full scale
  static constexpr std::size_t MaxShown = 48;  // texts on screen at once; more are not shown

  struct Text {
    bool Active = false;
    std::string Value;
    Vec2 Start{};
    Vec2 Position{};   // world units
    float Age = 0.0f;  // seconds since it was shown
    float Scale = 1.0f;
  };

  void PlayTextScore(Vec2 worldPosition, int score);
  const std::vector<Text>& Texts() const { return _texts; }
  int ActiveCount() const;

  int SortingOrder() const override { return 50; }
  void Draw(IRenderer& renderer, const Camera& camera) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate(float dt) override;

 private:
  std::vector<Text> _texts;
  RenderWorld* _world = nullptr;  // where it is registered; null when not
};

}  // namespace bw
