#pragma once

class ExternalPanelSpawner;

// The "worldPanels" section of the state snapshot: the registered targets and the attached
// panels with their kind, target, face, alpha, scale and screen position.
void RegisterWorldPanelsDump(ExternalPanelSpawner& spawner);
void UnregisterWorldPanelsDump(ExternalPanelSpawner& spawner);
