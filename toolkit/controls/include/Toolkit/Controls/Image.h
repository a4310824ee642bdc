#pragma once

// A decoded raster image drawn into the element's bounds with a stretch mode and an optional rounded
// clip. Code hands it a Bitmap; a Source text is resolved through the scene's asset loader, once per
// distinct text.

#include "Toolkit/Core/UiElement.h"

#include "vt/enum.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

namespace Gfx {
class Image;
}

VT_DEFINE_ENUM(Stretch, int32_t, "Vantrel.Stretch",
               // Natural size, centred.
               (None,
                // Fills the bounds; the aspect is not kept.
                Fill,
                // The largest scale at which the whole image fits, centred.
                Uniform,
                // The smallest scale at which the image covers the bounds, centred, the overflow clipped.
                UniformToFill))

class Image : public UiElement {
public:
    Image() = default;

    // A solution-relative asset path (e.g. "Assets/logo.png"), resolved to an image via the scene's
    // asset loader. Ignored when Bitmap is set.
    const std::optional<std::string>& Source() const { return m_source; }
    void SetSource(std::optional<std::string> value) { m_source = std::move(value); }
    // A decoded image supplied by code; when set it is drawn and Source is ignored.
    const std::shared_ptr<Gfx::Image>& Bitmap() const { return m_bitmap; }
    void SetBitmap(std::shared_ptr<Gfx::Image> value) { m_bitmap = std::move(value); }
    // How the image is sized into the bounds (centered where relevant).
    Vantrel::Stretch Stretch() const { return m_stretch; }
    void SetStretch(Vantrel::Stretch value) { m_stretch = value; }
    // Corner radius the image is clipped to.
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float value) { m_cornerRadius = value; }

    // The image the element draws, or null. Also used by code that opens the image larger on click.
    std::shared_ptr<Gfx::Image> Resolved();

    // Where the whole image lands for the stretch mode, or nothing when nothing can be drawn (no
    // image, a zero dimension, empty bounds).
    std::optional<Gfx::Rect> Destination(int imageWidth, int imageHeight) const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::optional<std::string> m_source;
    std::shared_ptr<Gfx::Image> m_bitmap;
    Vantrel::Stretch m_stretch = Vantrel::Stretch::Uniform;
    float m_cornerRadius = 0;

    // The source text last resolved and what it gave (possibly null), so the loader runs once per text.
    std::optional<std::string> m_resolvedSource;
    std::shared_ptr<Gfx::Image> m_resolvedImage;
};

} // namespace Vantrel
