#pragma once
// Every sound the game plays, in one table: its name (the file data/sounds/<name>.wav and the
// name game code passes to IAudio), how it is made and how loud its peak is. The effects are
// short one-shots; "music" is the one looping track. brickwork_synth renders the table into
// data/sounds/; the audio backends load and check names against it.

#include <span>
#include <string>
#include <string_view>

#include "engine/audio/SoundBuffer.h"

namespace bw {

class SoundCatalog final {
 public:
  struct Entry {
    std::string_view Name;
    std::string_view Description;  // what the player hears
    double PeakDb;                 // dBFS the rendered sound peaks at; all well below 0 for mixing headroom
    bool Loops;                    // a seamless loop (no fades at its ends) rather than a one-shot
    SoundBuffer (*Recipe)();       // the raw synthesis, before the peak is set
  };

  static constexpr std::string_view MusicName = "music";
  static constexpr std::string_view Folder = "sounds";  // under the data root

  static std::span<const Entry> All();              // the effects, then the music
  static const Entry* Find(std::string_view name);  // null when unknown
  static bool IsEffect(std::string_view name);      // known and not a loop

  // The finished sound: the recipe, its ends faded (one-shots) and its peak set.
  static SoundBuffer Render(const Entry& entry);
  static std::string FileName(std::string_view name);      // "<name>.wav"
  static std::string RelativePath(std::string_view name);  // "sounds/<name>.wav", for Resources
};

}  // namespace bw
