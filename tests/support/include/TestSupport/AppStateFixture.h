#pragma once

// The chat app built over a local chat cache in a temporary folder, for the tests of its page wiring:
// the state the wiring works on, its scene with file dialogs that answer what the test set, and the
// message box on top of the scene answered by its button index.

#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Workspace/Composition/SingleThreadedPump.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "Application/PendingWork.h"
#include "TempDirectory.h"

#include "Gfx/Surface.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/IFileDialogService.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {

class ScriptedFileDialogs final : public IFileDialogService {
public:
    std::optional<std::string> Answer;
    std::vector<std::string> Titles;
    std::vector<std::string> Suggested;

    std::optional<std::string> OpenFile(const std::string& title, const std::optional<std::string>&,
                                        const std::optional<std::string>&) override {
        Titles.push_back(title);
        return Answer;
    }
    std::optional<std::string> SaveFile(const std::string& title, const std::string& suggested,
                                        const std::optional<std::string>&) override {
        Titles.push_back(title);
        Suggested.push_back(suggested);
        return Answer;
    }
    std::optional<std::string> PickFolder(const std::string& title, const std::optional<std::string>&) override {
        Titles.push_back(title);
        return Answer;
    }
};

class AppStateTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    std::shared_ptr<vt::ServiceProvider> m_provider;
    std::shared_ptr<Composition::ChatAppState> m_state;
    std::shared_ptr<ScriptedFileDialogs> m_dialogs = std::make_shared<ScriptedFileDialogs>();
    std::unique_ptr<Gfx::Surface> m_surface;
    // The app's arguments, and the folder its tool programs are looked for from (none: the test
    // program's own).
    std::vector<std::string> m_args;
    std::optional<std::string> m_programFolder;
    // Whether the app may reach beyond this machine (its remote store, a storage probe).
    bool m_allowRemote = false;

    void Frame() const { m_state->Scene->Render(m_surface->GetCanvas(), 0.016f); }

    Composition::ChatAppOptions Options() const {
        return Composition::ChatAppOptions{.Args = vt::ReadOnlyList<std::string>(m_args),
                                           .DataDir = m_temp.Path().string(),
                                           .AllowRemote = m_allowRemote};
    }

    // The app built; extra registrations come before the chat module's.
    Composition::ChatAppState& Build(const std::function<void(vt::ServiceCollection&)>& extra = {}) {
        vt::ServiceCollection services;
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        FrameDispatcherRegistration::AddFrameDispatcher(services);
        if (extra) extra(services);
        Composition::ChatModuleRegistration::AddChatModule(
            services, std::make_shared<const Composition::ChatAppOptions>(Options()));
        m_provider = services.BuildServiceProvider();
        auto options = Options();
        vt::IServiceProvider* provider = m_provider.get();
        m_state = Composition::SingleThreadedPump::Run<std::shared_ptr<Composition::ChatAppState>>(
            [&] { return Composition::ChatAppComposition::BuildStateAsync(options, *provider, {}, m_programFolder); });
        Settle();
        m_state->Scene->SetFileDialogs(m_dialogs);
        m_state->Shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 800));
        m_surface = Gfx::Surface::MakeRaster(1280, 800);
        Frame();
        return *m_state;
    }

    Storage::IChatStore& Store() const { return *m_state->Store; }

    // Background work finished and what it posted to the frame thread applied, until nothing is left.
    void Settle() const {
        for (int round = 0; round < 20; ++round) {
            m_state->Work->WhenIdleAsync().GetResult();
            if (m_state->Dispatcher->Drain() == 0) return;
        }
    }

    void Show(std::string_view label) const {
        m_state->Rail->SetSelectedIndex(Composition::ChatAppComposition::RailIndex(*m_state->Rail, label));
        Frame();
    }

    std::shared_ptr<Dialog> TopDialog() const {
        const auto& dialogs = m_state->Scene->Dialogs();
        return dialogs.empty() ? nullptr : std::dynamic_pointer_cast<Dialog>(dialogs.back().Element);
    }

    // Presses the top dialog's footer button with that text.
    void Press(const std::string& text) const {
        auto dialog = TopDialog();
        ASSERT_TRUE(dialog) << "no dialog open to press " << text;
        for (const auto& button : dialog->Buttons())
            if (button->Text() == text) return button->Clicked.Raise();
        for (const auto& button : dialog->LeftButtons())
            if (button->Text() == text) return button->Clicked.Raise();
        FAIL() << "the dialog has no " << text << " button";
    }
};

} // namespace Vantrel::Chat::Testing
