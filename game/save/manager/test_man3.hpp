#pragma once

#include "engine/scene/component.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

// A developer test module: one saved record, saved only when the component is placed among the
// managers. After a successful load it logs the record's three values separated by blanks.
class TestMan3 : public eng::Component,
                 public SaveableModule<Tolmek::SaveSystem::Modules::TestMan3SaveData> {
  public:
    TestMan3();
    void OnSaveLoaded(bool success) override;
};
