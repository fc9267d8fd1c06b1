#pragma once

#include "game/foundation/managers.hpp"

// Service counters and total play time.
class ServiceManager : public ManagerSingleton<ServiceManager> {};
