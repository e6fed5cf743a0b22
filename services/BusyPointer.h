#pragma once

#include "services/BusyWork.h"

namespace services {

// The busy pointer over the whole program for the life of a scope, the user's input held back
// meanwhile (services/BusyWork.h); the pointer comes back on every way out of it.
using BusyPointer = BusyWork;

} // namespace services
