// Puts arbitrary bytes into an animation document and plays it the way the animation view does: read
// the document, build its layers, advance the playhead and draw a frame. A document that cannot be
// used is refused with an exception of the system's own kinds naming why; nothing else may escape and
// nothing may crash.

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"
#include "Markup/AnimationView.h"
#include "Markup/ControlRegistry.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto document = std::make_shared<const Vantrel::Markup::AnimationDocument>(
            Vantrel::Markup::AnimationJson::Deserialize(text));
        static const auto controls = Vantrel::Markup::ControlRegistry::Create();
        auto view = std::make_shared<Vantrel::Markup::AnimationView>();
        view->SetRegistry(controls.get());
        view->SetDocument(document);
        view->Update(0.4f);
        view->Place({0, 0, 64, 48});
        static auto surface = Vantrel::Gfx::Surface::MakeRaster(64, 48);
        view->Draw(surface->GetCanvas());
    } catch (const vt::Exception& refused) {
        if (refused.Message().empty()) std::abort();
    }
    return 0;
}
