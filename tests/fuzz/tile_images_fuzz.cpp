// Decodes arbitrary bytes as a map tile, as a tile from a tile server or the install's tile store
// arrives: a PNG or JPEG within the limits is an image of its size, anything else is refused with
// InvalidDataException naming why; nothing else escapes and nothing crashes.
//
// Input: the tile's bytes.

#include "Gfx/Image.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        // Tiles are small; the limits keep one bad tile from taking the memory of a whole map.
        const auto image = Vantrel::Gfx::Image::Decode(
            std::span(data, size), Vantrel::Gfx::ImageDecodeLimits{.MaxPixels = 4096 * 4096});
        if (image->Width() <= 0 || image->Height() <= 0) std::abort();
        (void)image->PixelAt(image->Width() - 1, image->Height() - 1);
    } catch (const vt::InvalidDataException& refused) {
        if (refused.Message().empty()) std::abort();
    }
    return 0;
}
