#pragma once

#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/MainViewFrame.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Presentation {

// The blade of an accounting roster page while nothing is selected.
class BladeEmpty final {
public:
    BladeEmpty() = delete;
    // The contract's empty title and body under the subtitle. A missing frame or contract is an
    // ArgumentNullException naming it.
    static void Show(const std::shared_ptr<Markup::MainViewFrame>& frame,
                     const std::shared_ptr<const Markup::MainViewContract>& contract,
                     const std::string& subtitle);
    // The title over the default body for the singular noun.
    static void Show(const std::shared_ptr<Markup::MainViewFrame>& frame, const std::string& title,
                     const std::string& singular, const std::string& subtitle);
    // The same two, with the blade's sections, actions and notice cleared: a roster page without a
    // selection.
    static void ShowCleared(const std::shared_ptr<Markup::MainViewFrame>& frame,
                            const std::shared_ptr<const Markup::MainViewContract>& contract,
                            const std::string& subtitle);
    static void ShowCleared(const std::shared_ptr<Markup::MainViewFrame>& frame, const std::string& title,
                            const std::string& singular, const std::string& subtitle);
    // A new subtitle (none is "") for an empty blade that exists and is shown; otherwise nothing.
    static void Recount(const std::shared_ptr<Markup::MainViewFrame>& frame,
                        const std::optional<std::string>& text);
};

} // namespace Vantrel::Accounting::Presentation
