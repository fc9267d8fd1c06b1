#pragma once

void RegisterSessionComponents();
// Every game component type, all subsystems.
void RegisterAllGameComponents();
// Every component type the executable knows: the engine's (audio first, since the crash logger
// silences it through the listener) and then every game type.
void RegisterEveryComponent();
