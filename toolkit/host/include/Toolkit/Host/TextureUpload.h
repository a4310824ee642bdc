#pragma once

// Keeps the window's texture equal to the frame's raster surface by sending only the runs of rows
// that changed since the last upload: a caret's blink sends a few rows, not the whole frame. It keeps
// a copy of what the texture holds to compare against. Needs the GL context current and the texture,
// of the surface's size, bound to GL_TEXTURE_2D.

#include <cstdint>
#include <vector>

namespace Vantrel {

namespace Gfx {
class Surface;
}

class TextureUpload {
public:
    // Sends the rows that differ from what the texture holds and returns how many were sent. The first
    // upload, and the first after Reset or a change of the surface's size, sends every row at once and
    // keeps no copy, so that a window's first frame (and each frame of a resize) waits for no more
    // than the sending; the upload after it sends every row again and keeps them.
    int32_t Upload(Gfx::Surface& surface);
    // Makes the bound texture at the surface's size holding its pixels, in one call rather than one to
    // make it and one to fill it: the first upload of a new texture, as Upload after Reset sends it.
    void Define(Gfx::Surface& surface);
    // Makes the bound texture width by height pixels, its content undefined until uploaded.
    static void Allocate(int width, int height);
    // The texture was made again: the next upload sends everything.
    void Reset() {
        m_uploaded.clear();
        m_sentUnkept = false;
    }

private:
    std::vector<uint8_t> m_uploaded;
    // The texture holds a whole frame of which no copy was kept.
    bool m_sentUnkept = false;
};

} // namespace Vantrel
