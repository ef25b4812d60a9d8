#pragma once
// One row of the map's level list: its level buttons from left to right. Row `index` shows
// levels index * n + 1 to index * n + n; buttons past the last level are hidden.

#include <vector>

#include "engine/Component.h"

namespace bw {

class Level;
class RecyclingListView;

class RowItem final : public Component {
 public:
  std::vector<Level*> _levelsInRow;  // not owned: buttons under this row, left to right
  int Index = -1;

  void Reload(RecyclingListView& list, int index);
};

}  // namespace bw
