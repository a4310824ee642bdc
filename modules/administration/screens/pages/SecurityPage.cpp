/*
 * Draws the security settings as a category list on the left and an editor on the right, rebuilt
 * by Select whenever a category is chosen or a new overview arrives. Show and ShowAfter store the
 * overview that the drawing methods and CopyUrl read later. The toggle, notice and buttons are
 * made once and moved into each new editor panel. The page changes no setting itself: it raises
 * EnforcementRequested, at once for on and after a confirm dialog for off, and shows the result
 * when it is next given an overview.
 */
#include "Administration/Presentation/SecurityPage.h"

#include "Markup/Entity/ReadAfterAction.h"
#include "Markup/PatternFrameV2.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Administration {

using Application::PlatformReach;

namespace {

constexpr float EditorWidth = 532;

IconGlyph GlyphNamed(std::string_view name) {
    // A name the glyph table does not know gives no glyph instead of failing.
    return IconGlyphNames::TryParse(name).value_or(IconGlyph::None);
}

std::shared_ptr<Button> MakeButton(const std::string& text, const std::string& glyph, ButtonVariant variant,
                                   float width) {
    auto button = std::make_shared<Button>(text);
    // An empty name leaves the button without a glyph, as for the transfer button.
    if (!glyph.empty()) button->SetGlyph(GlyphNamed(glyph));
    button->SetVariant(variant);
    button->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 28));
    return button;
}

std::string Upper(const std::string& text) {
    return vt::text::ToUpperInvariant(text);
}

bool ContainsIgnoringCase(const std::string& text, const std::string& query) {
    return vt::text::ToLowerInvariant(text).find(vt::text::ToLowerInvariant(query)) != std::string::npos;
}

} // namespace

// These strings are keys as well as captions. Select compares against "Enforcement" and "Graph
// consent" and draws the administrators for anything else, so renaming one here alone would show
// the wrong pane.
const std::vector<std::string>& SecurityPage::Categories() {
    static const std::vector<std::string> categories = {"Enforcement", "Graph consent", "Administrators"};
    return categories;
}

const std::vector<std::pair<std::string, std::string>>& SecurityPage::Permissions() {
    static const std::vector<std::pair<std::string, std::string>> permissions = {
        {"GroupMember.Read.All", "groups-claim overage fallback only"},
        {"Organization.Read.All", "the organisation's display name in the title bar"}};
    return permissions;
}

SecurityPage::SecurityPage(std::shared_ptr<Markup::ControlRegistry> controls) {
    m_frame = Markup::SettingsFrame::Build(m_categories.List(), controls.get(), m_categories.Search());

    auto header = std::make_shared<StackPanel>();
    header->SetSpacing(2);
    auto title = std::make_shared<Label>("Security");
    title->SetFontSize(17);
    title->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 24));
    m_status = std::make_shared<Label>("Reading the platform\u2026");
    m_status->SetFontSize(12.5f);
    m_status->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 18));
    header->Children().Add(title);
    header->Children().Add(m_status);
    header->SetPadding(16);

    m_toggle = std::make_shared<ToggleSwitch>();
    m_toggle->SetText("Enforce roles");
    m_toggle->SetBounds(Gfx::Rect::FromXYWH(0, 0, 240, 28));
    // The handlers are added here, once, because the controls outlive each editor panel; adding
    // them while drawing would raise a request several times after a few selections.
    m_toggle->Toggled.Add([this](bool on) { OnToggled(on); });
    m_notice = std::make_shared<InfoBar>();
    m_notice->SetBounds(Gfx::Rect::FromXYWH(0, 0, EditorWidth, 72));
    m_notice->SetWrapMessage(true);
    m_notice->SetIsClosable(false);
    m_copyUrl = MakeButton("Copy URL", "content_copy", ButtonVariant::Secondary, 98);
    m_copyUrl->Clicked.Add([this] { CopyUrl(); });
    m_openConsent = MakeButton("Open consent page", "open_in_full", ButtonVariant::Subtle, 162);
    m_openConsent->SetIsEnabled(false);
    m_openConsent->SetTooltip(
        "This install has no way to open a browser from Administration; copy the URL instead.");
    m_transfer = MakeButton("Transfer\u2026", "", ButtonVariant::Secondary, 96);
    m_transfer->SetIsEnabled(false);
    m_transfer->SetTooltip("The platform has no endpoint for transferring the bootstrap administrator yet.");

    SetRows({GridLength::Pixel(64), GridLength::Star()});
    SetColumns({GridLength::Star()});
    Add(header, 0, 0);
    Add(m_frame.Frame()->Root(), 1, 0);

    // Both callbacks are set before the first ShowCategories, so that filling the list already
    // finds them in place.
    m_categories.Searched = [this](const std::string& query) { ShowCategories(query); };
    // With nothing listed the category last shown stays on the right.
    m_categories.Chosen = [this](const std::optional<std::string>& category) {
        if (category) Select(*category);
    };
    ShowCategories("");
}

void SecurityPage::Show(const Application::SecurityOverview* overview) {
    // A null overview throws before any field changes, so the page keeps what it showed.
    if (!overview) throw vt::ArgumentNullException("overview");
    m_overview = *overview;
    // A plain read forgets the sentence of an earlier change; otherwise a later failure would be
    // reported as following that change.
    m_done.reset();
    m_status->SetText(overview->Summary());
    Select(m_selected.value_or("Enforcement"));
}

// Used for the read that follows a change. The sentence in done is kept so that Select can still
// say the change was made when this read failed. The category in view stays selected, or
// Enforcement if none was.
void SecurityPage::ShowAfter(const Application::SecurityOverview& overview, std::string done) {
    m_overview = overview;
    m_done = std::move(done);
    m_status->SetText(overview.Summary());
    Select(m_selected.value_or("Enforcement"));
}

void SecurityPage::ShowCategories(const std::string& query) {
    std::vector<std::string> shown;
    // The match ignores case and may fall anywhere: "ENT" keeps Enforcement and Graph consent and
    // drops Administrators. The selection is passed on even when its category is filtered out, and
    // the editor is not redrawn.
    for (const auto& category : Categories())
        if (query.empty() || ContainsIgnoringCase(category, query)) shown.push_back(category);
    m_categories.Show(std::move(shown), m_selected);
}

// Redraws the whole right side for one category from the stored overview. It may be called at any
// time, also before the first read, when it shows "Not read yet". Calling it again with the same
// category is how the page brings its controls back in line with the overview.
void SecurityPage::Select(const std::string& category) {
    m_selected = category;
    m_categories.Mark(m_selected);
    m_editor = std::make_shared<StackPanel>();
    m_editor->SetSpacing(12);
    m_editor->SetPadding(16);
    auto heading = std::make_shared<Label>(Upper(category));
    heading->SetFontSize(11);
    heading->SetBold(true);
    heading->SetBounds(Gfx::Rect::FromXYWH(0, 0, EditorWidth, 16));
    m_editor->Children().Add(heading);

    const bool consent = category == "Graph consent";
    // The starting value stands for no overview at all: missing, without detail.
    std::tuple<bool, std::optional<std::string>, PlatformReach> unanswered{true, std::nullopt,
                                                                           PlatformReach::Answered};
    // Graph consent has its own answer, while Enforcement and Administrators share Config. A
    // failed consent read therefore leaves the other two categories usable, and the reverse.
    if (m_overview) unanswered = consent ? Unanswered(&m_overview->Consent) : Unanswered(&m_overview->Config);
    const auto& [missing, detail, reach] = unanswered;
    const bool hasValue = m_overview && (consent ? m_overview->Consent.Value.has_value()
                                                 : m_overview->Config.Value.has_value());
    // The value is tested as well as the answer, because the drawing calls below dereference it.
    if (!m_overview || missing || !hasValue) {
        // The notice is one shared control, also used by DrawConsent, so severity, title and
        // message are all set anew on each use.
        m_notice->SetSeverity(reach == PlatformReach::Refused || reach == PlatformReach::SignedOut
                                  ? InfoBarSeverity::Warning
                                  : InfoBarSeverity::Error);
        if (m_overview && m_done) {
            // The change was made: the read after it is what failed.
            m_notice->SetSeverity(InfoBarSeverity::Warning);
            m_notice->SetTitle(*m_done);
            m_notice->SetMessage(Markup::NotReadAgain(*m_done, "settings", detail.value_or(std::string())));
        } else {
            m_notice->SetTitle(m_overview ? "The platform did not answer" : "Not read yet");
            m_notice->SetMessage(detail.value_or("Security is read when Administration opens."));
        }
        m_editor->Children().Add(m_notice);
        m_facts.clear();
    } else if (category == "Enforcement") {
        DrawEnforcement(*m_editor, *m_overview->Config.Value);
    } else if (consent) {
        DrawConsent(*m_editor, *m_overview->Consent.Value);
    } else {
        DrawAdministrators(*m_editor, *m_overview->Config.Value);
    }
    m_frame.ShowCategory(m_editor);
    Layout();
}

void SecurityPage::DrawEnforcement(StackPanel& panel, const Application::SecurityState& state) {
    // Setting the switch from code can raise Toggled just as a click does. The flag makes
    // OnToggled ignore it, so showing a state does not request that state.
    m_settingToggle = true;
    m_toggle->SetIsOn(state.Enforcement);
    m_settingToggle = false;
    panel.Children().Add(m_toggle);
    m_facts = {{"Enforce roles", state.Enforcement ? "On" : "Off"},
               {"Configuration version", std::to_string(state.ConfigVersion)}};
    AddFacts(panel);
}

void SecurityPage::DrawConsent(StackPanel& panel, const Application::GraphConsent& consent) {
    // The warning is for a fallback that is on but not consented. With the fallback off, consent
    // has no effect here and the status reads "Fallback off".
    if (consent.Enabled && !consent.Granted) {
        m_notice->SetSeverity(InfoBarSeverity::Warning);
        m_notice->SetTitle("Consent required");
        m_notice->SetMessage(
            "People in more than 200 groups carry no groups claim; without Graph consent they "
            "resolve to NO teams and lose access rather than gain it.");
        panel.Children().Add(m_notice);
    }
    m_facts = {{"Status", !consent.Enabled ? "Fallback off" : consent.Granted ? "Granted" : "Not granted"}};
    // Each permission adds two rows, so with the status and the URL the two permissions make six
    // facts.
    for (const auto& [name, purpose] : Permissions()) {
        m_facts.emplace_back("Permission", name);
        m_facts.emplace_back("Used for", purpose);
    }
    m_facts.emplace_back("Consent URL", consent.ConsentUrl);
    AddFacts(panel);
    auto row = std::make_shared<StackPanel>();
    row->SetOrientation(Orientation::Horizontal);
    row->SetSpacing(8);
    row->SetBounds(Gfx::Rect::FromXYWH(0, 0, EditorWidth, 28));
    row->Children().Add(m_copyUrl);
    row->Children().Add(m_openConsent);
    panel.Children().Add(row);
}

void SecurityPage::DrawAdministrators(StackPanel& panel, const Application::SecurityState& state) {
    m_facts = {{"Bootstrap administrator", state.BootstrapAdminOid}, {"Role", "Tenant Admin"}};
    AddFacts(panel);
    panel.Children().Add(m_transfer);
}

// Lays out m_facts, so the caller must fill it first. Every row is 30 high and the grid's height
// follows from the count: two facts give 60, six give 180.
void SecurityPage::AddFacts(StackPanel& panel) {
    auto grid = std::make_shared<Grid>();
    grid->SetColumns({GridLength::Pixel(160), GridLength::Star()});
    std::vector<GridLength> rows(m_facts.size(), GridLength::Pixel(30));
    grid->SetRows(std::move(rows));
    grid->SetBounds(Gfx::Rect::FromXYWH(0, 0, EditorWidth, 30.0f * static_cast<float>(m_facts.size())));
    for (size_t i = 0; i < m_facts.size(); ++i) {
        auto label = std::make_shared<Label>(m_facts[i].first);
        label->SetFontSize(12.5f);
        auto value = std::make_shared<Label>(m_facts[i].second);
        value->SetFontSize(12.5f);
        grid->Add(label, static_cast<int32_t>(i), 0);
        grid->Add(value, static_cast<int32_t>(i), 1);
    }
    panel.Children().Add(grid);
}

void SecurityPage::CopyUrl() {
    // The URL comes from the stored overview, not from the label. Without an overview, a consent
    // value, a URL, a scene or a clipboard the click does nothing.
    if (!m_overview || !m_overview->Consent.Value || m_overview->Consent.Value->ConsentUrl.empty()) return;
    auto scene = Scene();
    if (!scene || !scene->Clipboard()) return;
    scene->Clipboard()->SetText(m_overview->Consent.Value->ConsentUrl);
}

void SecurityPage::OnToggled(bool on) {
    if (m_settingToggle) return;
    // Turning roles on only tightens access and is requested at once. Turning them off lets every
    // member pass every check, so it is asked about first.
    if (on) {
        EnforcementRequested.Raise(true);
        return;
    }
    auto scene = Scene();
    if (!scene) return;
    m_dialog = ConfirmDialog();
    // The close callback holds the dialog weakly, so it does not keep it alive. It counts as a
    // cancel only while this same dialog is still pending, which covers closing it by other means
    // than its buttons.
    std::weak_ptr<Dialog> shown = m_dialog;
    scene->ShowDialog(m_dialog, [this, shown] {
        if (m_dialog && m_dialog == shown.lock()) Confirm(false);
    });
}

std::shared_ptr<Dialog> SecurityPage::ConfirmDialog() {
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle("Turn enforcement off?");
    dialog->SetTitleGlyph(GlyphNamed("lock"));
    dialog->SetWidth(440);
    auto bar = std::make_shared<InfoBar>();
    bar->SetSeverity(InfoBarSeverity::Warning);
    bar->SetTitle("Every member can do everything");
    bar->SetMessage("With enforcement off, every authenticated member of your organisation passes every "
                    "permission check.");
    bar->SetWrapMessage(true);
    bar->SetIsClosable(false);
    bar->SetBounds(Gfx::Rect::FromXYWH(0, 0, 408, 96));
    dialog->SetContent(bar);
    auto cancel = MakeButton("Cancel", "close", ButtonVariant::Secondary, 90);
    auto turnOff = MakeButton("Turn off", "lock", ButtonVariant::Primary, 100);
    cancel->Clicked.Add([this] { Confirm(false); });
    turnOff->Clicked.Add([this] { Confirm(true); });
    dialog->Buttons().push_back(cancel);
    dialog->Buttons().push_back(turnOff);
    dialog->SyncChildren();
    return dialog;
}

void SecurityPage::Confirm(bool confirmed) {
    // The field is emptied before CloseDialog, so a close callback run by that call finds no
    // pending dialog and does not answer a second time.
    auto dialog = std::move(m_dialog);
    m_dialog.reset();
    if (dialog)
        if (auto scene = Scene()) scene->CloseDialog(dialog);
    if (confirmed)
        EnforcementRequested.Raise(false);
    else
        Select("Enforcement");
}

void SecurityPage::Layout() {
    const float width = ArrangeWidth();
    const auto breakpoint = Markup::PatternFrameV2::BreakpointFor(width);
    // The frame is rearranged only when the width crosses into another breakpoint; other layouts
    // just arrange the grid. This also matters because Select ends with a Layout.
    if (breakpoint != m_breakpoint) {
        m_breakpoint = breakpoint;
        m_frame.Frame()->ApplyBreakpoint(breakpoint);
    }
    Grid::Layout();
}

} // namespace Vantrel::Administration
