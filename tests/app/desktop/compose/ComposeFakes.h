#pragma once

#include "Application/Screens/IHostedModule.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Desktop::testing {

// A hosted module whose load is whatever the test says.
class FakeModule final : public Vantrel::Application::IHostedModule {
public:
    using LoadFunction = std::function<vt::Task<>(vt::CancellationToken)>;

    explicit FakeModule(std::string key, LoadFunction load = {})
        : m_key(std::move(key)), m_load(std::move(load)), m_shell(std::make_shared<TextBlock>(m_key)) {}

    std::string Key() const override { return m_key; }
    std::string Label() const override { return "Label of " + m_key; }
    IconGlyph Glyph() const override { return IconGlyph::Document; }
    std::shared_ptr<UiElement> Shell() const override { return m_shell; }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override {
        // With no load function the load is complete before the call returns.
        return m_load ? m_load(cancellation) : vt::Task<>::CompletedTask();
    }
    std::vector<std::string> StartProblems() const override { return Problems; }

    // What the module says it worked around while it started.
    std::vector<std::string> Problems;

private:
    // Stays declared before m_shell, whose initialiser reads it; the constructor's key has been
    // moved from by then.
    std::string m_key;
    LoadFunction m_load;
    std::shared_ptr<UiElement> m_shell;
};

inline std::shared_ptr<Vantrel::Application::IHostedModule> Module(std::string key,
                                                                   FakeModule::LoadFunction load = {}) {
    return std::make_shared<FakeModule>(std::move(key), std::move(load));
}

inline FakeModule::LoadFunction Fails(std::string message) {
    // The failure travels inside the returned task, so calling the load never throws it directly.
    return [message](vt::CancellationToken) {
        return vt::Task<>::FromException(std::make_exception_ptr(vt::InvalidOperationException(message)));
    };
}

} // namespace Vantrel::Desktop::testing
