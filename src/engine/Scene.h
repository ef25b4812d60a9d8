#pragma once
// The scene being played: its name and its own service container (a child of the project's).
// Its objects live in the Engine; loading another scene destroys every object that was not
// marked to survive scene loads.

#include <memory>
#include <string>

#include "engine/Container.h"

namespace bw {

class Scene final {
 public:
  Scene(std::string name, Container& projectContainer)
      : _name(std::move(name)), _services(std::make_unique<Container>(&projectContainer)) {}

  const std::string& Name() const { return _name; }
  Container& Services() { return *_services; }  // lives exactly as long as the scene
  float CameraHalfHeight = 5.0f;                // world units from the screen's centre to its top

 private:
  std::string _name;
  std::unique_ptr<Container> _services;
};

}  // namespace bw
