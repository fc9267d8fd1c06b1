#pragma once

#include "engine/scene/component.hpp"

// The interface root's bootstrap: the loading window during start-up, then the one-time
// initialisation of every interface element and the first window.
class UIBootstrap : public eng::Component {
  public:
    static UIBootstrap* Instance();
    // True once the crash panel has received a crash and shows it.
    static bool HasException();
    static void SetHasException(bool v);

    void ShowCloudSaveLoading();
    void HideCloudSaveLoading();
    void Bootstrap();
    bool IsBootstrapped() const { return bootstrapped_; }
    bool IsLoadingShown() const { return loadingShown_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    bool bootstrapped_ = false;
    bool loadingShown_ = false;
};
