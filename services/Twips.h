#pragma once

#include "platform/FlexGrid.h"

namespace services {

// A length of the window layouts, given in twips, in pixels.
constexpr int px(int twips) { return twips / platform::FlexGrid::TwipsPerPixel; }

} // namespace services
