#pragma once

// The whole window while no app is open: one centred column showing the install flow's current step
// as a title, a few lines of text and the buttons that start the flow's operations. Rebuilt from
// scratch on every step change; only the address box (and so its text) is kept across rebuilds.

#include "Desktop/InstallStart.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/event.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

class StartScreen final : public Panel {
public:
    static constexpr float ColumnWidth = 440;
    static constexpr float Margin = 48;
    static constexpr float MinTop = 40;
    static constexpr float TopShare = 0.18f;

    // A null start throws ArgumentNullException ("start"). Builds the flow's current step at once.
    StartScreen(std::string appTitle, std::shared_ptr<InstallStart> start);

    const std::string& AppTitle() const { return m_appTitle; }
    const std::shared_ptr<InstallStart>& Start() const { return m_start; }
    const std::shared_ptr<StackPanel>& Column() const { return m_column; }
    const std::shared_ptr<TextBox>& AddressBox() const { return m_addressBox; }
    // The operation the last click or Enter started (the flow's operations never fail).
    const vt::Task<>& LastOperation() const { return m_lastOperation; }

    void Layout() override;
    // Rebuilds the column from the flow's current step; frame thread.
    void Show();

private:
    using Operation = std::function<vt::Task<>(InstallStart&)>;

    void AddTitle(std::string text);
    void AddText(std::string text, std::optional<Gfx::Color> color = std::nullopt);
    void AddAction(std::string label, IconGlyph glyph, ButtonVariant variant, Operation operation);
    void AddAddressFailure();
    void Run(const Operation& operation);
    void FocusFirstAction();

    std::string m_appTitle;
    std::shared_ptr<InstallStart> m_start;
    std::shared_ptr<StackPanel> m_column;
    std::shared_ptr<TextBox> m_addressBox;
    // Set by each Show: the keyboard goes to the step's first action once the screen is in a scene.
    bool m_focusPending = false;
    vt::Task<> m_lastOperation;
    vt::Subscription m_changed;
    vt::Subscription m_submitted;
};

} // namespace Vantrel::Desktop
