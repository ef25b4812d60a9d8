/*
 * Turns script words into settings; each word changes either fill or the video's ending, so words
 * applied in turn combine. IsWord must accept the same words as Apply.
 */
#include "platform/ads/AdScript.h"

namespace bw {

bool AdScript::IsWord(std::string_view word) {
  return word == "fill" || word == "nofill" || word == "complete" || word == "close-early";
}

bool AdScript::Apply(std::string_view word) {
  if (word == "fill")
    Fill = true;
  else if (word == "nofill")
    Fill = false;
  else if (word == "complete")
    End = VideoEnd::Complete;
  else if (word == "close-early")
    End = VideoEnd::CloseEarly;
  else
    return false;
  return true;
}

}  // namespace bw
