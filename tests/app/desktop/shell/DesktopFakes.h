#pragma once

#include "Application/Screens/IHostedModule.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/Rectangle.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Desktop::testing {

// A module shell with a rail of the given captions; each page is a plain panel.
class FakeModuleShell final : public ModuleShell {
public:
    explicit FakeModuleShell(std::vector<std::string> destinations)
        : ModuleShell(std::make_shared<NavigationView>()), m_host(std::make_shared<Panel>()) {
        for (auto& text : destinations)
            Nav()->AddItem({std::move(text), {}, IconGlyph::Document, std::nullopt});
        SetRows({GridLength::Star()});
        Add(Nav(), 0, 0);
        Add(m_host, 0, 1);
    }

protected:
    void MountPage(const std::shared_ptr<UiElement>& element) override { m_host->Children().Add(element); }
    void UnmountPage(const std::shared_ptr<UiElement>& element) override {
        m_host->Children().Remove(element);
    }

private:
    std::shared_ptr<Panel> m_host;
};

class ShellModule : public Vantrel::Application::IHostedModule {
public:
    ShellModule(std::string key, std::string label, std::shared_ptr<UiElement> shell)
        : m_key(std::move(key)), m_label(std::move(label)), m_shell(std::move(shell)) {}

    std::string Key() const override { return m_key; }
    std::string Label() const override { return m_label; }
    IconGlyph Glyph() const override { return IconGlyph::Document; }
    std::shared_ptr<UiElement> Shell() const override { return m_shell; }
    vt::Task<> LoadAsync(vt::CancellationToken) override { return vt::Task<>::CompletedTask(); }

private:
    std::string m_key;
    std::string m_label;
    std::shared_ptr<UiElement> m_shell;
};

inline std::shared_ptr<Vantrel::Application::IHostedModule> PlainModule(std::string key, std::string label) {
    return std::make_shared<ShellModule>(std::move(key), std::move(label), std::make_shared<Panel>());
}

inline std::shared_ptr<Vantrel::Application::IHostedModule>
RailModule(std::string key, std::string label, std::vector<std::string> destinations) {
    return std::make_shared<ShellModule>(std::move(key), std::move(label),
                                         std::make_shared<FakeModuleShell>(std::move(destinations)));
}

} // namespace Vantrel::Desktop::testing
