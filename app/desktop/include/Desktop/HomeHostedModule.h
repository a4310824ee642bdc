#pragma once

// The home module as the host sees it: key "home", the first rail entry, and a load with nothing to
// fetch (its forms are read when its shell is made and followed by the watcher).

#include "Application/Screens/IHostedModule.h"
#include "Desktop/HomeShell.h"

#include <memory>

namespace Vantrel::Desktop {

class HomeHostedModule final : public Vantrel::Application::IHostedModule {
public:
    // Null home: ArgumentNullException "home".
    explicit HomeHostedModule(std::shared_ptr<HomeShell> home);

    std::string Key() const override { return "home"; }
    std::string Label() const override { return "Home"; }
    IconGlyph Glyph() const override { return IconGlyph::Cottage; }
    std::shared_ptr<UiElement> Shell() const override { return m_home; }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

    const std::shared_ptr<HomeShell>& Home() const { return m_home; }

private:
    std::shared_ptr<HomeShell> m_home;
};

} // namespace Vantrel::Desktop
