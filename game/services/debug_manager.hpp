#pragma once

#include "game/foundation/managers.hpp"

// Developer mode.
class DebugManager : public ManagerSingleton<DebugManager> {};
