#include "Desktop/StartScreen.h"
#include "Desktop/ProductSettings.h"

#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Desktop {

namespace {

bool ShowsFailure(InstallStep step) {
    return step != InstallStep::Busy && step != InstallStep::Opening;
}

} // namespace

StartScreen::StartScreen(std::string appTitle, std::shared_ptr<InstallStart> start)
    : m_appTitle(std::move(appTitle)), m_start(std::move(start)) {
    vt::ArgumentException::ThrowIfNull(m_start, "start");
    m_column = std::make_shared<StackPanel>();
    m_column->SetOrientation(Orientation::Vertical);
    m_column->SetSpacing(14);
    m_column->SetStretchCross(true);
    Children().Add(m_column);

    m_addressBox = std::make_shared<TextBox>();
    m_addressBox->SetPlaceholder(ProductSettings::ExampleHost());
    m_addressBox->SetBounds({0, 0, 0, 32});
    m_submitted = m_addressBox->Submitted.Subscribe([this](const std::string& text) {
        Run([text](InstallStart& flow) { return flow.ConnectAsync(text); });
    });
    // The subscriptions end with the screen, so the raw pointer never outlives it.
    m_changed = m_start->Changed.Subscribe([this] { Show(); });
    Show();
}

void StartScreen::Layout() {
    if (m_focusPending) FocusFirstAction();
    const auto b = Bounds();
    const float width = b.Width();
    const float height = b.Height();
    const float columnWidth = std::min(ColumnWidth, std::max(0.0f, width - Margin));
    const float left = b.Left + (width - columnWidth) * 0.5f;
    const float top = b.Top + std::max(MinTop, height * TopShare);
    const float bottom = top + std::max(0.0f, b.Bottom - top);
    m_column->Place(Gfx::Rect::FromLTRB(left, top, left + columnWidth, bottom));
    m_column->Layout();
}

void StartScreen::Run(const Operation& operation) {
    m_lastOperation = operation(*m_start);
}

void StartScreen::AddTitle(std::string text) {
    auto title = std::make_shared<Label>(std::move(text));
    title->SetFontSize(24);
    title->SetBold(true);
    title->SetBounds({0, 0, 0, 44});
    m_column->Children().Add(title);
}

void StartScreen::AddText(std::string text, std::optional<Gfx::Color> color) {
    auto block = std::make_shared<TextBlock>(std::move(text));
    block->SetFontSize(14);
    block->SetLineSpacing(1.4f);
    block->SetColor(color);
    m_column->Children().Add(block);
}

void StartScreen::AddAction(std::string label, IconGlyph glyph, ButtonVariant variant, Operation operation) {
    auto button = std::make_shared<Button>(std::move(label));
    button->SetGlyph(glyph);
    button->SetVariant(variant);
    button->SetBounds({0, 0, 0, 32});
    // The button lives in the column, which the screen owns; the handler dies with the button.
    button->Clicked.Add([this, operation = std::move(operation)] { Run(operation); });
    m_column->Children().Add(button);
}

// What went wrong with the typed address stands right under its box, where the eye is.
void StartScreen::AddAddressFailure() {
    const auto& message = m_start->Message();
    if (message && !message->empty()) AddText(*message, Theme().Colors.StatusFail);
}

void StartScreen::Show() {
    m_column->Children().Clear();
    const auto step = m_start->Step();
    const auto connection = m_start->Connection();
    const std::string name = connection ? connection->Name : std::string();
    const std::string host = connection ? connection->Host : std::string();
    const std::string& app = m_appTitle;

    switch (step) {
    case InstallStep::FindCompanies:
        AddTitle("Sign in to " + app);
        AddText("Sign in with your work account to see your companies.");
        AddAction("Sign in with Microsoft", IconGlyph::SignIn, ButtonVariant::Primary,
                  [](InstallStart& flow) { return flow.FindAsync(); });
        AddAction("Enter an address instead", IconGlyph::Link, ButtonVariant::Subtle,
                  [](InstallStart& flow) { return flow.EnterAddressAsync(); });
        break;
    case InstallStep::ChooseInstall: {
        const auto companies = m_start->Companies();
        if (!companies.empty()) {
            AddTitle("Choose your company");
            for (const auto& company : companies)
                AddAction(company.Name + " · " + company.Host, IconGlyph::None, ButtonVariant::Primary,
                          [host = company.Host](InstallStart& flow) { return flow.PickAsync(host); });
            AddText("Or add another company by its Carrowen address.");
            m_column->Children().Add(m_addressBox);
            AddAddressFailure();
            AddAction("Add a company", IconGlyph::Link, ButtonVariant::Subtle,
                      [box = m_addressBox](InstallStart& flow) { return flow.ConnectAsync(box->Text()); });
        } else {
            AddTitle("Connect to Carrowen");
            AddText("Enter your company's Carrowen address. Your IT admin has it.");
            m_column->Children().Add(m_addressBox);
            AddAddressFailure();
            AddAction("Connect", IconGlyph::Link, ButtonVariant::Primary,
                      [box = m_addressBox](InstallStart& flow) { return flow.ConnectAsync(box->Text()); });
        }
        if (m_start->HasFinder())
            AddAction("Find companies with another account", IconGlyph::Person, ButtonVariant::Subtle,
                      [](InstallStart& flow) { return flow.FindAsync(); });
        break;
    }
    case InstallStep::SignInRequired:
        AddTitle("Sign in to " + name);
        AddText(app + " uses your work account at " + host + ".");
        AddAction("Sign in with Microsoft", IconGlyph::SignIn, ButtonVariant::Primary,
                  [](InstallStart& flow) { return flow.SignInAsync(); });
        AddAction("Use another company", IconGlyph::None, ButtonVariant::Subtle,
                  [](InstallStart& flow) { return flow.ChangeInstallAsync(); });
        break;
    case InstallStep::Refused:
        AddTitle("You can't open this app yet");
        AddAction("Sign in with another account", IconGlyph::Person, ButtonVariant::Primary,
                  [](InstallStart& flow) { return flow.SignOutAsync(); });
        AddAction("Use another company", IconGlyph::None, ButtonVariant::Subtle,
                  [](InstallStart& flow) { return flow.ChangeInstallAsync(); });
        break;
    case InstallStep::ChooseEnvironment:
        AddTitle("Choose an environment");
        AddText(name + " has more than one environment. Pick the one to work in.");
        for (const auto& environment : m_start->Environments())
            AddAction(environment, IconGlyph::None, ButtonVariant::Primary,
                      [environment](InstallStart& flow) { return flow.ChooseEnvironmentAsync(environment); });
        break;
    case InstallStep::Opening:
        AddTitle("Opening " + app + "…");
        break;
    case InstallStep::Failed:
        AddTitle(app + " couldn't open");
        AddAction("Try again", IconGlyph::None, ButtonVariant::Primary,
                  [](InstallStart& flow) { return flow.RetryAsync(); });
        AddAction("Use another company", IconGlyph::None, ButtonVariant::Subtle,
                  [](InstallStart& flow) { return flow.ChangeInstallAsync(); });
        break;
    case InstallStep::Busy:
        AddTitle(connection ? name : app);
        break;
    }

    const auto& message = m_start->Message();
    if (step == InstallStep::Busy && m_start->IsWaitingForBrowser()) {
        // The browser has the sign-in; without one the address is here to copy, and either way the
        // user can give up waiting.
        if (message && !message->empty()) AddText(*message, Theme().Colors.TextMuted);
        if (auto address = m_start->SignInAddress()) {
            auto box = std::make_shared<TextBox>();
            box->SetText(*address);
            box->SetBounds({0, 0, 0, 32});
            m_column->Children().Add(box);
        }
        AddAction("Cancel", IconGlyph::None, ButtonVariant::Subtle, [](InstallStart& flow) {
            flow.CancelSignIn();
            return vt::Task<>::CompletedTask();
        });
    } else if (message && !message->empty() && step != InstallStep::ChooseInstall) {
        const auto& colors = Theme().Colors;
        AddText(*message, ShowsFailure(step) ? colors.StatusFail : colors.TextMuted);
    }
    m_focusPending = true;
    Layout();
}

// Each step puts the keyboard where its answer goes: the address box when there is one, else the
// step's first primary action, so Enter or Space goes on at once and Tab moves between the actions.
void StartScreen::FocusFirstAction() {
    auto scene = Scene();
    if (!scene) return;
    m_focusPending = false;
    std::shared_ptr<UiElement> target;
    for (const auto& child : m_column->Children()) {
        if (child == m_addressBox) {
            target = child;
            break;
        }
        if (auto button = std::dynamic_pointer_cast<Button>(child); button && !target) target = button;
        if (auto button = std::dynamic_pointer_cast<Button>(child);
            button && button->Variant() == ButtonVariant::Primary) {
            target = button;
            break;
        }
    }
    if (target) scene->SetFocusVisibly(target);
}

} // namespace Vantrel::Desktop
