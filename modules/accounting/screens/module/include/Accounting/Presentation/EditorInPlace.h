#pragma once

#include "Toolkit/Core/UiElement.h"

#include <functional>
#include <memory>

namespace Vantrel::Accounting::Presentation {

// An editor the module shell shows in the place of its roster page: the editor, the roster it returns
// to, and how to ask it to leave as its Back button would (it may first ask to discard changes).
struct EditorInPlace {
    std::shared_ptr<UiElement> Page;
    std::shared_ptr<UiElement> Roster;
    std::function<void()> RequestBack;
};

} // namespace Vantrel::Accounting::Presentation
