#pragma once

// What a module that is not built yet shows in the meantime: a rail entry with its key, label and
// glyph, a page that says so, a load that has nothing to fetch, and a settings contributor that
// contributes nothing. Each module's stub derives its own types from these, so that registering
// "once per implementation" keeps modules apart exactly as their real types will.

#include "Application/IHostedModule.h"
#include "Settings/ISettingsContributor.h"

#include <memory>
#include <string>

namespace Vantrel::Desktop::ModuleStubs {

class PlaceholderModule : public Vantrel::Application::IHostedModule {
public:
    PlaceholderModule(std::string key, std::string label, IconGlyph glyph);

    std::string Key() const override { return m_key; }
    std::string Label() const override { return m_label; }
    IconGlyph Glyph() const override { return m_glyph; }
    std::shared_ptr<UiElement> Shell() const override { return m_shell; }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

private:
    std::string m_key;
    std::string m_label;
    IconGlyph m_glyph;
    std::shared_ptr<UiElement> m_shell;
};

class PlaceholderSettingsContributor : public Settings::ISettingsContributor {
public:
    explicit PlaceholderSettingsContributor(std::string module) : m_module(std::move(module)) {}

    std::string Module() const override { return m_module; }
    void Contribute(Settings::SettingsSchema&) override {}

private:
    std::string m_module;
};

} // namespace Vantrel::Desktop::ModuleStubs
