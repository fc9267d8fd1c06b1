#include "game/items/food.hpp"
#include "game/world/item_spawner.hpp"
#include "game/world/storage_heap.hpp"

// The scene's item spawner, read at every call: the forest's spawner comes and goes with its
// scene, and a heap asks only while it is there.
ItemSpawnerLink StorageHeap::SceneItemSpawnerLink() {
    ItemSpawnerLink link;
    link.present = [] { return ItemSpawner::Instance() != nullptr; };
    link.storagePoints = [](ItemType kind) {
        const ItemSpawner* spawner = ItemSpawner::Instance();
        return spawner ? spawner->GetFoodStoragePoints(kind) : 1;
    };
    link.spawnsFood = [](ItemType kind) {
        const ItemSpawner* spawner = ItemSpawner::Instance();
        return spawner && spawner->HasFood(kind);
    };
    link.getFood = [](ItemType kind, eng::Vec3 position, eng::Quat rotation) -> Food* {
        ItemSpawner* spawner = ItemSpawner::Instance();
        return spawner ? spawner->TryGetFood(kind, position, rotation) : nullptr;
    };
    return link;
}

ItemSpawnerLink StorageHeap::spawnerLink_ = StorageHeap::SceneItemSpawnerLink();
