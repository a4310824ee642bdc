#pragma once

#include "Entity/MainViewFrame.h"

#include <memory>

namespace Vantrel::Accounting::Presentation {

// The action bar of an accounting roster page's blade.
class BladeBar final {
public:
    BladeBar() = delete;
    // The bar wraps its commands onto further rows instead of moving them into an overflow menu, so
    // that every action of a record stays in sight; a frame without an action bar is returned as it
    // is. A missing frame is an ArgumentNullException ("frame").
    static const std::shared_ptr<Markup::MainViewFrame>&
    Wrapped(const std::shared_ptr<Markup::MainViewFrame>& frame);
};

} // namespace Vantrel::Accounting::Presentation
