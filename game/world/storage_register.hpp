#pragma once

// Registers the storage, its heaps and the hand-placed item groups by name with their authored
// fields.
void RegisterStorageComponents();
