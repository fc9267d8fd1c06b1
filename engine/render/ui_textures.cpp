/*
 * Keeps one OpenGL texture per page index and uploads pixels only when the caller's revision
 * differs from the stored one. Page creates or refreshes the texture and returns its id;
 * ReleaseAll must run while the window still exists for the textures to be deleted.
 */
#include "engine/render/ui_textures.hpp"

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/renderer.hpp"

namespace eng::render {
namespace {

struct PageTexture {
    GLuint id = 0;
    int revision = -1;
};
std::vector<PageTexture> g_pages;

}  // namespace

unsigned UiTextures::Page(int index, int revision, int size, const uint8_t* rgba) {
    if (Renderer::IsNull() || index < 0 || size <= 0 || !rgba) return 0;
    // Indices may arrive in any order; skipped ones stay at id 0. Growing can move the elements,
    // so the reference is taken afterwards.
    if (static_cast<size_t>(index) >= g_pages.size()) g_pages.resize(index + 1);
    PageTexture& t = g_pages[index];
    if (t.id != 0 && t.revision == revision) return t.id;
    if (t.id == 0) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, t.id);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Respecifies the whole image under the same id, so a new revision may also have another size.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    t.revision = revision;
    return t.id;
}

void UiTextures::ReleaseAll() {
    if (!Renderer::IsNull())
        for (PageTexture& t : g_pages)
            if (t.id != 0) glDeleteTextures(1, &t.id);
    g_pages.clear();
}

}  // namespace eng::render
