/*
 * Passes solid contacts and trigger entries alike to the level's rules, looking them up through
 * the Ref each time and dropping the event when they are gone.
 */
#include "game/level/Floor.h"

#include "engine/Contact.h"
#include "game/level/GameManager.h"

namespace bw {

Floor::Floor(GameManager& rules) : _rules(&rules) {}

void Floor::OnContact(const Contact& contact) {
  if (GameManager* game = _rules.Get()) game->FloorCollider(*contact.Other);
}

void Floor::OnTriggerEnter(const Contact& contact) {
  if (GameManager* game = _rules.Get()) game->FloorCollider(*contact.Other);
}

}  // namespace bw
