#pragma once

void RegisterSessionComponents();
// Every game component type, all subsystems.
void RegisterAllGameComponents();
