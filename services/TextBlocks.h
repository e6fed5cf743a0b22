#pragma once

#include "platform/TextBlocks.h"

namespace services {

// The row writers take the platform's shared text blocks.
using platform::TextBlocks;
using platform::sameText;

} // namespace services
