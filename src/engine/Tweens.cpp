/*
 * Builds the ready-made tweens as getter and setter pairs handed to TweenManager::To. The object
 * and UiGroup versions go through OnObject, which finds the manager through the object and links
 * the tween to it. The versions that take a manager set no link, so their caller must keep
 * whatever the functions touch valid or add a link.
 */
#include "engine/Tweens.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiGroup.h"

namespace bw::Tweens {

namespace {

// The lambdas hold the object by pointer: the link kills the tween before it could dangle.
template <TweenValue T>
Tween OnObject(GameObject& object, std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  // SetLink returns a reference to the temporary handle; returning Tween by value copies it before
  // that temporary ends.
  return object.GetEngine().Tweens().To<T>(std::move(getter), std::move(setter), end, duration).SetLink(object);
}

}  // namespace

Tween Move(GameObject& object, Vec2 worldTo, float durationSeconds) {
  GameObject* o = &object;
  // T is spelled out because it cannot be deduced from a lambda. The setter writes both axes at
  // every step, so a MoveX or MoveY running on the same object would compete with it.
  return OnObject<Vec2>(
      object, [o] { return o->Position(); }, [o](Vec2 p) { o->SetPosition(p); }, worldTo, durationSeconds);
}

Tween MoveX(GameObject& object, float worldX, float durationSeconds) {
  GameObject* o = &object;
  return OnObject<float>(
      object, [o] { return o->Position().x; },
      [o](float x) {
        // Reads y afresh at each step instead of keeping the starting one, so another tween can
        // drive y meanwhile: x at 5 while y has reached 2 gives {5, 2}.
        o->SetPosition({x, o->Position().y});
      },
      worldX, durationSeconds);
}

Tween MoveY(GameObject& object, float worldY, float durationSeconds) {
  GameObject* o = &object;
  return OnObject<float>(
      object, [o] { return o->Position().y; },
      [o](float y) {
        o->SetPosition({o->Position().x, y});
      },
      worldY, durationSeconds);
}

Tween LocalMove(GameObject& object, Vec2 localTo, float durationSeconds) {
  GameObject* o = &object;
  return OnObject<Vec2>(
      object, [o] { return o->LocalPosition(); }, [o](Vec2 p) { o->SetLocalPosition(p); }, localTo, durationSeconds);
}

Tween Scale(GameObject& object, Vec2 localScaleTo, float durationSeconds) {
  GameObject* o = &object;
  return OnObject<Vec2>(
      object, [o] { return o->LocalScale(); }, [o](Vec2 s) { o->SetLocalScale(s); }, localScaleTo, durationSeconds);
}

Tween Scale(GameObject& object, float localScaleTo, float durationSeconds) {
  // Both axes head for the same number, each from its own current scale: {1, 2} to 3 passes {2,
  // 2.5} halfway with linear easing.
  return Scale(object, Vec2{localScaleTo, localScaleTo}, durationSeconds);
}

Tween Rotate(GameObject& object, float worldDegrees, float durationSeconds) {
  GameObject* o = &object;
  return OnObject<float>(
      object, [o] { return o->Rotation(); }, [o](float d) { o->SetRotation(d); }, worldDegrees, durationSeconds);
}

Tween LocalRotate(GameObject& object, float localDegrees, float durationSeconds) {
  GameObject* o = &object;
  return OnObject<float>(
      object, [o] { return o->LocalRotation(); }, [o](float d) { o->SetLocalRotation(d); }, localDegrees,
      durationSeconds);
}

Tween Fade(UiGroup& group, float endAlpha, float durationSeconds) {
  UiGroup* g = &group;
  // The link watches the group's object, not the group itself, so the group must stay valid as
  // long as that object lives.
  return OnObject<float>(
      group.Object(), [g] { return g->Alpha; }, [g](float a) { g->Alpha = a; }, endAlpha, durationSeconds);
}

Tween Fade(TweenManager& tweens, std::function<float()> getter, std::function<void(float)> setter, float endAlpha,
           float durationSeconds) {
  return tweens.To<float>(std::move(getter), std::move(setter), endAlpha, durationSeconds);
}

Tween Fill(TweenManager& tweens, std::function<float()> getter, std::function<void(float)> setter, float endAmount,
           float durationSeconds) {
  return tweens.To<float>(std::move(getter), std::move(setter), endAmount, durationSeconds);
}

Tween Delay(TweenManager& tweens, float durationSeconds) {
  // The value stays at 0 and the setter ignores it; only the tween's clock matters, so callbacks,
  // Kill and ToPromise work as on any other tween.
  return tweens.To<float>([] { return 0.0f; }, [](float) {}, 0.0f, durationSeconds);
}

}  // namespace bw::Tweens
