/*
 * Connects the loaded paddle sets to the scene's paddle, to ball creation and to the player's
 * stored choice. OnCreated loads the sets, so SetPaddle and GetBall see only the built-in one
 * before it has run.
 */
#include "game/level/PaddlesSetsManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/level/BallFactory.h"
#include "game/level/PaddleScript.h"
#include "platform/IKeyValueStore.h"

namespace bw {

void PaddlesSetsManager::OnCreated() { _configurations = PaddlesConfigurations::Load(_resources); }

void PaddlesSetsManager::SetPaddleScript(PaddleScript* paddle) { _paddle = paddle; }

PaddleScript* PaddlesSetsManager::Paddle() const {
  if (PaddleScript* p = _paddle.Get()) return p;
  GameObject* object = GetEngine().FindWithTag(PaddleScript::Tag);
  return object ? object->GetComponent<PaddleScript>() : nullptr;
}

void PaddlesSetsManager::SetPaddle(int id) {
  const PaddleConfiguration& set = _configurations.GetPaddleConfiguration(id);
  // Takes the id of the set found, not the one asked for: an unknown 99 is recorded as 0. It
  // changes even when there is no paddle to redraw.
  CurrentPaddleId = set.Id;
  if (PaddleScript* paddle = Paddle()) paddle->SetLook(set.PaddleSprite);
}

const PaddleConfiguration& PaddlesSetsManager::GetBall(int id) const {
  return _configurations.GetPaddleConfiguration(id);
}

GameObject& PaddlesSetsManager::CreateBall(Container& container, int id, Vec2 pos) {
  return BallFactory::CreateBall(GetEngine(), container, GetBall(id), pos);
}

int PaddlesSetsManager::ChooseSetForPlay(IKeyValueStore& store) {
  const int trying = store.GetInt(TryingPaddleSetKey, 0);
  // The stored number is id + 1, so 4 means set 3 and 0 can mean no trial.
  if (trying - 1 >= 0) {
    store.SetInt(TryingPaddleSetKey, 0);  // a trial lasts one ball-and-paddle creation
    return trying - 1;
  }
  return store.GetInt(PaddleSetKey, 0);
}

void PaddlesSetsManager::GiveSet(IKeyValueStore& store, int id) {
  store.SetInt(OwnedKey(id), 1);
  store.SetInt(PaddleSetKey, id);
}

}  // namespace bw
