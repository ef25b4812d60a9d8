#pragma once
// Something that arranges or restyles UI before it is drawn or hit-tested (layout groups,
// widgets that show their state on child objects). UiSystem runs these parents first, then
// once more children first, so stretched children and content-sized parents agree.

namespace bw {

class IUiLayout {
 public:
  virtual ~IUiLayout() = default;
  virtual void ApplyLayout() = 0;
};

}  // namespace bw
