#include "Accounting/Presentation/BladeBar.h"

#include "Toolkit/Controls/CommandBar.h"

#include "vt/exception.h"

namespace Vantrel::Accounting::Presentation {

const std::shared_ptr<Markup::MainViewFrame>&
BladeBar::Wrapped(const std::shared_ptr<Markup::MainViewFrame>& frame) {
    vt::ArgumentException::ThrowIfNull(frame, "frame");
    if (auto bar = frame->BladeActions()) bar->SetWrap(true);
    return frame;
}

} // namespace Vantrel::Accounting::Presentation
