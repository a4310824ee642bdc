#pragma once

#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/MainViewFrame.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

// The header of an accounting roster page: its title with the counts empty until rows arrive, its
// subhead, and the one or few header actions it offers.
class ListHeader final {
public:
    ListHeader() = delete;
    // The contract's plural as the title, its subhead, and those of its header actions that are of the
    // "Primary" variant or whose label is kept; creation is offered when the contract allows it and is
    // not read-only. A missing frame or contract is an ArgumentNullException naming it.
    static void Draw(const std::shared_ptr<Markup::MainViewFrame>& frame,
                     const std::shared_ptr<const Markup::MainViewContract>& contract,
                     const std::vector<std::string>& kept);
    // A header drawn in code: one primary action of that label and glyph, or none for an empty label.
    static void Draw(const std::shared_ptr<Markup::MainViewFrame>& frame, const std::string& title,
                     const std::optional<std::string>& subhead, const std::string& label,
                     const std::string& glyph);
};

} // namespace Vantrel::Accounting::Presentation
