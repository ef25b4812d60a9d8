#include "game/level/Floor.h"

#include "engine/Contact.h"
#include "game/level/GameManager.h"

namespace bw {

void Floor::OnContact(const Contact& contact) {
  if (GameManager* game = GameManager::Instance()) game->FloorCollider(*contact.Other);
}

void Floor::OnTriggerEnter(const Contact& contact) {
  if (GameManager* game = GameManager::Instance()) game->FloorCollider(*contact.Other);
}

}  // namespace bw
