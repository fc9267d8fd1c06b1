#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "game/items/ownable_object.hpp"
#include "game/world/grid_point_distributor.hpp"

struct SpawnedItemData;

// A place the item spawner may put one item on: an exact spot or an area.
class IItemSpawnPoint : public IDistributablePoint {
  public:
    virtual eng::Quat Rotation() const = 0;
    virtual float Radius() const = 0;
    virtual bool IsFree() const = 0;
    virtual void SetOwner(SpawnedItemData* owner) = 0;
    virtual void Free() = 0;
};

// An exact spawn spot at its transform; an owner makes it busy. Its children (editor markers) are
// switched off when it is created. Claiming a taken spot is refused with an error.
class SpawnPoint : public eng::Component, public IItemSpawnPoint {
  public:
    eng::Color color{0, 1, 0, 1};
    bool isWire = false;
    float scale = 1;

    void Awake() override;
    eng::Vec3 Position() const override;
    eng::Quat Rotation() const override;
    float Radius() const override { return 0; }
    bool IsFree() const override { return owner_ == nullptr && !IsBusy(); }
    void SetOwner(SpawnedItemData* owner) override;
    void Free() override;
    virtual bool IsBusy() const { return busy_; }
    virtual void SetBusy(bool value) { busy_ = value; }

  private:
    SpawnedItemData* owner_ = nullptr;
    bool busy_ = false;
};

// A spawn area: a sphere at its transform whose radius is half its world x scale.
class SpawnPointSphere : public OwnableObject<SpawnedItemData, SpawnPointSphere>,
                         public IItemSpawnPoint {
  public:
    eng::Vec3 Position() const override;
    eng::Quat Rotation() const override;
    float Radius() const override;
    bool IsFree() const override { return OwnableObject::IsFree(); }
    void SetOwner(SpawnedItemData* owner) override { OwnableObject::SetOwner(owner); }
    void Free() override { OwnableObject::Free(); }
};
