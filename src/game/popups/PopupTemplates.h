#pragma once
// The popup view templates, by resource path ("Popups/TryToContinue"). A template builds the
// view's object tree under the popup canvas and adds its Popup component (through the scene's
// container, so the view's own dependencies are filled in). Each feature registers its
// templates once, when the game is composed:
//
//   templates.Register("Popups/NoVideo", [](const PopupBuild& b) -> Popup& {
//     PopupFrame frame = PopupFrame::Create(b, "NoVideo", {860, 640});
//     return frame.Root->AddInjectedComponent<NoVideoPopup>(b.Services);
//   });

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace bw {

class Container;
class Engine;
class GameObject;
class Popup;

struct PopupBuild {
  Engine& GetEngine;
  Container& Services;  // the scene's container
  GameObject& Parent;   // the popup canvas
};

class PopupTemplates final {
 public:
  using Builder = std::function<Popup&(const PopupBuild&)>;

  void Register(std::string path, Builder builder);  // a second template of a path replaces the first
  bool Has(std::string_view path) const;
  // Builds the view; null (and a log line) for a path without a template.
  Popup* Build(std::string_view path, const PopupBuild& build) const;

 private:
  std::map<std::string, Builder, std::less<>> _builders;
};

}  // namespace bw
