// brickwork_synth: renders every sound in SoundCatalog as a WAV file.
//   brickwork_synth [FOLDER]   (default: the source tree's data/sounds)
// The output depends on nothing but the recipes, so running it twice gives the same bytes.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/audio/SoundCatalog.h"
#include "engine/audio/Synth.h"

// Takes each catalog entry through Render and WriteWav, then prints its length and levels on
// stdout. A failed write is logged and counted without stopping the loop, so the other sounds
// still get written. The exit code is 0 when every write succeeds, 1 for a folder or write failure
// and 2 after the usage text.
int main(int argc, char** argv) {
  using namespace bw;
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: brickwork_synth [FOLDER]   (default %s/sounds)\n", BRICKWORK_SOURCE_DATA_DIR);
    return 2;
  }
  const std::filesystem::path folder =
      argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "sounds";
  // With an error_code, create_directories reports failure here instead of throwing; a folder that
  // already exists is no error.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Log::Error("{}: cannot create the folder: {}", folder.string(), ec.message());
    return 1;
  }

  int failures = 0;
  std::uintmax_t totalBytes = 0;
  for (const SoundCatalog::Entry& entry : SoundCatalog::All()) {
    const SoundBuffer sound = SoundCatalog::Render(entry);
    std::string error;
    if (!Synth::WriteWav(folder / SoundCatalog::FileName(entry.Name), sound, &error)) {
      Log::Error("{}", error);
      ++failures;
      continue;
    }
    // Computed, not read back from disk: 1000 samples give 44 + 2000 = 2044 bytes. Keep it in step
    // with the format WriteWav produces.
    const std::uintmax_t bytes = 44 + sound.Samples.size() * 2;
    totalBytes += bytes;
    std::printf("%-10s %6.2f s  %5d Hz  peak %6.1f dBFS  rms %6.1f dBFS  %7.1f KB\n", std::string(entry.Name).c_str(),
                sound.Seconds(), sound.SampleRate, Synth::GainToDb(Synth::Peak(sound)),
                Synth::GainToDb(Synth::Rms(sound)), bytes / 1024.0);
  }
  std::printf("%zu sounds, %.2f MB in %s\n", SoundCatalog::All().size(), totalBytes / (1024.0 * 1024.0),
              folder.string().c_str());
  return failures == 0 ? 0 : 1;
}
