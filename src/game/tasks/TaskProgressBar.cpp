/*
 * Builds the bar from nested UI objects and returns a small handle of plain pointers to them,
 * through which Set later writes a count into the fill and the text.
 */
#include "game/tasks/TaskProgressBar.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UiKit.h"

namespace bw {

TaskProgressBar TaskProgressBar::Create(Engine& engine, GameObject& parent, const std::string& name, float left,
                                        float top, Vec2 size) {
  TaskProgressBar bar;
  UiRect& root = UiKit::AddRect(engine, name, parent).PlaceFromTopLeft(left, top, size);
  bar.Root = &root.Object();
  UiKit::AddImage(root.Object(), "art/ui/slider_track.svg", false);
  UiRect& fill = UiKit::AddRect(engine, name + "Fill", root.Object()).Stretch(5);
  bar.Fill = &UiKit::AddImage(fill.Object(), FillImage, false);
  bar.Fill->FillMethod = FillMethod::Horizontal;
  bar.Fill->FillAmount = 0.0f;
  UiRect& text = UiKit::AddRect(engine, name + "Text", root.Object()).Stretch();
  bar.Text = &UiKit::AddOutlinedText(text.Object(), "", size.y * 0.7f);
  return bar;
}

void TaskProgressBar::Set(int count, int target) const {
  // The upper bound is raised to at least 0 because std::clamp needs low <= high. A count of 13
  // against 10 reads 10/10.
  const int shown = std::clamp(count, 0, std::max(target, 0));
  // A target of 0 or less counts as done and gets a full bar, which also keeps the division below
  // away from zero.
  const bool done = target <= 0 || count >= target;
  if (Fill) {
    Fill->FillAmount = target > 0 ? static_cast<float>(shown) / static_cast<float>(target) : 1.0f;
    Fill->Image = done ? DoneFillImage : FillImage;
  }
  if (Text) Text->Text = FormatN0(shown) + "/" + FormatN0(target);
}

}  // namespace bw
