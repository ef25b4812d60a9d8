/*
 * Draws the campaign's boards from a level number, a seed and a variant. PlanFor settles role,
 * difficulty and newly introduced kind; Generate picks a pattern, which fills a Drawing with
 * region ids and fixed bricks, and Dress turns those into cell codes. Later steps alter the
 * dressed board: metal outlines, added bombs and lasers, the introduced kind, and doors into
 * closed pockets. A board with too few or unreachable bricks is dropped and drawn again. The draws
 * share one generator, so their order is part of the result. The shape functions compare boards,
 * and Rerolls keeps the variant chosen for a level.
 */
#include "CampaignGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "CampaignRandom.h"
#include "engine/Log.h"
#include "game/level/LevelsManager.h"

namespace bw::campaign {
namespace {

// ---- cell values while drawing -------------------------------------------------------------
// A drawing holds 0 (empty), a region id 1..99 (dressed later: a higher id gets a harder
// material) or Fixed + a cell code (a brick the pattern wants as it is).
constexpr int Fixed = 1000;
constexpr int FixBlock = Fixed + 20, FixBomb = Fixed + 24, FixHLaser = Fixed + 61, FixVLaser = Fixed + 62,
              FixTarget = Fixed + 63;

// Colours in a fixed order; the three code families per colour.
enum Colour { Blue, Green, Yellow, Red, Grey, Purple };
// The three arrays share the Colour index: 15, 3 and 43 are all at index 2, yellow. Allowed and
// PlainOf rely on that to turn a tiny or switcher code back into its plain brick, so an entry
// moved in one array must move in all.
constexpr std::array<int, 6> BrickCode{10, 11, 15, 14, 12, 13};
constexpr std::array<int, 6> TinyCode{1, 2, 3, 4, 5, 6};
constexpr std::array<int, 6> SwitcherCode{41, 42, 43, 44, 45, 46};

// A board in the making, stored row by row. On a zig-zag board the odd rows are shifted half a
// cell and are one cell shorter, and Fill leaves their last stored cell at 0. With ten columns Dx
// runs from -4.5 to 4.5 on a straight row and from -4 to 4 on a shifted one.
struct Drawing {
  int Rows = 0, Cols = 0;
  bool ZigZag = false;
  std::vector<int> Cells;

  Drawing(int rows, int cols, bool zig) : Rows(rows), Cols(cols), ZigZag(zig), Cells(rows * cols, 0) {}
  int& At(int r, int c) { return Cells[static_cast<std::size_t>(r * Cols + c)]; }
  int Get(int r, int c) const { return Cells[static_cast<std::size_t>(r * Cols + c)]; }
  bool Shifted(int r) const { return ZigZag && (r % 2 == 1); }
  int Width(int r) const { return Shifted(r) ? Cols - 1 : Cols; }
  // Signed distance of the cell's centre from the board's middle, in cells.
  double Dx(int r, int c) const { return c + (Shifted(r) ? 0.5 : 0.0) - (Cols - 1) * 0.5; }
  // With ten columns, column 2 mirrors to 7, or to 6 in a shifted row, which has nine cells.
  int Mirror(int r, int c) const { return Width(r) - 1 - c; }
  // Fills every cell of the board with f(r, c) (skipped zig-zag cells stay empty).
  template <class F>
  void Fill(F f) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Width(r); ++c) At(r, c) = f(r, c);
  }
  void SetPair(int r, int c, int v) {
    At(r, c) = v;
    At(r, Mirror(r, c)) = v;
  }
  int Count(const std::function<bool(int)>& pred) const {
    return static_cast<int>(std::count_if(Cells.begin(), Cells.end(), pred));
  }
};

bool IsRegion(int v) { return v > 0 && v < Fixed; }

// ---- the curve -----------------------------------------------------------------------------

const std::vector<KindIntro> kIntros = {
    {"plain", 1},     {"tiny", 3},    {"bronze", 5},  {"zig-zag", 8},         {"bomb", 11},
    {"block", 14},    {"silver", 17}, {"gold", 23},   {"hlaser", 27},         {"vlaser", 32},
    {"switcher", 37}, {"fading", 46}, {"target", 56}, {"metal-switcher", 72}, {"fading-metal", 91},
};

double BaseDifficulty(int level) {
  // A quick climb over the first hundred levels, then a slow one: 0.03 at level 1, ~0.42 at
  // 100, ~0.72 at 300, 0.85 at 500 (bosses go 0.12 higher).
  const double t = (level - 1) / 499.0;
  return 0.03 + 0.82 * (1.0 - std::exp(-3.2 * t)) / (1.0 - std::exp(-3.2));
}

// ---- pictures ------------------------------------------------------------------------------
// Ten columns wide. Letters are fixed bricks: R red, G green, B blue, Y yellow, P purple,
// W grey, Z bronze, S silver, O gold, # block, * bomb, @ target, - and | lasers; digits are
// regions the dresser colours; '.' is empty.
struct Picture {
  std::string_view Name;
  int MinLevel;
  // Ten characters in every row, as FromPicture reads columns 0 to 9 without a length check.
  std::vector<std::string_view> Rows;
};

// Materials may come before their introduction: the castle is offered from level 16 and silver
// unlocks at 17, so at 16 Allowed turns its S cells into bronze.
const std::vector<Picture> kPictures = {
    {"heart",
     6,
     {".RRR..RRR.", "RRRRRRRRRR", "RRRWRRRRRR", "RRRRRRRRRR", ".RRRRRRRR.", "..RRRRRR..", "...RRRR...", "....RR...."}},
    {"invader",
     6,
     {"..P....P..", "...P..P...", "..PPPPPP..", ".PP.PP.PP.", "PPPPPPPPPP", "P.PPPPPP.P", "P.P....P.P", "..PP..PP.."}},
    {"mushroom",
     7,
     {"...RRRR...", "..RWRRWR..", ".RRRRRRRR.", "RWRRRRRRWR", "RRRWRRWRRR", "...YYYY...", "...YYYY...", "..YYYYYY.."}},
    {"tree",
     9,
     {"....GG....", "...GGGG...", "..GGGGGG..", "...GGGG...", "..GGGGGG..", ".GGGGGGGG.", "GGGGGGGGGG", "....ZZ....",
      "....ZZ...."}},
    {"crown", 20, {".O..OO..O.", ".OO.OO.OO.", ".OOOOOOOO.", ".OROOOOBO.", ".OOOOOOOO.", ".SSSSSSSS."}},
    {"rocket",
     9,
     {"....RR....", "...WWWW...", "...WBBW...", "...WWWW...", "...WWWW...", "..RWWWWR..", ".RRWWWWRR.", ".R.YYYY.R.",
      "....YY...."}},
    {"house",
     7,
     {"....RR....", "...RRRR...", "..RRRRRR..", ".RRRRRRRR.", "..WWWWWW..", "..WBWWBW..", "..WWWWWW..", "..WWZZWW..",
      "..WWZZWW.."}},
    {"smiley", 4, {"...YYYY...", "..YYYYYY..", ".YYBYYBYY.", ".YYYYYYYY.", ".YRYYYYRY.", "..YRRRRY..", "...YYYY..."}},
    {"trophy",
     25,
     {".OOOOOOOO.", "O.OOOOOO.O", "O.OOOOOO.O", ".OOOOOOOO.", "...OOOO...", "....OO....", "...SSSS...", "..SSSSSS.."}},
    {"cat", 6, {".P......P.", ".PP....PP.", ".PPPPPPPP.", ".PGPPPPGP.", ".PPPPPPPP.", "..PPRRPP..", "...PPPP..."}},
    {"ghost", 8, {"...WWWW...", "..WWWWWW..", ".WWBWWBWW.", ".WWBWWBWW.", ".WWWWWWWW.", ".WWWWWWWW.", ".WW.WW.WW."}},
    {"star",
     8,
     {"....YY....", "....YY....", "YYYYYYYYYY", ".YYYYYYYY.", "..YYYYYY..", "..YYYYYY..", ".YYY..YYY.", ".YY....YY."}},
    {"flower",
     5,
     {"...R..R...", "..RRRRRR..", "..RRYYRR..", "..RRYYRR..", "..RRRRRR..", "...R..R...", "....GG....", "..G.GG.G..",
      "...GGGG..."}},
    {"gem", 18, {"..BBBBBB..", ".BSBBBBSB.", "BBBBBBBBBB", ".BBBBBBBB.", "..BBBBBB..", "...BBBB...", "....BB...."}},
    {"ufo", 12, {"....GG....", "...GGGG...", "..WWWWWW..", ".WYWYWYWW.", "WWWWWWWWWW", ".WW....WW.", "..W....W.."}},
    {"owl",
     10,
     {".Z......Z.", ".ZZZZZZZZ.", "ZWWZZZZWWZ", "ZWBZZZZBWZ", "ZZZZYYZZZZ", ".ZZZZZZZZ.", "..ZZZZZZ..", "..Y.YY.Y.."}},
    {"anchor",
     15,
     {"....BB....", "...B..B...", "....BB....", "..BBBBBB..", "....BB....", "B...BB...B", "BB..BB..BB", ".BBBBBBBB.",
      "...BBBB..."}},
    {"robot",
     30,
     {"....|.....", "..WWWWWW..", "..W@WW@W..", "..WWWWWW..", "..WRRRRW..", "-WWWWWWWW-", ".W.WWWW.W.", "...W..W..."}},
    {"bombcart", 13, {"...*..*...", "..RRRRRR..", ".RR*RR*RR.", ".RRRRRRRR.", "..ZZ..ZZ..", "..ZZ..ZZ.."}},
    {"castle", 16, {"S.S.SS.S.S", "SSSSSSSSSS", "SWWWWWWWWS", "SW##WW##WS", "SWWWWWWWWS", "SWWWOOWWWS", "SWWW..WWWS"}},
    {"skull",
     40,
     {"..WWWWWW..", ".WWWWWWWW.", "WW..WW..WW", "WW.*WW*.WW", "WWWWWWWWWW", ".WWW..WWW.", "..W.WW.W..", "..WWWWWW.."}},
    {"butterfly",
     22,
     {"PP......PP", "PPP....PPP", "PBPP..PPBP", "PPPPYYPPPP", "..PPYYPP..", ".PPP..PPP.", "PPP....PPP", "PP......PP"}},
    {"fish", 11, {"...BBBB...", "..BBBBBB.B", ".BYBBBBBBB", "BBBBBBBBBB", ".BBBBBBBBB", "..BBBBBB.B", "...BBBB..."}},
    {"cherry",
     14,
     {"......G...", ".....GG...", "....G..G..", "...G....G.", "..RR...RR.", ".RRRR.RRRR", ".RWRR.RWRR", "..RR...RR."}},
};

// Letters and signs give Fixed plus a cell code, which keeps its material; the digits 1 to 9 give
// a region id, and the rest, '.' included, an empty cell.
int PictureCode(char ch) {
  switch (ch) {
    case 'R':
      return Fixed + 14;
    case 'G':
      return Fixed + 11;
    case 'B':
      return Fixed + 10;
    case 'Y':
      return Fixed + 15;
    case 'P':
      return Fixed + 13;
    case 'W':
      return Fixed + 12;
    case 'Z':
      return Fixed + 21;
    case 'S':
      return Fixed + 22;
    case 'O':
      return Fixed + 23;
    case '#':
      return FixBlock;
    case '*':
      return FixBomb;
    case '@':
      return FixTarget;
    case '-':
      return FixHLaser;
    case '|':
      return FixVLaser;
    default:
      break;
  }
  if (ch >= '1' && ch <= '9') return ch - '0';
  return 0;
}

// ---- generation context --------------------------------------------------------------------

struct Context {
  LevelPlan Plan;
  CampaignRandom& Rng;
  // A permutation of the colour indexes, filled by Generate; Dress cycles through its first four
  // for the regions.
  std::array<int, 6> Palette{};  // colour order for this level
  bool ForceZigZag = false;      // the level that introduces zig-zag boards
  double D() const { return Plan.Difficulty; }
  bool Has(std::string_view kind) const { return Plan.Unlocked(kind); }
};

// Height of a pattern: from lo at difficulty 0 to hi at 1, one row of chance either way, then the
// role's two rows. For 4 to 12 at difficulty 0.5 that is 7 to 9 rows, for a boss 9 to 11. The
// clamp keeps it one below MaxRows, so ten columns get at most 14.
int RowsFor(const Context& ctx, int cols, int lo, int hi) {
  const double d = ctx.D();
  int rows = lo + static_cast<int>(std::lround(d * (hi - lo))) + ctx.Rng.Between(-1, 1);
  if (ctx.Plan.Role == LevelRole::Breather) rows -= 2;
  if (ctx.Plan.Role == LevelRole::Boss) rows += 2;
  return std::clamp(rows, 3, CampaignGenerator::MaxRows(cols) - 1);
}

// ---- patterns ------------------------------------------------------------------------------
// Each draws into a drawing of the size it chooses, symmetric about the middle column unless
// the picture is not. Region ids grow toward where the hard bricks go (top, centre).

using PatternFn = std::function<Drawing(Context&)>;

// Bands count from the bottom, so the top band has the highest id and is dressed first: with 8
// rows and bands of 2 the ids run from 4 down to 1.
Drawing Stripes(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 4, 12);
  Drawing d(rows, 10, false);
  const int band = ctx.Rng.Between(1, 2);
  const bool margin = ctx.Rng.Chance(0.5);
  const bool gaps = rows > 6 && ctx.Rng.Chance(0.35);
  d.Fill([&](int r, int c) {
    if (margin && (c == 0 || c == 9) && r % 2 == 0) return 0;
    if (gaps && r % 3 == 2) return 0;
    return (rows - 1 - r) / band + 1;
  });
  return d;
}

// Rings are pairs of columns at the same distance from the middle, with id 5 in the middle and 1
// at the walls. Hollow boards drop rings 1 and 3 except in the bottom row. Stagger shortens the
// outer even rings from the top: with 2, ring 2 loses two rows and ring 4 loses four.
Drawing Columns(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 5, 12);
  Drawing d(rows, 10, false);
  const bool hollow = ctx.Rng.Chance(0.5);
  const int stagger = ctx.Rng.Between(0, 2);
  d.Fill([&](int r, int c) {
    const int ring = static_cast<int>(std::fabs(d.Dx(r, c)));  // 0 (middle) .. 4
    if (hollow && ring % 2 == 1 && r < rows - 1) return 0;
    if (stagger && ring % 2 == 0 && r < stagger * (ring / 2)) return 0;
    return 5 - ring;
  });
  return d;
}

Drawing Checker(Context& ctx) {
  const bool zig = ctx.Has("zig-zag") && ctx.Rng.Chance(0.4);
  const int rows = RowsFor(ctx, 10, 4, 12);
  Drawing d(rows, 10, zig);
  const bool sparse = ctx.Rng.Chance(0.45);
  const int cell = ctx.Rng.Between(1, 2);
  d.Fill([&](int r, int c) {
    // x is the column on a straight row and the column plus 1 on a shifted one. It is never
    // negative, so x / cell and % 2 keep the squares regular.
    const int x = static_cast<int>(std::floor(d.Dx(r, c) + 5.0));
    const bool odd = ((r / cell) + (x / cell)) % 2 == 1;
    if (sparse && odd) return 0;
    return odd ? 1 : 2 + (r < rows / 2 ? 1 : 0);
  });
  return d;
}

Drawing Pyramid(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 5, 11);
  const bool zig = ctx.Has("zig-zag") && ctx.Rng.Chance(0.5);
  Drawing d(rows, 10, zig);
  const bool inverted = ctx.Rng.Chance(0.4);
  d.Fill([&](int r, int c) {
    const int k = inverted ? rows - 1 - r : r;
    // The row at the tip reaches 0.5 to each side, which keeps two cells on a straight row; the
    // row at the base reaches 5.5, which keeps them all. Ids grow toward the tip, whichever way up
    // it is.
    const double half = 0.5 + k * 5.0 / std::max(1, rows - 1);
    if (std::fabs(d.Dx(r, c)) > half) return 0;
    return inverted ? r / 2 + 1 : (rows - 1 - r) / 2 + 1;
  });
  return d;
}

Drawing Diamond(Context& ctx) {
  // | 1 makes the count odd, so a single row is the widest; 14 becomes 15, still within
  // MaxRows(10).
  const int rows = std::max(5, RowsFor(ctx, 10, 6, 13) | 1);
  const bool zig = ctx.ForceZigZag || (ctx.Has("zig-zag") && ctx.Rng.Chance(0.6));
  Drawing d(rows, 10, zig);
  const double cy = (rows - 1) * 0.5;
  const double ry = cy + 0.5, rx = 5.0;
  const bool rings = ctx.Rng.Chance(0.4);
  d.Fill([&](int r, int c) {
    const double t = std::fabs(d.Dx(r, c)) / rx + std::fabs(r - cy) / ry;
    if (t > 1.0) return 0;
    // t is near 0 in the centre and 1 on the outline. Without zig-zag the two middle cells have t
    // = 0.1 and land in layer 3, so the ids run from 1 to 4.
    const int layer = static_cast<int>((1.0 - t) * 4.0);  // 0 outside .. 3 core
    if (rings && layer == 1) return 0;
    return layer + 1;
  });
  return d;
}

Drawing Frames(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 6, 13);
  Drawing d(rows, 10, false);
  const bool alternate = ctx.Rng.Chance(0.5);
  d.Fill([&](int r, int c) {
    const int ring = std::min({r, rows - 1 - r, c, 9 - c});
    if (alternate && ring % 2 == 1) return 0;
    return ring + 1;
  });
  return d;
}

Drawing Wave(Context& ctx) {
  const int rows = std::max(6, RowsFor(ctx, 10, 6, 13));
  Drawing d(rows, 10, false);
  // One or two bands that rise and fall smoothly across the board.
  const bool twin = rows >= 9 && ctx.Rng.Chance(0.5);
  const double thickness = twin ? 2.0 : 2.5 + ctx.Rng.Below(2);
  const double amplitude = std::min(2.0, rows * 0.18);
  const double bend = ctx.Rng.Chance(0.5) ? 1.0 : -1.0;
  d.Fill([&](int r, int c) {
    const double x = std::fabs(d.Dx(r, c)) / 4.5;  // 0 in the middle .. 1 at the walls
    // Rows count downward, so with bend 1 the band hangs low in the middle and rises to the walls,
    // and with -1 it arches. For 10 rows the amplitude is 1.8, and with bend 1 the top edge goes
    // from about 3.5 near the middle to 0 at the walls.
    const double top = amplitude + bend * amplitude * std::cos(x * 3.14159);
    const double y = r - top;
    if (y >= 0.0 && y < thickness) return twin ? 3 : (y < thickness * 0.5 ? 2 : 1);
    if (twin && y >= thickness + 1.0 && y < 2.0 * thickness + 1.0) return 1;
    return 0;
  });
  return d;
}

Drawing Chevrons(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 6, 13);
  const bool zig = ctx.Has("zig-zag") && ctx.Rng.Chance(0.5);
  Drawing d(rows, 10, zig);
  const int period = ctx.Rng.Between(3, 4);
  const bool down = ctx.Rng.Chance(0.5);
  d.Fill([&](int r, int c) {
    const int x = static_cast<int>(std::fabs(d.Dx(r, c)));
    // + 10 keeps r - x above zero, as x is at most 4. The diagonal whose phase is period - 1 is
    // left out below, which cuts the board into stripes.
    const int k = down ? r + x : r - x + 10;
    const int phase = ((k % period) + period) % period;
    if (phase == period - 1) return 0;
    return (rows - 1 - r) * 3 / rows + 1;
  });
  return d;
}

Drawing Circle(Context& ctx) {
  const int rows = std::max(7, RowsFor(ctx, 10, 8, 13));
  const bool zig = ctx.Has("zig-zag") && ctx.Rng.Chance(0.3);
  Drawing d(rows, 10, zig);
  const double cy = (rows - 1) * 0.5;
  const bool ring = ctx.Rng.Chance(0.6);
  d.Fill([&](int r, int c) {
    // Scaled to an ellipse that fills the board. The ids are 4 in the core, 2 around it and 1 at
    // the rim, and a ring board leaves out the zone between 0.25 and 0.45.
    const double x = d.Dx(r, c) / 5.0, y = (r - cy) / (cy + 0.6);
    const double t = std::sqrt(x * x + y * y);
    if (t > 1.0) return 0;
    if (ring && t < 0.45 && t > 0.25) return 0;
    return t < 0.25 ? 4 : (t < 0.6 ? 2 : 1);
  });
  return d;
}

Drawing Blob(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 5, 12);
  Drawing d(rows, 10, false);
  std::vector<int> on(rows * 5);
  for (auto& v : on) v = ctx.Rng.Chance(0.62) ? 1 : 0;
  for (int pass = 0; pass < 2; ++pass) {  // smoothing keeps clumps and drops lone cells
    // Counted from on and written to next, so a cell's new state does not affect its neighbours in
    // the same pass.
    std::vector<int> next = on;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 5; ++c) {
        int n = 0;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc) {
            const int rr = r + dr, cc = c + dc;
            if (dr == 0 && dc == 0) continue;
            const int mc = cc > 4 ? 9 - cc : cc;  // the mirrored half is the same
            if (rr < 0 || rr >= rows || mc < 0) continue;
            n += on[rr * 5 + mc];
          }
        // Five or more of the eight neighbours fill a cell, two or fewer clear it, and 3 or 4
        // leave it. Places beyond the board count as empty, which thins the edges.
        next[r * 5 + c] = n >= 5 ? 1 : (n <= 2 ? 0 : on[r * 5 + c]);
      }
    on = next;
  }
  d.Fill([&](int r, int c) {
    const int half = c < 5 ? c : 9 - c;
    return on[r * 5 + half] ? (rows - 1 - r) * 3 / rows + 1 : 0;
  });
  // Too little is left to make a board: fewer than 14 cells, both halves counted, become stripes.
  if (d.Count(IsRegion) < 14) return Stripes(ctx);
  return d;
}

Drawing FromPicture(Context& ctx, const Picture& p) {
  const int pad = ctx.Plan.Role == LevelRole::Breather ? 0 : ctx.Rng.Between(0, 1);
  Drawing d(static_cast<int>(p.Rows.size()) + pad, 10, false);
  // Later on a picture may come in other colours (the level's palette instead of its own).
  const bool recolour = ctx.Plan.Level > 60 && ctx.Rng.Chance(0.5);
  for (std::size_t r = 0; r < p.Rows.size(); ++r)
    for (int c = 0; c < 10; ++c) {
      int v = PictureCode(p.Rows[r][c]);
      if (recolour && v >= Fixed + 10 && v <= Fixed + 15) {
        // Colours are exchanged through the palette: red is index 3 and becomes the colour at
        // Palette[3]. The palette is a permutation, so two colours of a picture stay different,
        // and metals, blocks and bombs are left alone.
        const auto at = std::find(BrickCode.begin(), BrickCode.end(), v - Fixed) - BrickCode.begin();
        v = Fixed + BrickCode[static_cast<std::size_t>(ctx.Palette[static_cast<std::size_t>(at)])];
      }
      d.At(static_cast<int>(r) + pad, c) = v;
    }
  return d;
}

Drawing PicturePattern(Context& ctx) {
  std::vector<const Picture*> fit;
  for (const auto& p : kPictures)
    if (p.MinLevel <= ctx.Plan.Level) fit.push_back(&p);
  // The earliest picture is for level 4, so levels 2 and 3 get stripes when they draw this
  // pattern.
  if (fit.empty()) return Stripes(ctx);
  return FromPicture(ctx, *fit[ctx.Rng.Below(static_cast<int>(fit.size()))]);
}

// Shelves of unbreakable blocks with gaps; bricks on and between them.
Drawing Shelves(Context& ctx) {
  const int rows = std::max(7, RowsFor(ctx, 10, 7, 13));
  Drawing d(rows, 10, false);
  // Early shelves have wide gaps; later ones make the ball work for its way in.
  const int gap = ctx.Plan.Level < 80 ? ctx.Rng.Between(2, 3) : ctx.Rng.Between(1, 2);
  const int every = ctx.Rng.Between(3, 4);
  d.Fill([&](int r, int c) {
    const int x = static_cast<int>(std::fabs(d.Dx(r, c)));  // 0..4
    // A shelf is the last row of its group, but not the bottom row of the board. Openings
    // alternate between the middle and the walls: a gap of 2 opens columns 3 to 6 on the first
    // shelf and 0, 1, 8 and 9 on the next.
    if (r % every == every - 1 && r < rows - 1) {
      const bool open = ((r / every) % 2 == 0) ? x < gap : x >= 5 - gap;
      return open ? 0 : FixBlock;
    }
    return (rows - 1 - r) / every + 1;
  });
  return d;
}

// Cells of blocks open at the bottom, each holding hard bricks.
Drawing Cages(Context& ctx) {
  const int rows = std::max(7, RowsFor(ctx, 10, 7, 12));
  Drawing d(rows, 10, false);
  d.Fill([&](int r, int) { return r >= rows - 2 ? 1 : (r == 0 ? 2 : 1); });
  const int top = ctx.Rng.Between(1, 2);
  // Three cages, 3 cells inside: columns 0-3 wall pattern "#x#", mirrored, and the middle one.
  for (int r = top; r < top + 4 && r < rows - 2; ++r) {
    for (int c : {0, 3, 6, 9}) d.At(r, c) = FixBlock;
    // The roof runs across the whole board, so the bricks above it are cut off until OpenPockets
    // turns two roof blocks into doors.
    if (r == top)
      for (int c = 0; c < 10; ++c) d.At(r, c) = FixBlock;
  }
  // Refills what lies below the roof in the cage rows: id 5 right under it and 4 further down, the
  // highest on the board, so these are dressed first.
  for (int r = top + 1; r < top + 4 && r < rows - 2; ++r)
    for (int c = 0; c < 10; ++c)
      if (d.Get(r, c) != FixBlock) d.At(r, c) = (r == top + 1) ? 5 : 4;
  if (ctx.Has("bomb") && ctx.Rng.Chance(0.5)) d.At(top + 2, 4) = d.At(top + 2, 5) = FixBomb;
  return d;
}

// Pillars of blocks standing in a field of bricks.
Drawing Pillars(Context& ctx) {
  const int rows = std::max(6, RowsFor(ctx, 10, 6, 12));
  Drawing d(rows, 10, false);
  const int height = ctx.Rng.Between(2, std::max(2, rows / 2));
  const bool outer = ctx.Rng.Chance(0.5);
  d.Fill([&](int r, int c) {
    const int x = static_cast<int>(std::fabs(d.Dx(r, c)));
    // Pillars stand in columns 1 and 8 or in 3 and 6, from the second row down; the row above them
    // stays brick.
    const bool pillar = (outer ? x == 3 : x == 1) && r >= 1 && r <= height;
    if (pillar) return FixBlock;
    return (rows - 1 - r) * 3 / rows + 1;
  });
  return d;
}

// Bombs in a lattice: every hit near one shakes loose the bricks around it.
Drawing Minefield(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 6, 12);
  const bool zig = ctx.Has("zig-zag") && ctx.Rng.Chance(0.3);
  Drawing d(rows, 10, zig);
  const int step = ctx.Rng.Between(3, 4);
  d.Fill([&](int r, int) { return (rows - 1 - r) * 3 / rows + 1; });
  // The first column alternates between 1 and 2 from one bomb row to the next, and c stays in the
  // left half because SetPair adds the mirror. On straight rows with step 3, row 1 has bombs in
  // columns 1, 4, 5 and 8, and row 4 in 2 and 7.
  for (int r = 1; r < rows - 1; r += step)
    for (int c = (r / step) % 2 == 0 ? 1 : 2; c < d.Width(r) / 2; c += step) d.SetPair(r, c, FixBomb);
  return d;
}

// Rows that end in horizontal lasers, sometimes crowned by vertical ones.
Drawing LaserRails(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 6, 12);
  Drawing d(rows, 10, false);
  const int every = ctx.Rng.Between(2, 3);
  d.Fill([&](int r, int) { return (rows - 1 - r) / every + 1; });
  for (int r = 1; r < rows; r += every) d.SetPair(r, 0, FixHLaser);
  if (ctx.Has("vlaser") && ctx.Rng.Chance(0.6)) {
    d.SetPair(0, 2, FixVLaser);
    for (int c = 3; c < 7; ++c) d.At(0, c) = 0;
  }
  return d;
}

Drawing LaserCross(Context& ctx) {
  const int rows = std::max(7, RowsFor(ctx, 10, 7, 12));
  Drawing d(rows, 10, false);
  d.Fill([&](int r, int c) {
    const int x = static_cast<int>(std::fabs(d.Dx(r, c)));
    return x == 0 || r == rows / 2 ? 3 : ((rows - 1 - r) * 2 / rows + 1);
  });
  d.SetPair(rows / 2, 0, FixHLaser);
  d.At(0, 4) = d.At(0, 5) = FixVLaser;
  if (ctx.Has("vlaser")) return d;
  // Before vertical lasers unlock, Allowed would leave these two cells empty, so they go back to
  // region 2 and become bricks.
  d.At(0, 4) = d.At(0, 5) = 2;
  return d;
}

// Target blocks among sparse bricks: their sparks pick off what the ball misses.
Drawing TargetGarden(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 6, 12);
  Drawing d(rows, 10, false);
  d.Fill([&](int r, int c) {
    const int x = static_cast<int>(std::floor(d.Dx(r, c) + 5.0));
    if ((r + x) % 3 == 0 && r > 0) return 0;
    return (rows - 1 - r) * 3 / rows + 1;
  });
  // Targets go into columns 2 and 7 of rows 2, 6 and 10, as far as the board reaches above its
  // bottom row, over holes as well as bricks.
  for (int r = 2; r < rows - 1; r += 4) d.SetPair(r, 2, FixTarget);
  return d;
}

// Rows of switchers between plain rows: at every other move they close into blocks.
Drawing SwitchRows(Context& ctx) {
  const int rows = RowsFor(ctx, 10, 5, 12);
  const bool zig = ctx.Has("zig-zag") && ctx.Rng.Chance(0.3);
  Drawing d(rows, 10, zig);
  const int every = ctx.Rng.Between(2, 3);
  // The ordinary ids stay far below 90 here, so Dress can tell the switcher rows apart and treat
  // them first.
  d.Fill([&](int r, int) { return r % every == 0 ? 90 : (rows - 1 - r) / 3 + 1; });
  return d;
}

// A wide board with a twelve-column grid, for finer shapes later in the map.
Drawing Lattice12(Context& ctx) {
  const int rows = RowsFor(ctx, 12, 6, 15);
  Drawing d(rows, 12, false);
  // Kind 0 is a checkerboard with every fourth row full, kind 1 has diagonal gaps mirrored about
  // the middle, where the ids are highest, and kind 2 is a diamond with ids from 1 to 5.
  const int kind = ctx.Rng.Below(3);
  d.Fill([&](int r, int c) {
    const double x = std::fabs(d.Dx(r, c));
    if (kind == 0) return ((r + c) % 2 == 0 || r % 4 == 0) ? (rows - 1 - r) * 3 / rows + 1 : 0;
    if (kind == 1) return (static_cast<int>(x) + r) % 4 == 3 ? 0 : static_cast<int>(6 - x) / 2 + 1;
    const double cy = (rows - 1) * 0.5;
    const double t = std::fabs(x) / 6.0 + std::fabs(r - cy) / (cy + 1.0);
    return t > 1.0 ? 0 : static_cast<int>((1.0 - t) * 5.0) + 1;
  });
  return d;
}

// Eight wide columns: big bricks, for breathers.
Drawing Wide8(Context& ctx) {
  const int rows = std::clamp(RowsFor(ctx, 8, 3, 9), 3, CampaignGenerator::MaxRows(8) - 1);
  Drawing d(rows, 8, false);
  const bool arch = ctx.Rng.Chance(0.5);
  d.Fill([&](int r, int c) {
    const double x = std::fabs(d.Dx(r, c));
    if (arch && r >= rows - 2 && x < 1.0) return 0;
    return (rows - 1 - r) / 2 + 1;
  });
  return d;
}

struct PatternEntry {
  std::string_view Name;
  std::string_view Needs;  // a kind that must be unlocked, or empty
  double Weight;
  PatternFn Make;
};

const std::vector<PatternEntry>& Patterns() {
  // Built on the first call and kept, so the pointers ChoosePattern returns stay valid.
  static const std::vector<PatternEntry> all = {
      {"stripes", "", 1.0, Stripes},
      {"columns", "", 0.8, Columns},
      {"checker", "", 1.0, Checker},
      {"pyramid", "", 0.9, Pyramid},
      {"diamond", "", 1.0, Diamond},
      {"frames", "", 0.9, Frames},
      {"wave", "", 0.9, Wave},
      {"chevrons", "", 0.8, Chevrons},
      {"circle", "", 0.8, Circle},
      {"blob", "", 0.7, Blob},
      {"picture", "", 2.2, PicturePattern},
      {"shelves", "block", 1.0, Shelves},
      {"cages", "block", 0.8, Cages},
      {"pillars", "block", 0.8, Pillars},
      {"minefield", "bomb", 0.9, Minefield},
      {"laser-rails", "hlaser", 0.9, LaserRails},
      {"laser-cross", "hlaser", 0.6, LaserCross},
      {"target-garden", "target", 0.8, TargetGarden},
      {"switch-rows", "switcher", 0.9, SwitchRows},
      {"lattice", "silver", 0.8, Lattice12},
      {"wide", "", 0.5, Wide8},
  };
  return all;
}

// The pattern an introduction level is built around.
std::string_view FeaturePattern(std::string_view feature) {
  // The names must match those in Patterns. Kinds without a pattern of their own fall through to
  // an ordinary choice, and EnsureFeature puts the kind on the board.
  if (feature == "block") return "shelves";
  if (feature == "bomb") return "minefield";
  if (feature == "hlaser") return "laser-rails";
  if (feature == "vlaser") return "laser-cross";
  if (feature == "switcher") return "switch-rows";
  if (feature == "target") return "target-garden";
  if (feature == "zig-zag") return "diamond";
  if (feature == "gold") return "frames";
  return "";
}

// ---- dressing ------------------------------------------------------------------------------

// A cell code as the level's unlocked kinds allow it (a picture's gold is silver early on).
int Allowed(const Context& ctx, int code) {
  const bool fading = code < 0;
  int a = std::abs(code);
  // The order of these lines lets a code fall several steps: gold on level 4 becomes silver, then
  // bronze, then a yellow brick, while on level 20 it stops at silver.
  if (a == 23 && !ctx.Has("gold")) a = 22;
  if (a == 22 && !ctx.Has("silver")) a = 21;
  if (a == 21 && !ctx.Has("bronze")) a = 15;
  if (a == 24 && !ctx.Has("bomb")) a = 14;
  if (a == 20 && !ctx.Has("block")) a = 0;
  // Lasers and target blocks have no weaker form, so their cells are left empty.
  if ((a == 61 && !ctx.Has("hlaser")) || (a == 62 && !ctx.Has("vlaser")) || (a == 63 && !ctx.Has("target"))) a = 0;
  if (a >= 1 && a <= 6 && !ctx.Has("tiny")) a = BrickCode[static_cast<std::size_t>(a - 1)];
  if (a >= 41 && a <= 46 && !ctx.Has("switcher")) a = BrickCode[static_cast<std::size_t>(a - 41)];
  if (a >= 47 && a <= 49 && !ctx.Has("metal-switcher")) a = a == 47 ? 22 : (a == 48 ? 21 : 23);
  // The sign is put back last, so a replaced material keeps fading; before fading unlocks the sign
  // is dropped.
  return fading && a != 0 && ctx.Has("fading") ? -a : a;
}

struct Material {
  enum Kind { Colour, Tiny, Metal, Switcher, MetalSwitcher, Fading } Type = Colour;
  int Code = 10;
};

// Gold is tried first, then silver, and bronze is what remains: with both unlocked and difficulty
// 0.5 that is 40, 33 and 27 percent.
int MetalFor(Context& ctx) {
  const double d = ctx.D();
  if (ctx.Has("gold") && ctx.Rng.Chance(0.15 + d * 0.5)) return 23;
  if (ctx.Has("silver") && ctx.Rng.Chance(0.3 + d * 0.5)) return 22;
  return 21;
}

// Gives each region one material and returns the cell codes. Regions are taken from the highest id
// down, so the hardest places have first claim on the metal budget. At most one region becomes a
// switcher, one fading and one tiny.
std::vector<int> Dress(Context& ctx, const Drawing& d) {
  std::map<int, int> sizes;  // region id -> cells
  for (int v : d.Cells)
    if (IsRegion(v)) ++sizes[v];
  const int total = std::max(1, d.Count([](int v) { return v != 0; }));

  // How much of the board may be metal, switchers or fading.
  const double dd = ctx.D();
  // The share is 8 percent at difficulty 0.1, 30 percent at 0.5 and stops at 45 percent near 0.77.
  double metalShare = ctx.Has("bronze") ? std::clamp(0.08 + (dd - 0.1) * 0.55, 0.0, 0.45) : 0.0;
  if (ctx.Plan.Role == LevelRole::Breather) metalShare *= 0.3;
  if (ctx.Plan.Role == LevelRole::Boss) metalShare = std::min(0.55, metalShare + 0.1);
  // A level that introduces a metal gets at least a quarter, whatever its difficulty or role.
  if (ctx.Plan.Feature == "bronze" || ctx.Plan.Feature == "silver" || ctx.Plan.Feature == "gold")
    metalShare = std::max(metalShare, 0.25);

  std::map<int, Material> dressed;
  int metalCells = 0, colourIndex = 0;
  bool usedSwitcher = false, usedFading = false, usedTiny = false;
  // Hardest regions first (highest id).
  for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
    const int id = it->first, n = it->second;
    Material m;
    // The colour moves on for metal regions too, and the fifth region has the first one's colour
    // again.
    const int colour = ctx.Palette[static_cast<std::size_t>(colourIndex++ % 4)];
    m.Code = BrickCode[static_cast<std::size_t>(colour)];
    // 90 is the highest id a pattern draws, so it comes first here, and setting usedSwitcher keeps
    // the other regions from switching as well.
    if (id == 90) {  // a pattern's switcher rows
      m.Type = Material::Switcher;
      m.Code = ctx.Has("switcher") ? SwitcherCode[static_cast<std::size_t>(colour)] : m.Code;
      usedSwitcher = true;
      dressed[id] = m;
      continue;
    }
    const bool featureMetal =
        ctx.Plan.Feature == "bronze" || ctx.Plan.Feature == "silver" || ctx.Plan.Feature == "gold";
    // A region turns to metal whole or not at all. With 60 cells and a share of 0.3 the budget is
    // 20, the + 2 letting a small region in on a small budget; a region that does not fit moves on
    // to the choices below.
    if ((metalCells + n) <= metalShare * total + 2 && (ctx.Rng.Chance(0.75) || featureMetal) && ctx.Has("bronze")) {
      m.Type = Material::Metal;
      m.Code = featureMetal ? (ctx.Plan.Feature == "gold"     ? 23
                               : ctx.Plan.Feature == "silver" ? 22
                                                              : 21)
                            : MetalFor(ctx);
      if (ctx.Has("metal-switcher") && !usedSwitcher && ctx.Rng.Chance(0.2 + dd * 0.2)) {
        m.Type = Material::MetalSwitcher;
        m.Code = m.Code == 23 ? 49 : m.Code == 22 ? 47 : 48;
        usedSwitcher = true;
      } else if (ctx.Has("fading-metal") && !usedFading && ctx.Rng.Chance(0.15)) {
        m.Code = -m.Code;
        usedFading = true;
      }
      metalCells += n;
    } else if (ctx.Has("switcher") && !usedSwitcher &&
               (ctx.Plan.Feature == "switcher" || ctx.Rng.Chance(0.12 + dd * 0.25))) {
      m.Type = Material::Switcher;
      m.Code = SwitcherCode[static_cast<std::size_t>(colour)];
      usedSwitcher = true;
    } else if (ctx.Has("fading") && !usedFading && (ctx.Plan.Feature == "fading" || ctx.Rng.Chance(0.12 + dd * 0.25))) {
      m.Type = Material::Fading;
      m.Code = -BrickCode[static_cast<std::size_t>(colour)];
      usedFading = true;
    } else if (ctx.Has("tiny") && !usedTiny && (ctx.Plan.Feature == "tiny" || ctx.Rng.Chance(0.25))) {
      m.Type = Material::Tiny;
      m.Code = TinyCode[static_cast<std::size_t>(colour)];
      usedTiny = true;
    }
    dressed[id] = m;
  }

  std::vector<int> out(d.Cells.size(), 0);
  for (std::size_t i = 0; i < d.Cells.size(); ++i) {
    const int v = d.Cells[i];
    if (v == 0) continue;
    // Every region id on the drawing was counted in sizes, so it has an entry in dressed.
    out[i] = v >= Fixed ? Allowed(ctx, v - Fixed) : Allowed(ctx, dressed[v].Code);
  }
  return out;
}

// A board filled edge to edge is a plain rectangle, and rectangles of one height look alike
// however they are dressed: most get an outline of their own - a roof (the top corners cut in
// steps), a keel (the bottom corners) or an arch under the middle. Only cells the dresser
// colours are cut.
void Outline(Context& ctx, Drawing& d) {
  for (int r = 0; r < d.Rows; ++r)
    for (int c = 0; c < d.Width(r); ++c)
      if (d.Get(r, c) == 0) return;
  if (d.Rows < 4 || !ctx.Rng.Chance(0.7)) return;
  const int kind = ctx.Rng.Below(3), depth = std::clamp(d.Rows / 2, 2, 4);
  auto cut = [&](int r, int c) {
    if (r >= 0 && r < d.Rows && c >= 0 && c < d.Width(r) && IsRegion(d.Get(r, c))) d.SetPair(r, c, 0);
  };
  // The steps shrink by one cell a row: with depth 3 the outermost row loses 3 cells on each side,
  // the next 2, then 1. The arch counts its cells outward from the middle.
  for (int k = 0; k < depth; ++k) {
    const int bottom = d.Rows - 1 - k, middle = d.Width(bottom) / 2 - 1;
    for (int j = 0; j < depth - k; ++j) {
      if (kind == 0) cut(k, j);
      if (kind == 1) cut(bottom, j);
      if (kind == 2) cut(bottom, middle - j);
    }
  }
}

// Pictures grow harder along the map: their outline turns to metal.
void HardenOutline(Context& ctx, LevelData& level) {
  // At difficulty 0.25 one picture in four is hardened, at 0.8 four in five; below 0.25 and on
  // breathers none.
  if (!ctx.Has("bronze") || ctx.D() < 0.25 || ctx.Plan.Role == LevelRole::Breather || !ctx.Rng.Chance(ctx.D())) return;
  const int metal = MetalFor(ctx);
  std::vector<int> copy = level.Board;
  for (int r = 0; r < level.Rows; ++r)
    for (int c = 0; c < level.Cols; ++c) {
      const int v = copy[static_cast<std::size_t>(r * level.Cols + c)];
      if (!(v >= 10 && v <= 15)) continue;
      bool edge = r == 0 || c == 0 || c == level.Cols - 1;
      for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int rr = r + dr, cc = c + dc;
        if (rr < 0 || rr >= level.Rows || cc < 0 || cc >= level.Cols) continue;
        if (copy[static_cast<std::size_t>(rr * level.Cols + cc)] == 0) edge = true;
      }
      // The bottom row is left out, even where its cells lie on the edge.
      if (edge && r < level.Rows - 1) level.Board[static_cast<std::size_t>(r * level.Cols + c)] = metal;
    }
}

// Bombs, lasers and target blocks dropped into a finished board in mirrored pairs.
void Sprinkle(Context& ctx, Drawing& shape, LevelData& level) {
  const double d = ctx.D();
  // Plain colours alone may be replaced, so a bomb placed first is not overwritten by a later
  // target block or laser.
  auto bricks = [&](int r, int c) {
    const int v = level.Board[static_cast<std::size_t>(r * level.Cols + c)];
    return v >= 10 && v <= 15;
  };
  // Tries random spots until a brick and its mirror are both plain, then replaces the pair and
  // stops. After the last try it gives up quietly, so a board may end up without the piece.
  auto place = [&](int code, int tries) {
    for (int t = 0; t < tries; ++t) {
      const int r = ctx.Rng.Between(1, std::max(1, level.Rows - 2));
      const int w = shape.Width(r);
      const int c = ctx.Rng.Below(std::max(1, w / 2));
      const int m = shape.Mirror(r, c);
      if (r >= level.Rows || !bricks(r, c) || !bricks(r, m)) continue;
      level.Board[static_cast<std::size_t>(r * level.Cols + c)] = code;
      level.Board[static_cast<std::size_t>(r * level.Cols + m)] = code;
      return;
    }
  };
  const bool boss = ctx.Plan.Role == LevelRole::Boss;
  if (ctx.Has("bomb") && ctx.Rng.Chance(0.25 + d * 0.3 + (boss ? 0.3 : 0.0))) place(24, 30);
  if (ctx.Has("target") && ctx.Rng.Chance(0.15 + d * 0.2 + (boss ? 0.3 : 0.0))) place(63, 30);
  if (ctx.Has("hlaser") && ctx.Rng.Chance(0.1 + d * 0.2 + (boss ? 0.3 : 0.0))) {
    const int r = ctx.Rng.Between(1, std::max(1, level.Rows - 2));
    // A horizontal laser goes on both ends of the row; shifted rows are left out because their
    // last stored cell is not used.
    if (!shape.Shifted(r) && bricks(r, 0) && bricks(r, level.Cols - 1)) {
      level.Board[static_cast<std::size_t>(r * level.Cols)] = 61;
      level.Board[static_cast<std::size_t>(r * level.Cols + level.Cols - 1)] = 61;
    }
  }
  if (ctx.Has("vlaser") && ctx.Rng.Chance(0.08 + d * 0.15 + (boss ? 0.2 : 0.0))) place(62, 20);
}

bool IsWall(int v) { return v == 20 || v == -20 || (std::abs(v) >= 61 && std::abs(v) <= 69); }
// The one stored cell a shifted row does not use, the same rule as Drawing::Width.
bool Skipped(const LevelData& level, int r, int c) { return level.IsZigZag && r % 2 == 1 && c == level.Cols - 1; }

// The cells a ball can get to from under the board, breaking bricks on the way: every cell but
// walls (blocks, lasers, target blocks), joined side by side and to the rows above and below
// (zig-zag rows touch two cells there). Once a ball reaches the top row it can fly along the
// strip above the board to every other open top cell.
std::vector<char> Reached(const LevelData& level) {
  const int rows = level.Rows, cols = level.Cols;
  std::vector<char> seen(static_cast<std::size_t>(std::max(0, rows * cols)), 0);
  // A Board that is too short counts as wholly unreached and is not read.
  if (rows <= 0 || cols <= 0 || level.Board.size() < seen.size()) return seen;
  std::vector<int> stack;
  auto push = [&](int r, int c) {
    if (r < 0 || r >= rows || c < 0 || c >= cols || Skipped(level, r, c) || IsWall(level.Cell(r, c))) return;
    if (!seen[static_cast<std::size_t>(r * cols + c)]) stack.push_back(r * cols + c);
  };
  for (int c = 0; c < cols; ++c) push(rows - 1, c);
  bool topJoined = false;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    // A cell can be on the stack several times, since push marks nothing; this drops the repeats.
    if (seen[static_cast<std::size_t>(i)]) continue;
    seen[static_cast<std::size_t>(i)] = 1;
    const int r = i / cols, c = i % cols;
    push(r, c - 1);
    push(r, c + 1);
    push(r - 1, c);
    push(r + 1, c);
    if (level.IsZigZag) {
      // A shifted cell lies between two columns of its neighbours: cell 4 of row 1 touches columns
      // 4 and 5 above and below, while cell 4 of row 2 touches 3 and 4.
      const int side = r % 2 == 1 ? 1 : -1;
      push(r - 1, c + side);
      push(r + 1, c + side);
    }
    if (r == 0 && !topJoined) {
      topJoined = true;
      for (int cc = 0; cc < cols; ++cc) push(0, cc);
    }
  }
  return seen;
}

// Opens walled-in pockets: a wall cell between the open area and an unreachable brick becomes
// a bronze (or plain) brick, a door the ball can break.
void OpenPockets(const Context& ctx, LevelData& level) {
  // Opens one wall, with its mirror, per pass and searches again, since a door may lead to further
  // pockets. 40 passes are the limit; Generate rejects a board that is still closed.
  for (int guard = 0; guard < 40 && !CampaignGenerator::AllBricksReachable(level); ++guard) {
    const int rows = level.Rows, cols = level.Cols;
    auto wall = IsWall;
    const std::vector<char> seen = Reached(level);
    bool opened = false;
    // Goes from the bottom row up, so the lowest wall that separates open from closed becomes the
    // door.
    for (int r = rows - 1; r >= 0 && !opened; --r)
      for (int c = 0; c < cols && !opened; ++c) {
        if (!wall(level.Cell(r, c))) continue;
        // A wall in the bottom row is open to the ball from below even with no reached neighbour.
        bool nearOpen = r == rows - 1, nearPocket = false;
        for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          const int rr = r + dr, cc = c + dc;
          if (rr < 0 || rr >= rows || cc < 0 || cc >= cols) continue;
          const int j = rr * cols + cc;
          if (seen[static_cast<std::size_t>(j)])
            nearOpen = true;
          else if (!wall(level.Cell(rr, cc)))
            nearPocket = true;
        }
        if (nearOpen && nearPocket) {
          const int door = ctx.Has("bronze") ? 21 : 12;
          level.Board[static_cast<std::size_t>(r * cols + c)] = door;
          // The mirrored cell becomes a door when it is a wall too and otherwise keeps its code.
          level.Board[static_cast<std::size_t>(r * cols + (cols - 1 - c))] =
              wall(level.Cell(r, cols - 1 - c)) ? door : level.Cell(r, cols - 1 - c);
          opened = true;
        }
      }
    if (!opened) break;
  }
}

// Level 1 is the same for every seed and variant: an empty row over three rows of eight bricks,
// blue, green and yellow, 24 in all.
LevelData FirstLevel() {
  LevelData d;
  d.Rows = 4;
  d.Cols = 10;
  d.Board.assign(40, 0);
  for (int c = 1; c < 9; ++c) {
    d.Board[static_cast<std::size_t>(10 + c)] = 10;
    d.Board[static_cast<std::size_t>(20 + c)] = 11;
    d.Board[static_cast<std::size_t>(30 + c)] = 15;
  }
  return d;
}

}  // namespace

std::filesystem::path Rerolls::DefaultPath() {
  return std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR).parent_path() / "tools" / "campaign" / "rerolls.json";
}

// A missing file means no rerolls and is not logged; a file that is not a JSON object is logged
// and gives none either. A bad entry is skipped and the others still count.
Rerolls Rerolls::Load(const std::filesystem::path& file) {
  Rerolls r;
  std::ifstream in(file);
  if (!in) return r;
  // The false turns exceptions off: broken text gives a discarded value, which fails the is_object
  // test below.
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::Error("{}: not a JSON object of level -> variant; no rerolls used", file.string());
    return r;
  }
  for (const auto& [key, value] : j.items()) {
    char* end = nullptr;
    const long level = std::strtol(key.c_str(), &end, 10);
    // The number must end where the key ends, so "12x" is refused along with levels below 1 and
    // negative variants.
    if (!end || *end != '\0' || level < 1 || !value.is_number_integer() || value.get<int>() < 0) {
      Log::Error("{}: \"{}\" is not a level with a variant; skipped", file.string(), key);
      continue;
    }
    // Variant 0 is what VariantOf answers for a level that is not listed, so it need not be
    // stored.
    if (value.get<int>() > 0) r._variants[static_cast<int>(level)] = value.get<int>();
  }
  return r;
}

bool Rerolls::Save(const std::filesystem::path& file) const {
  std::string text = "{\n";
  std::size_t i = 0;
  for (const auto& [level, variant] : _variants)
    text += fmt::format("  \"{}\": {}{}\n", level, variant, ++i < _variants.size() ? "," : "");
  text += "}\n";
  // Binary mode keeps the line ends the same on Windows as elsewhere.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing first flushes the text, so a full disk shows up in the stream state tested next.
  out.close();
  if (!out) Log::Error("{}: cannot be written", file.string());
  return static_cast<bool>(out);
}

int Rerolls::VariantOf(int level) const {
  const auto it = _variants.find(level);
  return it == _variants.end() ? 0 : it->second;
}

const char* RoleName(LevelRole role) {
  switch (role) {
    case LevelRole::First:
      return "first";
    case LevelRole::Normal:
      return "normal";
    case LevelRole::Breather:
      return "breather";
    case LevelRole::Boss:
      return "boss";
  }
  return "normal";
}

// A kind unlocks on its introduction level and stays unlocked; a name missing from kIntros is
// never unlocked, so a misspelt one fails silently.
bool LevelPlan::Unlocked(std::string_view kind) const {
  for (const auto& intro : kIntros)
    if (intro.Kind == kind) return Level >= intro.Level;
  return false;
}

const std::vector<KindIntro>& CampaignGenerator::Intros() { return kIntros; }

// Levels go in chapters of ten: 10 is a boss, and 6, 11 and 16 are breathers. Difficulty is the
// base curve changed by the role, and 0.08 lower where a kind is introduced; level 6 comes to
// about 0.06 - 0.12 and is clamped to 0.
LevelPlan CampaignGenerator::PlanFor(int level) {
  LevelPlan p;
  p.Level = level;
  const int pos = (level - 1) % 10;  // place in its chapter of ten
  if (level == 1)
    p.Role = LevelRole::First;
  else if (pos == 9)
    p.Role = LevelRole::Boss;
  else if (pos == 0 || pos == 5)
    p.Role = LevelRole::Breather;
  double d = BaseDifficulty(level);
  // pos % 5 restarts the ramp after a breather: places 1 to 4 add 0.025 to 0.1, places 6 to 8 add
  // 0.025 to 0.075.
  if (p.Role == LevelRole::Normal) d += (pos % 5) * 0.025;  // a ramp inside each half chapter
  if (p.Role == LevelRole::Breather) d -= 0.12;
  if (p.Role == LevelRole::Boss) d += 0.12;
  for (const auto& intro : kIntros)
    if (intro.Level == level && level > 1) d -= 0.08;  // a new kind comes on an easier board
  p.Difficulty = std::clamp(d, 0.0, 1.0);
  for (const auto& intro : kIntros)
    if (intro.Level == level) p.Feature = intro.Kind;
  return p;
}

int CampaignGenerator::MaxRows(int cols) {
  // The lowest row keeps 1.75 world units above the paddle on the tablet field (the tighter
  // one): see CampaignChecker.
  if (cols <= 8) return 12;
  if (cols == 9) return 13;
  if (cols == 10) return 15;
  if (cols == 11) return 16;
  return 18;
}

// Reduces a board to its filled and empty cells, so two boards that differ in colours or materials
// alone get the same text.
std::string CampaignGenerator::ShapeOf(const LevelData& data) {
  // One line per row: '>' for a shifted zig-zag row, then '#' for a block and '.' for none.
  std::vector<std::string> rows;
  for (int r = 0; r < data.Rows; ++r) {
    std::string row = data.IsZigZag && r % 2 == 1 ? ">" : "|";
    for (int c = 0; c < data.Cols; ++c) {
      if (Skipped(data, r, c)) continue;
      const std::size_t i = static_cast<std::size_t>(r * data.Cols + c);
      row += i < data.Board.size() && !LevelsManager::IsEmptyCode(data.Board[i]) ? '#' : '.';
    }
    rows.push_back(std::move(row));
  }
  auto empty = [](const std::string& row) { return row.find('#') == std::string::npos; };
  // Empty rows at the top and bottom are cut, so the spare row Generate may add above a board does
  // not make its shape new.
  std::size_t top = 0, bottom = rows.size();
  while (top < bottom && empty(rows[top])) ++top;
  while (bottom > top && empty(rows[bottom - 1])) --bottom;
  std::string shape = fmt::format("{}", data.Cols);
  for (std::size_t r = top; r < bottom; ++r) shape += "\n" + rows[r];
  return shape;
}

// Counts the cells where one board has a brick and the other none; -1 means the two cannot be
// compared, as their texts differ in length, column count or a row mark.
int CampaignGenerator::ShapeDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  int differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if ((a[i] != '#' && a[i] != '.') || (b[i] != '#' && b[i] != '.')) return -1;  // rows of other widths or shifts
    ++differ;
  }
  return differ;
}

// Alike means that the differing cells come to at most a tenth of the fuller board's bricks: with
// 60 bricks 6 differences are still alike and 7 are not. Boards that cannot be compared are never
// alike.
bool CampaignGenerator::ShapesAlike(const std::string& a, const std::string& b) {
  const int differ = ShapeDifference(a, b);
  if (differ < 0) return false;
  const auto blocks = std::max(std::count(a.begin(), a.end(), '#'), std::count(b.begin(), b.end(), '#'));
  return differ * 10 <= blocks;
}

// Tries variants upward from the given one, a negative one counting as 0, until taken returns
// false for a shape. That variant is returned and its board moved to out when given; after
// MaxVariantTries the answer is -1 and out is untouched.
int CampaignGenerator::VariantAvoiding(int level, std::uint64_t seed, int from,
                                       const std::function<bool(const std::string&)>& taken, GeneratedLevel* out) {
  for (int variant = std::max(0, from), tries = 0; tries < MaxVariantTries; ++variant, ++tries) {
    GeneratedLevel g = Generate(level, seed, variant);
    if (taken(ShapeOf(g.Data))) {
      if (level == 1) break;  // one board whatever the variant
      continue;
    }
    if (out) *out = std::move(g);
    return variant;
  }
  return -1;
}

// Cells that need no clearing may stay cut off. A board with nothing to clear passes, so
// CheckLevel and Generate count the bricks themselves.
bool CampaignGenerator::AllBricksReachable(const LevelData& level) {
  const std::vector<char> seen = Reached(level);
  for (int r = 0; r < level.Rows; ++r)
    for (int c = 0; c < level.Cols; ++c)
      if (!Skipped(level, r, c) && LevelsManager::CountsToClear(level.Cell(r, c)) &&
          !seen[static_cast<std::size_t>(r * level.Cols + c)])
        return false;
  return true;
}

namespace {

// One cell can show several kinds: -21 counts as bronze, fading and fading metal, and 47 as silver
// and metal switcher.
bool HasKind(const LevelData& level, std::string_view kind) {
  for (int v : level.Board) {
    const int a = std::abs(v);
    if (kind == "tiny" && a >= 1 && a <= 6) return true;
    if (kind == "bronze" && (a == 21 || a == 48)) return true;
    if (kind == "silver" && (a == 22 || a == 47)) return true;
    if (kind == "gold" && (a == 23 || a == 49)) return true;
    if (kind == "bomb" && a == 24) return true;
    if (kind == "block" && a == 20) return true;
    if (kind == "hlaser" && a == 61) return true;
    if (kind == "vlaser" && a == 62) return true;
    if (kind == "target" && a == 63) return true;
    if (kind == "switcher" && a >= 41 && a <= 46) return true;
    if (kind == "metal-switcher" && a >= 47 && a <= 49) return true;
    if (kind == "fading" && v < 0) return true;
    if (kind == "fading-metal" && v < 0 && a >= 21 && a <= 23) return true;
  }
  if (kind == "zig-zag") return level.IsZigZag;
  return kind == "plain";
}

// The code a level that introduces `kind` turns one row of plain bricks into.
int FeatureCode(std::string_view kind, int plain) {
  // The inverse of BrickCode: 15 gives index 2, and what is left, 13, gives 5.
  const int colour = plain == 10 ? 0 : plain == 11 ? 1 : plain == 15 ? 2 : plain == 14 ? 3 : plain == 12 ? 4 : 5;
  if (kind == "tiny") return TinyCode[static_cast<std::size_t>(colour)];
  if (kind == "bronze") return 21;
  if (kind == "silver") return 22;
  if (kind == "gold") return 23;
  if (kind == "switcher") return SwitcherCode[static_cast<std::size_t>(colour)];
  if (kind == "metal-switcher") return 47;
  if (kind == "fading") return -plain;
  if (kind == "fading-metal") return -21;
  // Blocks, bombs, lasers, target blocks and zig-zag have no code here: their introduction levels
  // get them from the pattern that FeaturePattern names.
  return plain;
}

// The plain brick of a colour cell (tiny, switcher, fading or plain), or 0.
int PlainOf(int v) {
  // The sign is dropped, so -13 gives 13; 3 and 43 both give 15. Metals, bombs and walls give 0.
  const int a = std::abs(v);
  if (a >= 10 && a <= 15) return a;
  if (a >= 1 && a <= 6) return BrickCode[static_cast<std::size_t>(a - 1)];
  if (a >= 41 && a <= 46) return BrickCode[static_cast<std::size_t>(a - 41)];
  return 0;
}

// Makes sure an introduction level shows its kind: the fullest row of plain bricks takes it,
// or on a board without plain bricks the fullest row of coloured ones.
void EnsureFeature(const LevelPlan& plan, LevelData& level) {
  if (plan.Feature.empty() || HasKind(level, plan.Feature)) return;
  auto plain = [](int v) { return v >= 10 && v <= 15; };
  auto coloured = [](int v) { return PlainOf(v) != 0; };
  // The second round runs when no row had a plain brick, for instance because the dresser made the
  // regions tiny, switching or metal.
  for (const auto& takes : {std::function<bool(int)>(plain), std::function<bool(int)>(coloured)}) {
    int best = -1, bestCount = 0;
    for (int r = 0; r < level.Rows; ++r) {
      int n = 0;
      for (int c = 0; c < level.Cols; ++c) n += takes(level.Cell(r, c));
      if (n > bestCount) best = r, bestCount = n;
    }
    if (best < 0) continue;
    for (int c = 0; c < level.Cols; ++c) {
      int& v = level.Board[static_cast<std::size_t>(best * level.Cols + c)];
      // PlainOf comes first, so a tiny or switcher cell passes its colour on: 43 becomes -15 on
      // the level that introduces fading.
      if (takes(v)) v = FeatureCode(plan.Feature, PlainOf(v));
    }
    return;
  }
}

const PatternEntry* ChoosePattern(Context& ctx) {
  const auto& all = Patterns();
  const std::string_view wanted = FeaturePattern(ctx.Plan.Feature);
  if (!wanted.empty())
    for (const auto& p : all)
      if (p.Name == wanted) return &p;
  std::vector<std::pair<double, const PatternEntry*>> pool;
  double sum = 0.0;
  for (const auto& p : all) {
    if (!p.Needs.empty() && !ctx.Has(p.Needs)) continue;
    double w = p.Weight;
    // Breathers keep the simple patterns at full weight and cut the others to 15 percent.
    if (ctx.Plan.Role == LevelRole::Breather && p.Name != "stripes" && p.Name != "pyramid" && p.Name != "wide" &&
        p.Name != "picture" && p.Name != "checker" && p.Name != "columns")
      w *= 0.15;
    if (ctx.Plan.Role == LevelRole::Boss && (p.Name == "wide" || p.Name == "stripes")) w *= 0.1;
    if (ctx.Plan.Role == LevelRole::Boss && p.Name == "picture") w *= 0.2;
    if (ctx.Plan.Role == LevelRole::Boss &&
        (p.Name == "frames" || p.Name == "circle" || p.Name == "cages" || p.Name == "lattice" || p.Name == "diamond" ||
         p.Name == "minefield" || p.Name == "laser-cross"))
      w *= 2.5;
    pool.emplace_back(w, &p);
    sum += w;
  }
  // Walks the weights until pick falls inside one: for 1.0, 0.8 and 1.0 a pick of 1.5 passes the
  // first, leaving 0.5, and takes the second.
  double pick = ctx.Rng.Unit() * sum;
  for (const auto& [w, p] : pool) {
    if (pick < w) return p;
    pick -= w;
  }
  // Rounding can leave pick just past the end. The pool is never empty, as several patterns need
  // nothing.
  return pool.back().second;
}

// Until calibration: 999 moves and targets from the clear score, the third kept clear of the second.
void ProvisionalNumbers(LevelData& level) {
  // Level 1 has 24 bricks of 20, 480 points: Target1 is 360 cut to 350, Target2 is 480 cut to 450,
  // and Target3 is 100 more, 550.
  int score = 0, most = 0;
  for (int v : level.Board) {
    if (!LevelsManager::CountsToClear(v)) continue;
    const int a = std::abs(v);
    const int brick = a == 21 || a == 48   ? 50
                      : a == 22 || a == 47 ? 100
                      : a == 23 || a == 49 ? 200
                      : a == 24            ? 250
                                           : 20;
    score += brick;
    most = std::max(most, brick);
  }
  level.Moves = 999;
  level.Target1 = std::max(50, score * 3 / 4 / 50 * 50);
  level.Target2 = std::max(level.Target1 + 50, score / 50 * 50);
  // The last term is the next multiple of 50 strictly above the best brick: 250 gives 300.
  level.Target3 = level.Target2 + std::max({100, (score / 10 + 49) / 50 * 50, (most + 50) / 50 * 50});
}

}  // namespace

GeneratedLevel CampaignGenerator::Generate(int level, std::uint64_t seed, int variant) {
  GeneratedLevel out;
  out.Plan = PlanFor(level);
  if (level == 1) {
    out.Data = FirstLevel();
    out.Pattern = "first";
    ProvisionalNumbers(out.Data);
    return out;
  }
  // Level and variant share one number, distinct as long as levels stay below 100000; a negative
  // variant counts as 0.
  CampaignRandom rng(CampaignRandom::Mix(
      seed, static_cast<std::uint64_t>(level) + static_cast<std::uint64_t>(std::max(0, variant)) * 100000u));
  // The generator is not reseeded between attempts, so a rejected board is followed by new draws,
  // not the same ones.
  for (int attempt = 0; attempt < 8; ++attempt) {
    Context ctx{out.Plan, rng};
    for (int i = 0; i < 6; ++i) ctx.Palette[static_cast<std::size_t>(i)] = i;
    // Shuffles the palette by swapping each place, from the last down, with a random one at or
    // before it.
    for (int i = 5; i > 0; --i)
      std::swap(ctx.Palette[static_cast<std::size_t>(i)], ctx.Palette[static_cast<std::size_t>(rng.Below(i + 1))]);
    ctx.ForceZigZag = out.Plan.Feature == "zig-zag";
    const PatternEntry* pattern = ChoosePattern(ctx);
    Drawing d = pattern->Make(ctx);
    // Runs before Dress, because Outline cuts region cells and needs their ids.
    Outline(ctx, d);
    // An empty first row gives the ball room above the board, as on most hand-made boards.
    if (!d.ZigZag && d.Rows + 1 < MaxRows(d.Cols) && rng.Chance(0.45)) {
      // Not done for zig-zag boards, where a row on top would turn straight rows into shifted
      // ones.
      Drawing padded(d.Rows + 1, d.Cols, false);
      std::copy(d.Cells.begin(), d.Cells.end(), padded.Cells.begin() + d.Cols);
      d = padded;
    }
    LevelData data;
    data.Rows = d.Rows;
    data.Cols = d.Cols;
    data.IsZigZag = d.ZigZag;
    data.Board = Dress(ctx, d);
    if (pattern->Name == "picture") HardenOutline(ctx, data);
    if (out.Plan.Role != LevelRole::Breather || out.Plan.Difficulty > 0.3) Sprinkle(ctx, d, data);
    // Comes after Dress, HardenOutline and Sprinkle, so the introduced kind is looked for among
    // the bricks they left.
    EnsureFeature(out.Plan, data);
    // Last of the changes to the cells, since the earlier steps may add walls.
    OpenPockets(ctx, data);
    int bricks = 0;
    for (int v : data.Board) bricks += LevelsManager::CountsToClear(v) ? 1 : 0;
    // Twelve bricks to clear is the least a board may have; with fewer, or with one still cut off,
    // the next attempt starts from a new palette and pattern.
    if (bricks < 12 || !AllBricksReachable(data)) continue;
    ProvisionalNumbers(data);
    out.Data = std::move(data);
    out.Pattern = std::string(pattern->Name);
    return out;
  }
  out.Data = FirstLevel();  // never reached with the patterns above; a safe board all the same
  out.Pattern = "first";
  ProvisionalNumbers(out.Data);
  return out;
}

}  // namespace bw::campaign
