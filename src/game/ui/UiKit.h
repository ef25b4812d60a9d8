#pragma once
// The game's UI building blocks, shared by every screen and popup: rects, images, texts in
// the palette's colours, the rounded card, the chunky text button and the round icon button.
// Sizes are reference units of a 1080-wide canvas.
//
//   UiRect& card = UiKit::AddRect(engine, "Card", parent).SetSize({860, 700});
//   UiKit::AddPanelArt(engine, card.Object(), 860);
//   UiButton& ok = UiKit::AddButton(engine, "Ok", card.Object(), "green", "OK", 250, 490, 360);

#include <string>

#include "engine/Math.h"
#include "engine/Tween.h"
#include "engine/render/IRenderer.h"

namespace bw {

class Engine;
class GameObject;
class UiButton;
class UiImage;
class UiRect;
class UiText;

namespace UiKit {

// Palette colours (data/art/palette.json) the code uses for text and tints.
inline constexpr Color TextDark{0x2b / 255.0f, 0x24 / 255.0f, 0x50 / 255.0f, 1.0f};
inline constexpr Color OutlineDark{0x14 / 255.0f, 0x12 / 255.0f, 0x3a / 255.0f, 1.0f};
inline constexpr Color GreenDark{0x2a / 255.0f, 0x8a / 255.0f, 0x3a / 255.0f, 1.0f};
inline constexpr Color BlueDark{0x1f / 255.0f, 0x57 / 255.0f, 0xb0 / 255.0f, 1.0f};
inline constexpr Color OrangeDark{0xc2 / 255.0f, 0x62 / 255.0f, 0x0f / 255.0f, 1.0f};
inline constexpr Color GreyDark{0x5f / 255.0f, 0x67 / 255.0f, 0x78 / 255.0f, 1.0f};
inline constexpr Color RedDark{0xa8 / 255.0f, 0x2a / 255.0f, 0x36 / 255.0f, 1.0f};
inline constexpr Color GoldLight{0xff / 255.0f, 0xe4 / 255.0f, 0x9a / 255.0f, 1.0f};
inline constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};

// The panel art is 1000 units wide with caps of these heights (see data/art/ui/panel_*.svg).
inline constexpr float PanelArtWidth = 1000.0f, PanelTopArt = 100.0f, PanelBottomArt = 120.0f;
// The button art's shape (480x168): buttons keep it so their corners stay round.
inline constexpr float ButtonAspect = 480.0f / 168.0f;

UiRect& AddRect(Engine& engine, const std::string& name, GameObject& parent);
UiImage& AddImage(GameObject& o, std::string path, bool raycastTarget);
UiText& AddText(GameObject& o, std::string text, float size, Color color, TextAlign align = TextAlign::Center);
// White text with the game's dark outline and drop shadow (titles, numbers over art).
UiText& AddOutlinedText(GameObject& o, std::string text, float size, Color outline = OutlineDark,
                        TextAlign align = TextAlign::Center);

// A card of any height: a top cap, a middle that stretches and a bottom cap, so the corners
// stay round. The pieces fill the card's width; the caps keep the art's shape.
void AddPanelArt(Engine& engine, GameObject& card, float width);

// The dark outline colour that suits a button colour's label ("green", "blue", ...).
Color LabelOutlineFor(const std::string& colour);

// A chunky button with a white outlined label; `colour` picks the art (green, blue, orange,
// grey). Placed from its parent's top-left corner; its height follows the art's shape.
UiButton& AddButton(Engine& engine, const std::string& name, GameObject& parent, const std::string& colour,
                    const std::string& label, float left, float top, float width);
// The label of a button made by AddButton (to change its text later).
UiText* ButtonLabel(UiButton& button);

// A square button showing one icon (art/ui/icon_*.svg), centred at `position` from the
// anchor point.
UiButton& AddIconButton(Engine& engine, const std::string& name, GameObject& parent, const std::string& icon,
                        Vec2 anchor, Vec2 position, float size);

// Shows a hidden object growing from nothing with a slight overshoot (stars as they are
// earned); nothing when it is already shown.
void PopIn(GameObject& o);

// A purchase's success: shows the hidden object (it carries a UiGroup) growing from 0.6 with an
// overshoot as it fades in, keeps it `seconds` in all, then fades it out and hides it.
Tween ShowForAWhile(GameObject& o, float seconds);

}  // namespace UiKit
}  // namespace bw
