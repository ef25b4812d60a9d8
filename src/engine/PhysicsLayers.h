#pragma once
// Physics layers: every object sits on one of 32 layers (GameObject::Layer). Queries take a
// mask with one bit per layer; which layer pairs collide is set on the PhysicsWorld.

#include <cstdint>

namespace bw::PhysicsLayers {

constexpr int Count = 32;
constexpr std::uint32_t All = 0xFFFFFFFFu;

constexpr bool IsValid(int layer) { return layer >= 0 && layer < Count; }
// The mask bit of one layer (0 for a layer outside 0..31, so a bad layer matches nothing).
constexpr std::uint32_t Bit(int layer) { return IsValid(layer) ? (1u << layer) : 0u; }

}  // namespace bw::PhysicsLayers
