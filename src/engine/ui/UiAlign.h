#pragma once
// Where layout groups put their children across the free width.

namespace bw {

enum class UiAlign { Start, Center, End };  // horizontally: left, centre, right

}  // namespace bw
