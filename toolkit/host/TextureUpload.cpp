#include "Toolkit/Host/TextureUpload.h"

#include "Gfx/Surface.h"

#include <epoxy/gl.h>

#include <cstring>

namespace Vantrel {

namespace {

// The texture takes the surface's BGRA bytes as they are. A sized GL_RGBA8 lets a driver store them in
// RGBA order (Mesa does), and every upload then swaps each pixel's bytes; the unsized form lets it pick
// the layout the data comes in, eight bits a channel as before, and copy the rows.
constexpr GLint TextureFormat = GL_RGBA;

} // namespace

void TextureUpload::Allocate(int width, int height) {
    glTexImage2D(GL_TEXTURE_2D, 0, TextureFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

void TextureUpload::Define(Gfx::Surface& surface) {
    const auto pixels = surface.Pixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(surface.RowBytes() / 4));
    glTexImage2D(GL_TEXTURE_2D, 0, TextureFormat, surface.Width(), surface.Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_uploaded.clear();
    m_sentUnkept = true;
}

int32_t TextureUpload::Upload(Gfx::Surface& surface) {
    const auto pixels = surface.Pixels();
    const size_t stride = surface.RowBytes();
    const int width = surface.Width(), height = surface.Height();
    const size_t rowBytes = size_t(width) * 4;
    const bool fresh = m_uploaded.size() != rowBytes * size_t(height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(stride / 4));
    if (fresh && !m_sentUnkept) {
        m_uploaded.clear();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        m_sentUnkept = true;
        return height;
    }
    m_sentUnkept = false;
    if (fresh) m_uploaded.resize(rowBytes * size_t(height));
    const auto changed = [&](int y) {
        return fresh ||
               std::memcmp(pixels.data() + size_t(y) * stride, &m_uploaded[size_t(y) * rowBytes], rowBytes) != 0;
    };
    int32_t sent = 0;
    for (int y = 0; y < height;) {
        if (!changed(y)) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < height && changed(y))
            ++y;
        for (int row = first; row < y; ++row)
            std::memcpy(&m_uploaded[size_t(row) * rowBytes], pixels.data() + size_t(row) * stride, rowBytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width, y - first, GL_BGRA, GL_UNSIGNED_BYTE,
                        pixels.data() + size_t(first) * stride);
        sent += y - first;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return sent;
}

} // namespace Vantrel
