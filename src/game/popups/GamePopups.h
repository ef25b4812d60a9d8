#pragma once
// Registers the view template of every popup the game opens.

namespace bw {

class PopupTemplates;

void RegisterGamePopups(PopupTemplates& templates);

}  // namespace bw
