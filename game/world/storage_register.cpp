/*
 * Enters the storage component types in the engine's component registry, tying each authored field
 * name to the member it fills.
 */
#include "game/world/storage_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/world/placed_items.hpp"
#include "game/world/storage.hpp"
#include "game/world/storage_heap.hpp"

void RegisterStorageComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<Storage>("Storage")
        .Field("type", &Storage::type)
        .Field("buildingGOs", &Storage::buildingGOs)
        .Field("conditionsForUpgrade", &Storage::conditionsForUpgrade);
    r.Register<StorageHeap>("StorageHeap")
        .Field("type", &StorageHeap::type)
        .Field("MeshObjsParent", &StorageHeap::MeshObjsParent);
    // Registered by name alone, with no authored fields tied to it.
    r.Register<PlacedItems>("PlacedItems");
}
