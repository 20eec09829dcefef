#include "frontends/window/window_fit.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace perudan::frontends {

using machine::kScreenHeight;
using machine::kScreenWidth;

int fitting_scale(int width, int height) { return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight)); }

ScreenPlacement letterbox(int width, int height) {
  ScreenPlacement placement;
  placement.scale = fitting_scale(width, height);
  placement.width = kScreenWidth * placement.scale;
  placement.height = kScreenHeight * placement.scale;
  placement.x = (width - placement.width) / 2;
  placement.y = (height - placement.height) / 2;
  return placement;
}

}  // namespace perudan::frontends
