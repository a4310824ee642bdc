#pragma once

// What every module composes its shell and its registration from: the page a rail destination shows,
// and the module resolvable as itself once the host's modules hold it.

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/exception.h"
#include "vt/services.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel::Markup {

// Shows the page of the shell's selected destination when the pages (by rail caption) hold one; the
// destination shown, or none when nothing is selected or it has no page.
template <class Pages> std::optional<std::string> ShowSelectedPage(ModuleShell& shell, const Pages& pages) {
    auto destination = shell.SelectedDestination();
    if (!destination) return std::nullopt;
    const auto page = pages.find(*destination);
    if (page == pages.end()) return std::nullopt;
    shell.ShowPage(page->second);
    return destination;
}

// Registers `Module` as itself: the one `Module` among the host's `Hosted` modules. Resolving it with
// two of them registered throws InvalidOperationException(`twice`), with none (`none`).
template <class Hosted, class Module>
vt::ServiceCollection& AddModuleAsItself(vt::ServiceCollection& services, std::string twice,
                                         std::string none) {
    return services.TryAddSingleton<Module>(
        [twice = std::move(twice), none = std::move(none)](vt::IServiceProvider& provider) {
            std::shared_ptr<Module> found;
            for (const auto& hosted : provider.GetServices<Hosted>()) {
                auto module = std::dynamic_pointer_cast<Module>(hosted);
                if (!module) continue;
                if (found) throw vt::InvalidOperationException(twice);
                found = std::move(module);
            }
            if (!found) throw vt::InvalidOperationException(none);
            return found;
        });
}

} // namespace Vantrel::Markup
