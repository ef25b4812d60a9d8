#pragma once
// The start screen ("Start"): the logo over the loading screen. See LogoScript and StartMenu.

namespace bw {

class Engine;
class Scene;

void BuildStartScene(Engine& engine, Scene& scene);

}  // namespace bw
