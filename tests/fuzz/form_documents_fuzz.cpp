// Puts arbitrary bytes into a form document and loads it the way the home page does: read the
// document, then build its elements. A document that cannot be used is refused with an exception of
// the system's own kinds naming why; nothing else may escape and nothing may crash.

#include "Markup/ControlRegistry.h"
#include "Markup/FormLoader.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto document = Vantrel::Markup::FormJson::Deserialize(text);
        static const auto controls = Vantrel::Markup::ControlRegistry::Create();
        static const Vantrel::Markup::FormLoader loader(controls.get());
        auto instance = loader.Load(document);
        instance.FormElement->SetBounds({0, 0, 640, 480});
        instance.FormElement->Layout();
    } catch (const vt::Exception& refused) {
        if (refused.Message().empty()) std::abort();
    }
    return 0;
}
