#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/managers.hpp"

// A world point that one owner at a time may claim (the item spawner's spawn points). Every living
// point of a concrete type is listed in `Instances`, in creation order. A second claim is refused
// with an error and keeps the first owner; freeing records the game time; destroying a point that
// is still owned logs an error (except while the application quits) and frees it.
template <class OwnerType, class PointType>
class OwnableObject : public eng::Component {
  public:
    OwnableObject() { Listed().push_back(this); }
    ~OwnableObject() override { Unlist(); }

    static std::vector<PointType*> Instances() {
        std::vector<PointType*> out;
        out.reserve(Listed().size());
        for (OwnableObject* point : Listed())
            out.push_back(static_cast<PointType*>(point));
        return out;
    }

    OwnerType* Owner() const { return owner; }
    float FreeTime = 0;

    virtual eng::Vec3 Position() const = 0;
    virtual bool IsFree() const { return owner == nullptr; }
    bool IsBusy() const { return !IsFree(); }
    eng::Vec3 GetPosition() const { return transform()->position(); }

    virtual void SetOwner(OwnerType* newOwner) {
        if (owner) {
            eng::Log::Error("Попытка занять уже занятый объект");
            return;
        }
        owner = newOwner;
    }
    virtual void Free() {
        if (owner) FreeTime = eng::Time::time();
        owner = nullptr;
    }

    void OnDestroy() override {
        if (ApplicationQuittingChecker::IsQuitting()) return;
        if (owner) eng::Log::Error("Уничтожение объекта, который не освободили");
        Free();
        Unlist();
    }

  protected:
    OwnerType* owner = nullptr;

  private:
    static std::vector<OwnableObject*>& Listed() {
        static std::vector<OwnableObject*> listed;
        return listed;
    }
    void Unlist() {
        auto& list = Listed();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
};
