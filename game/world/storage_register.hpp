#pragma once

// Registers the storage, its heaps, the hand-placed item groups and the room passages by name with
// their authored fields.
void RegisterStorageComponents();
