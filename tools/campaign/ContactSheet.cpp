/*
 * Lays boards out in a grid on one offscreen image and writes it as a PNG. Each board goes through
 * LevelCommands::BoardJson, so block positions and cell sizes come from there and this code works
 * out only the change from world units to pixels. One scale, taken from the width of the phone
 * field, serves the whole sheet, which keeps boards comparable between tiles. The absolute value
 * of a cell code picks the picture; its sign and a range of codes add a tint and a frame.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "CampaignChecker.h"
#include "engine/Resources.h"
#include "engine/render/Palette.h"
#include "engine/render/SdlRenderer.h"
#include "game/level/GameConsts.h"
#include "game/level/LevelCommands.h"
#include "game/level/LevelScene.h"

namespace bw::campaign {
namespace {

std::string Art(std::string_view name) { return fmt::format("art/bricks/{}.svg", name); }

// The picture a cell code shows when the level starts (the brick factory's choice).
std::string ImageFor(int code) {
  static constexpr const char* colours[] = {"blue", "green", "yellow", "red", "grey", "purple"};
  // The sign is dropped, so -3 gives the same picture as 3; DrawContactSheet makes the negative
  // one fainter.
  const int a = std::abs(code);
  if (a >= 1 && a <= 6) return Art(fmt::format("tiny_{}", colours[a - 1]));
  switch (a) {
    case 10:
      return Art("brick_blue");
    case 11:
      return Art("brick_green");
    case 12:
      return Art("brick_grey");
    case 13:
      return Art("brick_purple");
    case 14:
      return Art("brick_red");
    case 15:
      return Art("brick_yellow");
    case 20:
      return Art("block");
    case 21:
    case 48:
      return Art("bronze");
    case 22:
    case 47:
      return Art("silver");
    case 23:
    case 49:
      return Art("gold");
    case 24:
      return Art("bomb");
    case 61:
      return Art("laser_horizontal");
    case 62:
      return Art("laser_vertical");
    case 63:
      return Art("target");
    default:
      break;
  }
  // These codes follow the order of the table above, not that of 10 to 15: 43 gives brick_yellow,
  // while 12 gives brick_grey. Code 50 matches nothing and falls through to the grey brick.
  if (a >= 41 && a <= 46) return Art(fmt::format("brick_{}", colours[a - 41]));
  return Art("brick_grey");
}

}  // namespace

bool DrawContactSheet(const std::vector<SheetTile>& tiles, const SheetOptions& options,
                      const std::filesystem::path& png, std::string* error) {
  const Resources data(Resources::FindDataRoot());
  const Palette palette = Palette::Load(data);
  // At least one column, as the row count and each tile's place divide by it.
  const int cols = std::max(1, options.Columns);
  const int tileW = std::max(80, options.TileWidth);
  const float pad = tileW * 0.05f;
  const float labelH = tileW * 0.15f;
  // The part of the field a board can use on a phone: from the top line down to the
  // clearance over the paddle, as the checker allows.
  const Screen phone{1080, 1920, 400};
  const float h = LevelSceneLayout::CameraHalfHeight;
  const float fieldW = GameConsts::PlayWidth(phone, h);
  const float top = GameConsts::TopLine(h) - 0.45f;
  const float bottom = LevelSceneLayout::PaddleY + CampaignChecker::PaddleClearance;
  // A tile of 200 pixels has a pad of 10, so the field's width is spread over 180 pixels; heights
  // use the same scale, which keeps blocks in proportion.
  const float scale = (tileW - 2.0f * pad) / fieldW;  // pixels per world unit
  const int tileH = static_cast<int>(std::ceil(labelH + (top - bottom) * scale + 2.0f * pad));
  // Rounds up, so a part-filled last row still gets its height: 25 tiles in 10 columns give (25 +
  // 9) / 10 = 3 rows.
  const int rows =
      static_cast<int>((tiles.size() + static_cast<std::size_t>(cols) - 1) / static_cast<std::size_t>(cols));
  const float margin = tileW * 0.08f;
  const Screen sheet{static_cast<int>(cols * tileW + 2 * margin), static_cast<int>(rows * tileH + 2 * margin), 400};
  auto renderer = SdlRenderer::CreateOffscreen(sheet, data);
  if (!renderer) {
    if (error) *error = "no offscreen image for the sheet";
    return false;
  }
  renderer->Clear(palette.Get("sky_indigo"));
  const Color field = palette.Get("field"), edge = palette.Get("outline_dark"), white = palette.Get("text_white");
  const Color faint = palette.Get("star_faint"), gold = palette.Get("star_gold");
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    const SheetTile& tile = tiles[t];
    const float x0 = margin + static_cast<float>(t % static_cast<std::size_t>(cols)) * tileW;
    const float y0 = margin + static_cast<float>(t / static_cast<std::size_t>(cols)) * tileH;
    const RectF cell{x0 + 3, y0 + 3, tileW - 6.0f, tileH - 6.0f};
    renderer->FillRect(cell, edge);
    renderer->FillRect({cell.X + 2, cell.Y + 2, cell.W - 4, cell.H - 4}, field);

    TextStyle number;
    number.SizePx = labelH * 0.72f;
    number.Fill = tile.Boss ? gold : white;
    number.Align = TextAlign::Left;
    number.ShadowOffset = {0, 2};
    renderer->DrawText(fmt::format("{}", tile.Level), {x0 + pad, y0 + pad * 0.6f, tileW * 0.4f, labelH}, number);
    TextStyle caption = number;
    caption.SizePx = labelH * 0.42f;
    caption.Bold = false;
    caption.Fill = faint;
    caption.Align = TextAlign::Right;
    caption.ShadowOffset = {};
    renderer->DrawText(tile.Caption, {x0 + tileW * 0.35f, y0 + pad * 0.6f, tileW * 0.65f - pad, labelH}, caption);

    LevelCommands::BoardOptions o;
    o.Data = tile.Data;
    o.Level = tile.Level;
    std::string why;
    const auto text = LevelCommands::BoardJson(o, &why);
    if (!text) continue;  // the checker reports it; the sheet shows an empty field
    const auto j = nlohmann::json::parse(*text);
    const float lift = j["parentY"].get<float>() - LevelSceneLayout::BoardStartY;
    const float bw = j["cellWidth"].get<float>(), bh = j["cellHeight"].get<float>();
    // The pixel position of world point (0, 0): x is the middle of the field, and y lies top *
    // scale below the field's upper edge, because world y grows upwards and pixel y downwards.
    const float ox = x0 + pad + fieldW * 0.5f * scale, oy = y0 + labelH + pad + top * scale;
    // Keeps a block that sticks out of the tile from painting over its neighbour. The skip above
    // comes before this push, so each push meets its pop.
    renderer->PushClip(cell);
    for (const auto& b : j["blocks"]) {
      const int code = b["code"].get<int>();
      const float x = b["x"].get<float>(), y = b["y"].get<float>() + lift;
      const float w = bw, hh = bh;
      ImageDraw draw;
      draw.Image = ImageFor(code);
      draw.Dst = {ox + (x - w * 0.5f) * scale, oy - (y + hh * 0.5f) * scale, w * scale, hh * scale};
      if (code < 0) draw.Tint = Color{1, 1, 1, 0.45f};
      renderer->DrawImage(draw);
      const int a = std::abs(code);
      // The frame goes over the block's own picture and copies its rectangle and tint, so it fades
      // with a negative code.
      if (a >= 41 && a <= 50) {
        ImageDraw frame = draw;
        frame.Image = Art("switcher_frame");
        renderer->DrawImage(frame);
      }
    }
    renderer->PopClip();
  }
  renderer->Present();
  return renderer->SavePng(png, error);
}

}  // namespace bw::campaign
