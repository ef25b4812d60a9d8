/*
 * Chooses the art path for a task in three steps: the task's own icon, then a fixed path for its
 * kind, then a general tasks icon.
 */
#include "game/tasks/TaskIcons.h"

namespace bw {

std::string TaskIcon(const TaskItem& task) {
  // A task that names its own icon leaves here whatever its kind, so changing a path below does
  // not alter its picture.
  if (!task.Icon.empty()) return task.Icon;
  // There is no default label, so a compiler that warns about unhandled enum values can point at a
  // kind added without a case.
  switch (task.TaskType) {
    case TaskType::BlueBrick:
      return "art/bricks/brick_blue.svg";
    case TaskType::RedBrick:
      return "art/bricks/brick_red.svg";
    case TaskType::YellowBrick:
      return "art/bricks/brick_yellow.svg";
    case TaskType::PurpleBrick:
      return "art/bricks/brick_purple.svg";
    case TaskType::GreenBrick:
      return "art/bricks/brick_green.svg";
    case TaskType::BrokenBrick:
      return "art/bricks/bronze.svg";
    case TaskType::SilverBrick:
      return "art/bricks/silver.svg";
    case TaskType::GoldBrick:
      return "art/bricks/gold.svg";
    case TaskType::ReachScore:
      return "art/tasks/score.svg";
    case TaskType::CollectStars:
      return "art/ui/star.svg";
    case TaskType::ReachLevel:
      return "art/tasks/level.svg";
    case TaskType::WatchFreeGold:
      return "art/ui/icon_video.svg";
    case TaskType::UseFireball:
      return "art/boosters/fireball.svg";
    case TaskType::UseExtraPaddle:
      return "art/boosters/paddle.svg";
    case TaskType::UseExtraMoves:
      return "art/boosters/moves.svg";
    case TaskType::UseBoosters:
      return "art/boosters/rocket.svg";
    case TaskType::LootPaddle:
      return "art/bonus/large_paddle.svg";
    case TaskType::LootFireball:
      return "art/bonus/fire_ball.svg";
    case TaskType::LootBombs:
      return "art/bonus/bomb.svg";
    case TaskType::LootExtraGoldScore:
      return "art/bonus/super_star.svg";
    case TaskType::LootExtraSilverScore:
      return "art/bonus/star.svg";
    case TaskType::CollectDailyBonus:
      return "art/tasks/daily.svg";
  }
  // Reached when the value matches no case above, such as a number cast to TaskType that names no
  // kind; the caller still gets a path.
  return "art/ui/icon_tasks.svg";
}

}  // namespace bw
