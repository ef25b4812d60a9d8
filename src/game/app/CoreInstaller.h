#pragma once
// The project-wide services, bound once for the whole run in the parent container of every
// scene, in this order: the booster inventory (also as the boosters switched on before a
// level), the gold wallet, the economy records and their service, the signal bus with the
// game's signals declared, then the toast service and the tasks system (made on first use: the
// game resolves it at start so it counts from the first signal). It also switches vertical
// sync off.
//
// The fade and the popup layer are made by each scene for itself (SceneFader::Create,
// PopupService::CreateLayer) and bound in that scene's container; FadeIn and FadeOut here
// run the fader of the scene they are given, with no action when it ends.

namespace bw {

class Container;
class Resources;

class CoreInstaller final {
 public:
  CoreInstaller() = delete;

  // project must already hold DisplaySettings and the player's store.
  static void Install(Container& project, const Resources& resources);

  static void FadeIn(Container& scene);
  static void FadeOut(Container& scene);
};

}  // namespace bw
