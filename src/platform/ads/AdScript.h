#pragma once
// How the scripted ad network behaves: whether its adverts load (fill) and how a rewarded
// video ends. Set from the command line (--ads) and from scripts (`ads ...`).
//
//   fill         adverts load after a short delay
//   nofill       every load fails with "no fill" (and loaded adverts are dropped)
//   complete     a rewarded video plays to the end, pays out, then closes
//   close-early  a rewarded video is closed as soon as its close button appears: no payout

#include <optional>
#include <string_view>

namespace bw {

struct AdScript final {
  enum class VideoEnd { Complete, CloseEarly };

  bool Fill = true;
  VideoEnd End = VideoEnd::Complete;

  static constexpr const char* Words = "fill|nofill|complete|close-early";
  // Applies one word; false (and unchanged) for a word that is none of the above.
  bool Apply(std::string_view word);
  static bool IsWord(std::string_view word);
};

}  // namespace bw
