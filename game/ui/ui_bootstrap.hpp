#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/contracts/interface_contracts.hpp"

class ExceptionWindow;
class ExceptionPanel;
class PreviewWindow;

// The component on the one interface root, which survives scene loads. At creation it makes the
// root unique, switches off every window but the crash window and the loading card and prepares
// the crash screen; during start-up it shows and hides the loading card; Bootstrap then
// initialises the whole interface once (windows first) and opens the scene's first window.
class UIBootstrap : public eng::Component, public IGameWindowState {
  public:
    static constexpr const char* kMenuScene = "Menu";

    // Authored references; each one left empty is found below the root at creation.
    eng::Ref<ExceptionWindow> exceptionWindow;
    eng::Ref<ExceptionPanel> exceptionPanel;
    eng::Ref<PreviewWindow> previewWindow;

    static UIBootstrap* Instance();
    // The live interface root, without searching the scenes for one.
    static UIBootstrap* Running();
    // Play time counts only while the game screen is the open window.
    bool IsGameWindowOpen() const override;
    // True once the crash panel has received a crash and shows it.
    static bool HasException();
    static void SetHasException(bool v);

    void ShowCloudSaveLoading();
    void HideCloudSaveLoading();
    void Bootstrap();
    bool IsBootstrapped() const { return isInitialized_; }
    bool IsLoadingShown() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void InitializeUI();
    bool isInitialized_ = false;
};
