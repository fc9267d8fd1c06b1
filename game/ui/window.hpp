#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/component.hpp"

// One-time initialisation of an interface element once progress has been loaded.
class IInitializableUI {
  public:
    virtual ~IInitializableUI() = default;
    virtual void OnInitializeUI() = 0;
};

// A screen element told when its window opens (true) and closes (false).
class IWindowChild {
  public:
    virtual ~IWindowChild() = default;
    virtual void WindowChangeState(bool enabled) = 0;
};

// A screen. At most one registered window is open at a time: opening one closes every other.
// Opening sets the game clock's scale to 0 or 1 by PauseTimeWhileOpen; closing the open window
// sets it back to 1. Once the crash window has opened, no other window opens and it never closes.
class Window : public eng::Component, public IInitializableUI {
  public:
    struct ActiveStateChangedArgs {
        bool enabled = false;
    };

    ~Window() override;
    bool PauseTimeWhileOpen = false;
    eng::Signal<Window*, ActiveStateChangedArgs> ActiveStateChanged;

    void Open();
    void CloseWindow();
    void OnInitializeUI() override;
    bool IsOpened() const { return isOpened_; }
    bool IsOpeningBlocked() const;
    const std::vector<IWindowChild*>& children() const { return children_; }

    static std::vector<Window*>& Instances();
    static Window* OpenedWindow();
    static Window* ExceptionWindowInstance();

    void OnDestroy() override;
    void LateUpdate() override;

  protected:
    virtual bool IsExceptionWindow() const { return false; }
    virtual void Initialize() {}
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void Teardown();

  private:
    std::vector<IWindowChild*> children_;
    bool isOpened_ = false;
};

// A window with one static Instance, set when it is initialised.
template <class T>
class WindowSingleton : public Window {
  public:
    static T* Instance() { return instance_; }
    ~WindowSingleton() override {
        if (instance_ == this) instance_ = nullptr;
    }

  protected:
    void Initialize() override {
        if (instance_ && instance_ != this) {
            eng::Log::Error(std::string(kMultipleInit) + eng::TypeName<T>());
            return;
        }
        instance_ = static_cast<T*>(this);
        OnWindowInitialize();
    }
    void Teardown() override {
        Window::Teardown();
        if (instance_ == this) instance_ = nullptr;
        OnWindowDestroy();
    }
    virtual void OnWindowInitialize() {}
    virtual void OnWindowDestroy() {}

  private:
    static constexpr const char* kMultipleInit = "Multiple init of ";
    static inline T* instance_ = nullptr;
};
