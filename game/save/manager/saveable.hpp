#pragma once

#include "game/save/json/save_module_schema.hpp"

// A saved module: a component on the managers object (or below it) whose saved fields the save
// manager writes into every document under the module's class name, and applies once per launch
// from the chosen progress.
class ISaveable {
  public:
    virtual ~ISaveable() = default;
    // Called once per launch after the start-up load, in module order. `success` is true only
    // when saved progress was applied, this module's data was found in it and every field present
    // there was applied; on false some saved fields may still hold the values they had before
    // the load (a new game's values at start-up).
    virtual void OnSaveLoaded(bool success) = 0;
    // The module's saved fields bound to its data, under the module's class name.
    virtual Tolmek::SaveSystem::Json::ISaveModuleBinding& SaveBinding() = 0;
};

// Base of a module whose saved fields are the members of the save-data record `Data`: they become
// members of the module itself, with the record's names, order and new-game values.
template <class Data>
class SaveableModule : public Data, public ISaveable {
  public:
    SaveableModule(const SaveableModule&) = delete;
    SaveableModule& operator=(const SaveableModule&) = delete;

    Tolmek::SaveSystem::Json::ISaveModuleBinding& SaveBinding() final { return binding_; }
    Data& SaveData() { return *this; }
    const Data& SaveData() const { return *this; }

  protected:
    explicit SaveableModule(const Tolmek::SaveSystem::Json::SaveModuleSchema<Data>& schema)
        : binding_(schema, *this) {}

  private:
    Tolmek::SaveSystem::Json::SaveModuleBinding<Data> binding_;
};
