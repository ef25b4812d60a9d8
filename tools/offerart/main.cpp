// brickwork_offerart: draws each shipped special offer's picture (offerN.png, 960x1200) and map
// icon (offerN_icon.png, 256x256) from data/economy.json, with the game's renderer and art:
// a card in the offer's colour with its store title on a ribbon, the gold it gives, its boosters
// and paddle sets, and a dark band at the foot where the game puts the price and the buy button.
// These are the files a live-operations host serves (docs/live-ops.md).
//   brickwork_offerart --out data/remote/offers [--data DIR]

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/level/PaddlesConfigurations.h"
#include "game/outcome/ChestRewardPopup.h"
#include "platform/purchasing/SandboxCatalogue.h"

namespace {

using namespace bw;

// Renders two PNGs for each offer in the economy data, a tall picture and a small icon. main loads
// the economy, paddle sets and store titles once, then passes each offer to DrawPicture and
// DrawIcon. Each of these makes its own offscreen renderer, layers art and text back to front
// through Image and Text, and ends in Save. Positions are pixels on the fixed canvas, so a changed
// canvas size means changing the numbers too. A failed file turns the exit code to 1 but does not
// stop the rest.
constexpr Color White{1, 1, 1, 1};
constexpr Color OutlineDark{0x14 / 255.0f, 0x12 / 255.0f, 0x3a / 255.0f, 1};
constexpr Color RedDark{0xa8 / 255.0f, 0x2a / 255.0f, 0x36 / 255.0f, 1};
constexpr Color GoldLight{0xff / 255.0f, 0xe4 / 255.0f, 0x9a / 255.0f, 1};

// The word becomes part of two file names, so a new one needs both a card_ and an icon_ SVG in
// art/offers. Types without a case share orange.
const char* Theme(InAppPurchaseType type) {
  switch (type) {
    case InAppPurchaseType::offer1:
      return "blue";
    case InAppPurchaseType::offer2:
      return "purple";
    case InAppPurchaseType::offer3:
      return "green";
    default:
      return "orange";
  }
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char can hold for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The art file is named after the booster's enum name in lower case. A reward that is no booster
// gives an empty path.
std::string BoosterArt(RewardType type) {
  const std::optional<BoosterType> booster = BoosterOfReward(type);
  return booster ? "art/boosters/" + Lower(std::string(EnumName(*booster))) + ".svg" : "";
}

void Image(SdlRenderer& r, const std::string& path, RectF dst) {
  ImageDraw d;
  d.Image = path;
  d.Dst = dst;
  r.DrawImage(d);
}

// Only the width is fitted, in steps of 2 px, and shrinking stops at about 12 px, so a very long
// text can still overhang. Outline and shadow are set from the size asked for: 76 px gives an
// outline of about 6, while 32 px would give 2.56 and is raised to 3.
void Text(SdlRenderer& r, const std::string& text, RectF box, float size, Color fill, Color outline,
          TextAlign align = TextAlign::Center) {
  TextStyle style;
  style.SizePx = size;
  style.Fill = fill;
  style.Outline = outline;
  style.OutlinePx = std::max(3.0f, size * 0.08f);
  style.ShadowOffset = {0, size * 0.06f};
  style.Shadow = {0, 0, 0, 0.45f};
  style.Align = align;
  // Shrunk until it fits its box.
  while (style.SizePx > 12 && r.MeasureText(text, style).x > box.W) style.SizePx -= 2;
  r.DrawText(text, box, style);
}

bool Save(SdlRenderer& r, const std::filesystem::path& file) {
  r.Present();
  std::string error;
  if (!r.SavePng(file, &error)) {
    Log::Error("{}", error);
    return false;
  }
  // Printed only after the file is saved, so a path on the output stands for a finished picture.
  std::printf("%s\n", file.string().c_str());
  return true;
}

// Works in two passes: it first sorts the rewards and adds up the height of the rows they need,
// then draws the rows downwards, moving y past each. Returns false when there is no renderer or
// the file can't be saved.
bool DrawPicture(const Resources& data, const SpecialOfferData& offer, const std::string& title,
                 const PaddlesConfigurations& paddles, const std::filesystem::path& file) {
  auto r = SdlRenderer::CreateOffscreen(Screen{960, 1200, 400}, data);
  if (!r) return false;
  r->Clear({0, 0, 0, 0});
  Image(*r, std::string("art/offers/card_") + Theme(offer.PurchaseType) + ".svg", {0, 0, 960, 1200});
  Image(*r, "art/ui/ribbon.svg", {40, 0, 880, 220});
  Text(*r, Upper(title), {170, 62, 620, 130}, 76, White, RedDark);
  Image(*r, "art/store/badge_double.svg", {36, 176, 190, 190});
  Text(*r, "BEST", {36, 222, 190, 52}, 40, White, RedDark);
  Text(*r, "VALUE", {36, 268, 190, 52}, 40, White, RedDark);

  // Several gold rewards merge into one number. Other rewards with an amount of zero or less are
  // left out, so they take no slot in the row.
  int gold = 0;
  std::vector<RewardData> boosters;
  for (const RewardData& reward : offer.Rewards) {
    if (reward.RewardType == RewardType::Gold)
      gold += reward.Amount;
    else if (reward.Amount > 0)
      boosters.push_back(reward);
  }
  // The pointers reach into paddles, which outlives this call. Ids it doesn't know are skipped.
  std::vector<const PaddleConfiguration*> sets;
  for (int id : offer.PaddlesSetsRewards)
    if (paddles.Has(id)) sets.push_back(&paddles.GetPaddleConfiguration(id));

  // The goods stand in the middle of the space between the ribbon and the band at the foot.
  const float slot = sets.empty() ? 160.0f : 128.0f;
  // These heights must match the steps y takes below, or the block drifts off centre. With gold,
  // boosters and sets it is 400 + 148 + 122 = 670, so y starts at 226 + 15 = 241. The max keeps a
  // taller block from climbing into the ribbon.
  const float height =
      (gold > 0 ? 400.0f : 0.0f) + (boosters.empty() ? 0.0f : slot + 20.0f) + (sets.empty() ? 0.0f : 122.0f);
  float y = 226 + std::max(0.0f, (700 - height) * 0.5f);
  if (gold > 0) {
    Image(*r, "art/ui/coins_pile.svg", {330, y, 300, 300});
    const std::string amount = FormatN0(gold);
    // The number is measured first so that coin and number can be centred as one group. For a
    // width of 300 the group is 396 wide and starts at 480 - 198 = 282, with the number at 378.
    TextStyle probe;
    probe.SizePx = 104;
    const float w = r->MeasureText(amount, probe).x;
    const float left = 480 - (w + 96) * 0.5f;
    Image(*r, "art/ui/icon_coin.svg", {left, y + 292, 84, 84});
    Text(*r, amount, {left + 96, y + 274, w + 20, 120}, 104, GoldLight, OutlineDark, TextAlign::Left);
    y += 400;
  }
  if (!boosters.empty()) {
    const float gap = 14.0f;
    // One gap fewer than there are slots: four slots of 160 make 640 + 42 = 682, so the row starts
    // at x = 139.
    const float rowW = static_cast<float>(boosters.size()) * slot + static_cast<float>(boosters.size() - 1) * gap;
    float x = 480 - rowW * 0.5f;
    for (const RewardData& b : boosters) {
      Image(*r, "art/ui/booster_slot.svg", {x, y, slot, slot});
      Image(*r, BoosterArt(b.RewardType), {x + slot * 0.12f, y + slot * 0.1f, slot * 0.76f, slot * 0.76f});
      // Drawn after the slot and the art so that the count lies on top of them.
      Text(*r, "x" + std::to_string(b.Amount), {x, y + slot * 0.62f, slot - 6, slot * 0.42f}, slot * 0.34f, White,
           OutlineDark, TextAlign::Right);
      x += slot + gap;
    }
    y += slot + 20;
  }
  if (!sets.empty()) {
    const float cellW = 400, gapX = 30;
    // Two sets take 800 + 30 = 830 of the 960 px, so the row starts at x = 65.
    const float rowW = static_cast<float>(sets.size()) * cellW + static_cast<float>(sets.size() - 1) * gapX;
    float x = 480 - rowW * 0.5f;
    for (const PaddleConfiguration* set : sets) {
      Image(*r, "art/ui/pill.svg", {x, y, cellW, 122});
      Image(*r, set->BallSprite, {x + 28, y + 20, 54, 54});
      Image(*r, set->PaddleSprite, {x + 26, y + 74, 150, 32});
      Text(*r, set->SetName, {x + 190, y + 14, cellW - 200, 58}, 46, White, OutlineDark, TextAlign::Left);
      Text(*r, "paddle set", {x + 190, y + 62, cellW - 200, 44}, 32, GoldLight, OutlineDark, TextAlign::Left);
      x += cellW + gapX;
    }
  }
  return Save(*r, file);
}

// Uses the same Theme as the picture, so an offer's icon and card keep one colour.
bool DrawIcon(const Resources& data, const SpecialOfferData& offer, const std::filesystem::path& file) {
  auto r = SdlRenderer::CreateOffscreen(Screen{256, 256, 400}, data);
  if (!r) return false;
  r->Clear({0, 0, 0, 0});
  Image(*r, std::string("art/offers/icon_") + Theme(offer.PurchaseType) + ".svg", {0, 0, 256, 256});
  Image(*r, "art/store/tag_green.svg", {52, 196, 152, 50});
  Text(*r, "SALE", {52, 194, 152, 52}, 36, White, OutlineDark);
  return Save(*r, file);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  std::filesystem::path dataDir;
  CLI::App app{"brickwork_offerart: the shipped special offers' pictures and icons."};
  app.add_option("--out", out, "The folder to write offerN.png and offerN_icon.png into")->required();
  app.add_option("--data", dataDir, "The data folder (default: found as the game finds it)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help; exit prints the fitting text and returns 0 for help, nonzero
    // for a real error.
    return app.exit(e);
  }
  const Resources data(Resources::FindDataRoot(dataDir.empty() ? std::nullopt : std::optional(dataDir)));
  const GameEconomyInstaller economy = GameEconomyInstaller::Load(data);
  const PaddlesConfigurations paddles = PaddlesConfigurations::Load(data);
  std::string error;
  // The catalogue supplies only titles, so the run goes on without it. A product it doesn't list
  // falls back to its enum name in the same way.
  const std::optional<SandboxCatalogue> catalogue =
      SandboxCatalogue::Load(data.Root() / "store" / "catalogue.json", &error);
  if (!catalogue) Log::Warning("catalogue: {}; the offers are titled by their product", error);
  std::error_code ec;
  // Passing ec keeps a failure from throwing; the run carries on to the saves, whose results
  // decide the exit code.
  std::filesystem::create_directories(out, ec);
  // An economy with no offers counts as a failure, since nothing would be drawn.
  bool ok = !economy.SpecialOfferEconomy.Offers.empty();
  for (const SpecialOfferData& offer : economy.SpecialOfferEconomy.Offers) {
    const std::string product(EnumName(offer.PurchaseType));
    const SandboxCatalogue::Product* p = catalogue ? catalogue->FindProduct(product) : nullptr;
    const std::string stem = "offer" + std::to_string(offer.Id);
    // The call stands left of && so that it runs even after an earlier failure; with ok first, one
    // bad file would skip all the later ones.
    ok = DrawPicture(data, offer, p ? p->Title : product, paddles, out / (stem + ".png")) && ok;
    ok = DrawIcon(data, offer, out / (stem + "_icon.png")) && ok;
  }
  return ok ? 0 : 1;
}
