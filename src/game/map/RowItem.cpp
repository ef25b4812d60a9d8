/*
 * Turns a row index into level numbers for the row's buttons, again for each index the row is
 * reused for.
 */
#include "game/map/RowItem.h"

#include "engine/GameObject.h"
#include "game/level/GameStateController.h"
#include "game/map/Level.h"

namespace bw {

void RowItem::Reload(RecyclingListView&, int index) {
  Index = index;
  const int n = static_cast<int>(_levelsInRow.size());
  for (int i = 1; i <= n; ++i) {
    Level* button = _levelsInRow[static_cast<std::size_t>(i - 1)];
    if (!button) continue;
    // With 4 buttons, row 2 shows levels 9 to 12.
    const int level = index * n + i;
    if (level > GameStateController::MaxLevel) {
      button->Object().SetActive(false);
      continue;
    }
    // An earlier index may have hidden this button.
    button->Object().SetActive(true);
    button->SetLevel(level);
  }
}

}  // namespace bw
