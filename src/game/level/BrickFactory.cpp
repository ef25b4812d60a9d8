/*
 * Builds the brick objects of a level, one per call, under a given parent. Create first sets up
 * what all templates share: layer, tag, place, picture and collider. A switch then chooses the
 * image, adds overlay children where the template has them, and attaches the matching block
 * component with its dependencies taken from the container. The helpers above it turn short
 * picture names into paths and fill the picture sets.
 */
#include "game/level/BrickFactory.h"

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld.h"
#include "engine/SpriteRenderer.h"
#include "game/level/BlockBomb.h"
#include "game/level/BlockLaser.h"
#include "game/level/BlockSimple.h"
#include "game/level/BlockTarget.h"
#include "game/level/BonusFactory.h"
#include "game/level/BrickBlockSwitcher.h"
#include "game/level/GameFxController.h"

namespace bw {
namespace {

constexpr const char* Art = "art/bricks/";

// Path("bomb") gives "art/bricks/bomb.svg".
std::string Path(std::string_view name) { return std::string(Art) + std::string(name) + ".svg"; }

std::array<std::string, 3> Metal(std::string_view metal) {
  const std::string m(metal);
  // For "gold" this lists gold, gold_cracked and gold_cracked2; the order goes from whole to more
  // damaged and must stay so.
  return {Path(m), Path(m + "_cracked"), Path(m + "_cracked2")};
}

BlockSimple::Pictures MakePictures(bool tiny) {
  // The prefix applies to the six plain colours, as in tiny_blue or brick_blue. Metals, block and
  // bomb use the same pictures at both sizes.
  const std::string prefix = tiny ? "tiny_" : "brick_";
  BlockSimple::Pictures p;
  p.Blue = Path(prefix + "blue");
  p.Green = Path(prefix + "green");
  // The white kind is drawn with the picture named grey.
  p.White = Path(prefix + "grey");
  p.Red = Path(prefix + "red");
  p.Purple = Path(prefix + "purple");
  p.Yellow = Path(prefix + "yellow");
  p.Silver = Metal("silver");
  p.Bronze = Metal("bronze");
  p.Gold = Metal("gold");
  p.Block = Path("block");
  p.Bomb = Path("bomb");
  return p;
}

// A child drawn over the brick (same cell). Overlays show and hide through their tint's
// alpha, so a fading brick (which animates Alpha) never reveals a hidden one.
SpriteRenderer& Overlay(GameObject& brick, const char* name, std::string_view image, int order) {
  // Created as a child of the brick, so it belongs to it and can be found by name with FindChild,
  // as the clips of the switcher and the target do.
  GameObject& child = brick.GetEngine().CreateObject(name, &brick);
  auto& sprite = child.AddComponent<SpriteRenderer>(Path(image), Vec2{1.0f, 1.0f});
  sprite.SetSortingOrder(order);
  return sprite;
}

const char* NameOf(BrickTemplate t) {
  switch (t) {
    case BrickTemplate::Brick:
      return "Brick";
    case BrickTemplate::Tiny:
      return "TinyBrick";
    case BrickTemplate::Bomb:
      return "Bomb";
    case BrickTemplate::Switcher:
      return "BrickBlockSwitcher";
    case BrickTemplate::HorizontalLaser:
      return "HorizontalLaser";
    case BrickTemplate::VerticalLaser:
      return "VerticalLaser";
    case BrickTemplate::Target:
      return "TargetBlock";
  }
  // Reached by a value that matches no case, so the object still gets a usable name.
  return "Brick";
}

}  // namespace

GameObject& BrickFactory::Create(Template brickTemplate, Container& container, GameObject& parent, Vec2 worldPosition,
                                 Vec2 localScale) {
  PhysicsWorld& physics = parent.GetEngine().Physics();
  // The layer's name doubles as a sign that this physics world is set up: the first brick names
  // the layer and turns off contacts with falling bonuses, and later bricks skip both.
  if (physics.LayerName(Layer) != LayerName) {
    physics.SetLayerName(Layer, LayerName);
    physics.IgnoreLayerCollision(Layer, BonusFactory::Layer);
  }
  GameObject& o = parent.GetEngine().CreateObject(NameOf(brickTemplate), &parent);
  o.Tag = "Brick";
  o.Layer = Layer;
  // The position is in world space while rotation and scale are relative to the parent.
  o.SetPosition(worldPosition);
  o.SetLocalRotation(0.0f);
  o.SetLocalScale(localScale);

  // The picture first: a block takes the first sprite renderer when it is added.
  auto& picture = o.AddComponent<SpriteRenderer>(std::string{}, Vec2{1.0f, 1.0f});
  // The same one-unit square as the picture, so the area that is hit matches what is drawn.
  o.AddComponent<BoxCollider>(Vec2{1.0f, 1.0f});

  switch (brickTemplate) {
    case Template::Brick:
    case Template::Tiny: {
      const bool tiny = brickTemplate == Template::Tiny;
      picture.Image = Path(tiny ? "tiny_blue" : "brick_blue");
      // No kind is set here or for the switcher, since these templates can wear several; the bomb,
      // the lasers and the target get theirs at once because the template decides it.
      o.AddInjectedComponent<BlockSimple>(container).Sprites = MakePictures(tiny);
      break;
    }
    case Template::Bomb: {
      picture.Image = Path("bomb");
      o.AddInjectedComponent<BlockBomb>(container).SetCurrentBrickType(BrickType::Bomb);
      break;
    }
    case Template::Switcher: {
      picture.Image = Path("brick_blue");
      // The frame has order 1 and keeps its opacity, so it marks the brick as a switcher even
      // while open; the shutter, at order 2, covers it when closed.
      Overlay(o, "Frame", "switcher_frame", 1);
      Overlay(o, BrickBlockSwitcher::ShutterName, "switcher_closed", 2).Tint.a = 0.0f;  // open at first
      o.AddInjectedComponent<BrickBlockSwitcher>(container).Sprites = MakePictures(false);
      break;
    }
    case Template::HorizontalLaser:
    case Template::VerticalLaser: {
      const bool horizontal = brickTemplate == Template::HorizontalLaser;
      picture.Image = Path(horizontal ? "laser_horizontal" : "laser_vertical");
      // The glow starts transparent, and both directions share its picture.
      Overlay(o, "Glow", "laser_glow", 1).Tint.a = 0.0f;
      o.AddInjectedComponent<BlockLaser>(container).SetCurrentBrickType(horizontal ? BrickType::HorizontalLaser
                                                                                   : BrickType::VerticalLaser);
      break;
    }
    case Template::Target: {
      picture.Image = Path("target");
      // The name must equal CoreName in BlockTarget.cpp: its spawn clip finds the child by that
      // name, and with another name the flash would turn into a plain wait. It starts transparent,
      // and the clip raises its alpha to 1 before fading it out again.
      Overlay(o, "Core", "target_core", 1).Tint.a = 0.0f;
      auto& target = o.AddInjectedComponent<BlockTarget>(container);
      target.Sprites = MakePictures(false);
      target.SetCurrentBrickType(BrickType::TargetBlock);
      break;
    }
  }
  return o;
}

}  // namespace bw
