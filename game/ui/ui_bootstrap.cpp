#include "game/ui/ui_bootstrap.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"

namespace {
eng::Ref<UIBootstrap>& Stored() {
    static eng::Ref<UIBootstrap> r;
    return r;
}
bool g_hasException = false;
}  // namespace

UIBootstrap* UIBootstrap::Instance() {
    if (!Stored()) Stored() = eng::FindObjectOfType<UIBootstrap>();
    return Stored().Get();
}

bool UIBootstrap::HasException() {
    return g_hasException;
}
void UIBootstrap::SetHasException(bool v) {
    g_hasException = v;
}

void UIBootstrap::Awake() {
    UIBootstrap* existing = Stored().Get();
    if (existing && existing != this) {
        // One interface root per process.
        eng::GameObject* root = gameObject()->transform()->root()->gameObject();
        root->SetActive(false);
        eng::Object::Destroy(root);
        return;
    }
    Stored() = this;
}

void UIBootstrap::OnDestroy() {
    if (Stored().Get() == this) Stored().Reset();
}

void UIBootstrap::ShowCloudSaveLoading() {
    loadingShown_ = true;
}
void UIBootstrap::HideCloudSaveLoading() {
    loadingShown_ = false;
}

void UIBootstrap::Bootstrap() {
    if (bootstrapped_) return;
    bootstrapped_ = true;
}
