// brickwork_campaign: makes, calibrates, checks and pictures the campaign's level files.
//
//   brickwork_campaign generate  [--dir DIR] [--seed S] [--from A] [--to B]
//   brickwork_campaign calibrate [--dir DIR] [--from A] [--to B] [--workers N]
//   brickwork_campaign check     [--dir DIR] [--count N]
//   brickwork_campaign same      [--dir DIR] [--seed S]       the files' boards are the generator's
//   brickwork_campaign sheet OUT.png [--dir DIR] [--from A] [--to B] [--columns C] [--tile PX]
//   brickwork_campaign table     [--dir DIR] [--seeds K] [--workers N] [--band B]
//
// DIR defaults to the source tree's data/Levels. Faults are one line each on stderr; exit 1.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "Calibration.h"
#include "CampaignChecker.h"
#include "CampaignGenerator.h"
#include "ContactSheet.h"
#include "LevelFileText.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/level/SimPool.h"

namespace bw::campaign {
namespace {

namespace fs = std::filesystem;

// The share of the bot's runs, in per cent, that should reach three stars in every band of levels.
constexpr double ThreeStarBand[2] = {10.0, 40.0};

fs::path FileOf(const fs::path& dir, int level) { return dir / fmt::format("Level_{}.json", level); }

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test because the text may sit in the buffer until then, so a full disk might
  // show up only at the close.
  out.close();
  if (!out) {
    Log::Error("{}: cannot be written", file.string());
    return false;
  }
  return true;
}

// Moves and targets do not count, so a calibrated file still matches a freshly generated board
// whose numbers are provisional.
bool SameBoard(const LevelData& a, const LevelData& b) {
  return a.Rows == b.Rows && a.Cols == b.Cols && a.IsZigZag == b.IsZigZag && a.Board == b.Board;
}

// Levels first..last read from dir; false (logged) when one cannot be read.
bool ReadRange(const fs::path& dir, int first, int last, std::vector<LevelData>* out) {
  bool ok = true;
  for (int n = first; n <= last; ++n) {
    std::string error;
    auto l = LevelData::ReadFile(FileOf(dir, n), &error);
    if (!l) {
      Log::Error("{}", error);
      ok = false;
      // An empty level holds the place, so callers can go on finding level n at index n - first,
      // and the loop goes on to log every unreadable file in one run.
      out->push_back(LevelData{});
      continue;
    }
    out->push_back(std::move(*l));
  }
  return ok;
}

// The shapes of the boards in dir, by level; files that cannot be read are left out.
std::map<int, std::string> ShapesIn(const fs::path& dir, int last) {
  std::map<int, std::string> shapes;
  for (int n = 1; n <= last; ++n) {
    std::string error;
    // A missing file is no fault here, as when the folder is still being filled, so the error text
    // is dropped and the level simply has no shape to be compared with.
    if (auto l = LevelData::ReadFile(FileOf(dir, n), &error)) shapes[n] = CampaignGenerator::ShapeOf(*l);
  }
  return shapes;
}

// True when a board of `shape` at `level` looks like another level's at most the span away.
bool Repeats(const std::map<int, std::string>& shapes, int level, const std::string& shape) {
  // For level 120 and a span of 50 this walks levels 70 to 170. The level itself is skipped, since
  // its old board may still be in the map while a new one is chosen.
  for (auto it = shapes.lower_bound(level - CampaignGenerator::ShapeSpan);
       it != shapes.end() && it->first <= level + CampaignGenerator::ShapeSpan; ++it)
    if (it->first != level && CampaignGenerator::ShapesAlike(it->second, shape)) return true;
  return false;
}

// The board of level n: its variant, or the first one after it (from `from`) whose shape does
// not repeat a level near it; the variant is recorded when it changes.
GeneratedLevel FreshBoard(int n, std::uint64_t seed, int from, const std::map<int, std::string>& shapes,
                          Rerolls& rerolls, bool* changed) {
  GeneratedLevel g;
  int variant = CampaignGenerator::VariantAvoiding(
      n, seed, from, [&](const std::string& shape) { return Repeats(shapes, n, shape); }, &g);
  // VariantAvoiding leaves g untouched when it finds nothing, so the board is made here. A board
  // that looks like a neighbour's is accepted with a message rather than stopping the run; level 1
  // has only one board, so it gets no message.
  if (variant < 0) {
    variant = std::max(from, 0);
    g = CampaignGenerator::Generate(n, seed, variant);
    if (n > 1)
      std::fprintf(stderr, "level %d: none of %d variants from %d has a shape of its own; variant %d kept\n", n,
                   CampaignGenerator::MaxVariantTries, from, variant);
  }
  // Generate passes the recorded variant as `from`, so the table changes only when that one had to
  // be passed over. Calibrate passes the next one, so there it changes with each new board.
  if (variant != rerolls.VariantOf(n)) {
    if (variant > from)
      std::fprintf(stderr, "level %d: variant %d (%s); the board of variant %d looks like a nearby level's\n", n,
                   variant, g.Pattern.c_str(), from);
    rerolls.Set(n, variant);
    *changed = true;
  }
  return g;
}

// Draws each level in turn, carries calibrated numbers over from an unchanged file, and writes the
// file. Levels must go in ascending order, because each accepted shape joins the map that the
// later ones are tested against.
int Generate(const fs::path& dir, std::uint64_t seed, int first, int last, Rerolls& rerolls,
             const fs::path& rerollsFile) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Boards outside the range stay as their files hold them; inside it, each is checked
  // against the ones before it and the files after the range.
  std::map<int, std::string> shapes =
      ShapesIn(dir, std::max(last + CampaignGenerator::ShapeSpan, CampaignGenerator::Levels));
  // The old boards of the range are about to be replaced, so they must not rule out new ones. With
  // levels 101 to 150, files up to 100 and from 151 on stay in the map.
  shapes.erase(shapes.lower_bound(first), shapes.upper_bound(last));
  int written = 0, kept = 0;
  bool changed = false;
  for (int n = first; n <= last; ++n) {
    GeneratedLevel g = FreshBoard(n, seed, rerolls.VariantOf(n), shapes, rerolls, &changed);
    shapes[n] = CampaignGenerator::ShapeOf(g.Data);
    // A board that did not change keeps its calibrated numbers.
    std::string error;
    // The old file has to be read before WriteText truncates it, or its calibrated numbers would
    // be gone.
    if (auto old = LevelData::ReadFile(FileOf(dir, n), &error); old && SameBoard(*old, g.Data)) {
      g.Data.Moves = old->Moves;
      g.Data.Target1 = old->Target1;
      g.Data.Target2 = old->Target2;
      g.Data.Target3 = old->Target3;
      ++kept;
    }
    if (!WriteText(FileOf(dir, n), LevelFileText(g.Data))) return 1;
    ++written;
  }
  if (changed && !rerolls.Save(rerollsFile)) return 1;
  std::printf("%d levels written to %s (%d kept their calibrated numbers)\n", written, dir.string().c_str(), kept);
  return 0;
}

// Calibrates first..last; a level the bot cannot win (or not often enough) gets its next
// variant - a new board, recorded in the rerolls file - and is calibrated again, up to
// `rounds` times.
int Calibrate(const fs::path& dir, int first, int last, int workers, std::uint64_t seed, int rounds,
              const fs::path& rerollsFile) {
  Rerolls rerolls = Rerolls::Load(rerollsFile);
  std::vector<int> todo;
  for (int n = first; n <= last; ++n) todo.push_back(n);
  CalibrationOptions options;
  options.Workers = workers;
  std::vector<int> left;  // levels still without calibrated numbers when the rounds ran out
  // Round 0 calibrates the boards as they are, and each later round only the levels that got a new
  // board. With `rounds` at 6 there are at most seven passes; with 0 no board is replaced.
  for (int round = 0; !todo.empty(); ++round) {
    // Contiguous runs of levels share one batch of sims, so all workers stay busy.
    std::vector<LevelData> levels;
    for (int n : todo) {
      std::string error;
      auto l = LevelData::ReadFile(FileOf(dir, n), &error);
      if (!l) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      levels.push_back(std::move(*l));
    }
    const auto results = Calibration::Run(levels, todo, options);
    std::vector<int> again;
    for (std::size_t i = 0; i < results.size(); ++i) {
      const auto& r = results[i];
      // A level with a problem is not written, so its file keeps the old numbers. It goes to
      // `again` while rounds remain and to `left` after the last one, which makes the exit code 1.
      if (!r.Problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", FileOf(dir, r.Level).string().c_str(), r.Problem.c_str());
        (round < rounds ? again : left).push_back(r.Level);
        continue;
      }
      // Being too long rejects a board only while rounds remain. In the last round the test fails,
      // and the long board is written with its numbers and counts as calibrated.
      if (r.TooLong && round < rounds) {
        std::fprintf(stderr, "%s: too long: the bot needs %d paddle hits, more than %d\n",
                     FileOf(dir, r.Level).string().c_str(), r.P90Hits,
                     Calibration::MaxHits(CampaignGenerator::PlanFor(r.Level)));
        again.push_back(r.Level);
        continue;
      }
      std::printf("level %3d  p90 hits %3d  moves %3d  targets %5d %5d %5d  verified %d/%d  3 stars %2d/%d\n", r.Level,
                  r.P90Hits, r.Moves, r.Target1, r.Target2, r.Target3, r.VerifyWins, r.VerifyRuns, r.ThreeStarRuns,
                  r.TargetRuns);
      if (!WriteText(FileOf(dir, r.Level), LevelFileText(levels[i]))) return 1;
    }
    // In the last round failures go to `left`, so `again` is empty and the loop ends here. In
    // earlier rounds an empty `again` ends it through the loop condition.
    if (again.empty() && round >= rounds) break;
    // Read afresh each round, since the round before may have replaced boards, and not at all when
    // no board is to be drawn.
    std::map<int, std::string> shapes =
        again.empty() ? std::map<int, std::string>{} : ShapesIn(dir, std::max(last, CampaignGenerator::Levels));
    for (int n : again) {
      bool changed = false;
      // Starting one past the recorded variant guarantees a different draw, even where the present
      // board's shape is unique; the bot's runs rejected it, not its shape.
      const GeneratedLevel g = FreshBoard(n, seed, rerolls.VariantOf(n) + 1, shapes, rerolls, &changed);
      // Later levels of the same round must avoid this new board, not the one it replaces.
      shapes[n] = CampaignGenerator::ShapeOf(g.Data);
      std::fprintf(stderr, "level %d: new board, variant %d (%s)\n", n, rerolls.VariantOf(n), g.Pattern.c_str());
      if (!WriteText(FileOf(dir, n), LevelFileText(g.Data))) return 1;
    }
    // Saved after every round, so that if a later round stops with an error, the table still names
    // the variants of the boards already on disk.
    if (!again.empty() && !rerolls.Save(rerollsFile)) return 1;
    todo = std::move(again);
  }
  for (int n : left)
    std::fprintf(stderr, "%s: not calibrated after %d new boards; its numbers are not the bot's (calibrate it again)\n",
                 FileOf(dir, n).string().c_str(), rounds);
  return left.empty() ? 0 : 1;
}

int Check(const fs::path& dir, int count) {
  const auto faults = CampaignChecker::CheckFolder(dir, count);
  for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
  if (faults.empty()) std::printf("%s: %d levels, no faults\n", dir.string().c_str(), count);
  return faults.empty() ? 0 : 1;
}

// An unreadable file counts as a difference and the loop goes on, so one run names each level that
// is off. The reroll table has to be the one the files were made with, or a rerolled level is
// compared with the wrong variant.
int Same(const fs::path& dir, std::uint64_t seed, int count, const Rerolls& rerolls) {
  int differ = 0;
  for (int n = 1; n <= count; ++n) {
    std::string error;
    auto file = LevelData::ReadFile(FileOf(dir, n), &error);
    if (!file) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++differ;
      continue;
    }
    if (!SameBoard(*file, CampaignGenerator::Generate(n, seed, rerolls.VariantOf(n)).Data)) {
      std::fprintf(stderr, "%s: the board is not the one the generator makes from seed %llu\n",
                   FileOf(dir, n).string().c_str(), static_cast<unsigned long long>(seed));
      ++differ;
    }
  }
  if (differ == 0) std::printf("%d boards are the generator's\n", count);
  return differ == 0 ? 0 : 1;
}

// The pictures come from the files; the generator is run again only for the pattern name, the role
// and the introduced kind. One unreadable file stops the sheet before anything is drawn.
int Sheet(const fs::path& dir, const fs::path& png, int first, int last, int columns, int tile, std::uint64_t seed,
          const Rerolls& rerolls) {
  std::vector<LevelData> levels;
  if (!ReadRange(dir, first, last, &levels)) return 1;
  std::vector<SheetTile> tiles;
  for (int n = first; n <= last; ++n) {
    const auto g = CampaignGenerator::Generate(n, seed, rerolls.VariantOf(n));
    SheetTile t;
    t.Level = n;
    // The vector starts at `first`: with --from 101, level 103 is at index 2.
    t.Data = levels[static_cast<std::size_t>(n - first)];
    t.Boss = g.Plan.Role == LevelRole::Boss;
    const bool same = SameBoard(t.Data, g.Data);
    // The pattern name holds only for the generator's own board, so a file that differs from it is
    // captioned "edited" instead.
    t.Caption = same ? g.Pattern : "edited";
    if (g.Plan.Role == LevelRole::Boss) t.Caption += " · boss";
    // This replaces the whole caption, including "edited" and the boss mark; a boss can still be
    // told by its gold number.
    if (!g.Plan.Feature.empty() && n > 1) t.Caption = fmt::format("new: {}", g.Plan.Feature);
    tiles.push_back(std::move(t));
  }
  SheetOptions o;
  o.Columns = columns;
  o.TileWidth = tile;
  std::string error;
  if (!DrawContactSheet(tiles, o, png, &error)) {
    std::fprintf(stderr, "%s: %s\n", png.string().c_str(), error.c_str());
    return 1;
  }
  std::printf("%s: levels %d-%d\n", png.string().c_str(), first, last);
  return 0;
}

// Runs every level with seeds 1 to `seeds`, then sums the results by band. The rows go to stdout
// and the complaints to stderr, so the markdown can be redirected to a file without them.
int Table(const fs::path& dir, int count, int seeds, int workers, int band) {
  std::vector<LevelData> levels;
  if (!ReadRange(dir, 1, count, &levels)) return 1;
  std::vector<LevelCommands::SimOptions> jobs;
  for (int n = 1; n <= count; ++n)
    for (int k = 1; k <= seeds; ++k) {
      LevelCommands::SimOptions j;
      j.Level = n;
      j.Data = levels[static_cast<std::size_t>(n - 1)];
      j.Seed = static_cast<std::uint64_t>(k);
      jobs.push_back(std::move(j));
    }
  // The results are looked up by position below, so they must come back in job order: all seeds of
  // level 1, then all of level 2, and so on.
  const auto results = SimPool::RunAll(jobs, workers);
  std::printf(
      "| Levels | Runs | Won | Win rate | Mean stars (all runs) | Mean stars (wins) | 3 stars (all runs) | Moves used "
      "(wins) | Levels never won | Timeouts |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  int neverTotal = 0, timeoutsTotal = 0, errors = 0, offBands = 0;
  for (int b0 = 1; b0 <= count; b0 += band) {
    // The last band is cut at `count`: 120 levels in bands of 50 end with the row 101-120.
    const int b1 = std::min(count, b0 + band - 1);
    int runs = 0, wins = 0, stars = 0, three = 0, never = 0, timeouts = 0;
    double used = 0.0;
    for (int n = b0; n <= b1; ++n) {
      const LevelData& level = levels[static_cast<std::size_t>(n - 1)];
      int levelWins = 0;
      for (int k = 0; k < seeds; ++k) {
        // With 5 seeds, level 3 starts at (3 - 1) * 5 + 0 = 10. Here k counts from 0, so the seed
        // of the run is k + 1.
        const auto& r = results[static_cast<std::size_t>((n - 1) * seeds + k)];
        ++runs;
        if (r.Result == LevelCommands::Outcome::Error) ++errors;
        if (r.Result == LevelCommands::Outcome::Timeout) {
          ++timeouts;
          std::fprintf(stderr, "%s: seed %d ran out of time\n", FileOf(dir, n).string().c_str(), k + 1);
        }
        // Runs that were not won stay in `runs` but add no stars, so the mean over all runs counts
        // them as 0 while the mean over wins leaves them out.
        if (r.Result != LevelCommands::Outcome::Won) continue;
        ++wins, ++levelWins;
        stars += r.Stars;  // the level's result: counted on the score the win screen ends on
        three += r.Stars == 3;
        // The share of the allowed moves that was used: 20 moves with 5 left add 0.75. Averaging
        // shares lets levels with different limits weigh the same.
        used += static_cast<double>(level.Moves - r.MovesLeft) / level.Moves;
      }
      if (levelWins == 0) {
        ++never;
        std::fprintf(stderr, "%s: the bot won none of %d runs\n", FileOf(dir, n).string().c_str(), seeds);
      }
    }
    neverTotal += never;
    timeoutsTotal += timeouts;
    // The share is of all runs, not of wins: 50 levels with 5 seeds are 250 runs, and 50 of them
    // with three stars give 20 %. The band's limits themselves still pass.
    const double threeShare = 100.0 * three / runs;
    if (threeShare < ThreeStarBand[0] || threeShare > ThreeStarBand[1]) {
      ++offBands;
      std::fprintf(stderr, "levels %d-%d: three stars in %.0f %% of the runs, outside %.0f-%.0f %%\n", b0, b1,
                   threeShare, ThreeStarBand[0], ThreeStarBand[1]);
    }
    std::printf("| %d-%d | %d | %d | %.0f %% | %.2f | %.2f | %.0f %% | %.0f %% | %d | %d |\n", b0, b1, runs, wins,
                100.0 * wins / runs, static_cast<double>(stars) / runs, wins ? static_cast<double>(stars) / wins : 0.0,
                threeShare, wins ? 100.0 * used / wins : 0.0, never, timeouts);
  }

  // How far the third star sits above the second, from the files alone.
  std::printf("\n| Levels | Target3 - Target2: least | median | most | least share of Target3 |\n");
  std::printf("|---|---|---|---|---|\n");
  for (int b0 = 1; b0 <= count; b0 += band) {
    const int b1 = std::min(count, b0 + band - 1);
    std::vector<int> gaps;
    double leastShare = 1.0;
    for (int n = b0; n <= b1; ++n) {
      const LevelData& level = levels[static_cast<std::size_t>(n - 1)];
      gaps.push_back(level.Target3 - level.Target2);
      if (level.Target3 > 0)
        leastShare = std::min(leastShare, static_cast<double>(level.Target3 - level.Target2) / level.Target3);
    }
    // Sorting puts the least gap first and the greatest last. With an even number of levels the
    // median is the upper of the two middle ones: for 50 levels, index 25.
    std::sort(gaps.begin(), gaps.end());
    std::printf("| %d-%d | %d | %d | %d | %.1f %% |\n", b0, b1, gaps.front(), gaps[gaps.size() / 2], gaps.back(),
                100.0 * leastShare);
  }
  // The run fails if any level was never won, any run timed out or ended in an error, or any band
  // missed the three-star range. The gap table has no say in it.
  return neverTotal == 0 && timeoutsTotal == 0 && errors == 0 && offBands == 0 ? 0 : 1;
}

}  // namespace
}  // namespace bw::campaign

int main(int argc, char** argv) {
  using namespace bw::campaign;
  CLI::App app{"brickwork_campaign: the campaign's level files"};
  // Exactly one subcommand must be given, which is why the last return of main can stand for
  // `table` without a test.
  app.require_subcommand(1);
  std::string dir = std::string(BRICKWORK_SOURCE_DATA_DIR) + "/Levels";
  std::uint64_t seed = CampaignGenerator::DefaultSeed;
  // The subcommands bind their options to these same variables. One that lacks an option leaves
  // its variable at the default given here.
  int first = 1, last = CampaignGenerator::Levels, workers = 8, count = CampaignGenerator::Levels;
  int columns = 10, tile = 200, seeds = 5, band = 50;
  std::string png;
  std::string rerollsFile = Rerolls::DefaultPath().string();
  int rounds = 6;
  // The options keep references to main's locals, which are filled during the parse and so must
  // outlive it.
  auto addDir = [&](CLI::App* c) {
    c->add_option("--dir", dir, "Folder of the level files");
    c->add_option("--rerolls", rerollsFile, "The variants of rerolled levels (JSON)");
  };
  auto addRange = [&](CLI::App* c) {
    c->add_option("--from", first, "First level")->check(CLI::Range(1, 100000));
    c->add_option("--to", last, "Last level")->check(CLI::Range(1, 100000));
  };
  auto* gen = app.add_subcommand("generate", "Write the boards (calibrated numbers kept where a board is unchanged)");
  addDir(gen), addRange(gen);
  gen->add_option("--seed", seed, "Campaign seed");
  auto* cal = app.add_subcommand("calibrate", "Moves and targets from autoplay runs");
  addDir(cal), addRange(cal);
  cal->add_option("--workers", workers, "Parallel sim processes")->check(CLI::Range(1, 8));
  cal->add_option("--seed", seed, "Campaign seed (for new boards of rerolled levels)");
  cal->add_option("--rounds", rounds, "Times a failing level may get a new board")->check(CLI::Range(0, 20));
  auto* check = app.add_subcommand("check", "Check every level file; one line per fault");
  addDir(check);
  check->add_option("--count", count, "Levels the folder must hold")->check(CLI::Range(1, 100000));
  auto* same = app.add_subcommand("same", "The files' boards are the ones the generator makes");
  addDir(same);
  same->add_option("--seed", seed, "Campaign seed");
  same->add_option("--count", count, "Levels")->check(CLI::Range(1, 100000));
  auto* sheet = app.add_subcommand("sheet", "A contact sheet of boards as one PNG");
  sheet->add_option("png", png, "The PNG to write")->required();
  addDir(sheet), addRange(sheet);
  sheet->add_option("--columns", columns, "Boards per row")->check(CLI::Range(1, 50));
  sheet->add_option("--tile", tile, "Width of one board in pixels")->check(CLI::Range(80, 1000));
  auto* table = app.add_subcommand("table", "Win rate and stars by band of levels, markdown");
  addDir(table);
  table->add_option("--count", count, "Levels")->check(CLI::Range(1, 100000));
  table->add_option("--seeds", seeds, "Runs per level (seeds 1..K)")->check(CLI::Range(1, 100));
  table->add_option("--workers", workers, "Parallel sim processes")->check(CLI::Range(1, 8));
  table->add_option("--band", band, "Levels per row of the table")->check(CLI::Range(1, 1000));
  // On a bad command line, and also for --help, this macro prints the text and returns from main.
  CLI11_PARSE(app, argc, argv);
  // The range checks look at each number alone, so the order of the two is tested here.
  // Subcommands without these options have 1 and 500 and pass. The exit code 2 tells a wrong call
  // from faults found in the levels, which give 1.
  if (first > last) {
    std::fprintf(stderr, "brickwork_campaign: --from %d is after --to %d\n", first, last);
    return 2;
  }
  bw::Log::SetMinLevel(bw::LogLevel::Warning);
  // Loaded after the parse because --rerolls may have changed the path. Calibrate gets the path
  // instead and loads a table of its own.
  Rerolls rerolls = Rerolls::Load(rerollsFile);
  if (*gen) return Generate(dir, seed, first, last, rerolls, rerollsFile);
  if (*cal) return Calibrate(dir, first, last, workers, seed, rounds, rerollsFile);
  if (*check) return Check(dir, count);
  if (*same) return Same(dir, seed, count, rerolls);
  if (*sheet) return Sheet(dir, png, first, last, columns, tile, seed, rerolls);
  return Table(dir, count, seeds, workers, band);
}
