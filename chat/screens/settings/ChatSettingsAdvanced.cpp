// The advanced section of the chat settings page: diagnostics, network limits, experiments, the reset of
// all settings and the version line, with "Edit as JSON" on the breadcrumb row.

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Chat/Workspace/Presentation/AdvancedSettingsVersion.h"

#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Toolkit/Core/Theme.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;
using namespace SettingsBlocks;

} // namespace

// Builds the advanced controls, wires them to the page's events and places them on each layout.
// Experiments holds the key and label pairs in a static table, and a pair's index is also the
// index of its toggle, which is how a key is resolved to a control. BuildAdvanced has to run
// before the lookup or the layout, since both use the controls it creates. User edits leave here
// as events without data, so a listener reads the new values back from the page.
const std::vector<std::pair<std::string, std::string>>& ChatSettingsPage::Experiments() {
    static const std::vector<std::pair<std::string, std::string>> experiments = {
        {"splitView", "Split view"},
        {"inlineFormRendering", "Inline form rendering (render_form)"},
        {"voiceInput", "Voice input"}};
    return experiments;
}

// Finds the key's position in the table and returns the toggle at that same position, so
// "voiceInput", at index 2, gives m_experimentToggles[2]. The toggle list is indexed without a
// bounds check and must already be filled by BuildAdvanced. An unknown key gives nullptr, which
// callers have to test for.
std::shared_ptr<ToggleSwitch> ChatSettingsPage::ExperimentFor(std::string_view key) const {
    const auto& experiments = Experiments();
    for (size_t i = 0; i < experiments.size(); ++i)
        if (experiments[i].first == key) return m_experimentToggles[i];
    return nullptr;
}

// Meant to run once: it appends to m_experimentToggles, and a second run would leave more toggles
// than table entries. The values given here are the starting ones, set before any handler is
// attached, so none of them reaches AdvancedChanged.
void ChatSettingsPage::BuildAdvanced() {
    m_editAsJson = Action("Edit as JSON");
    m_editAsJson->SetGlyph(IconGlyph::Variable);
    m_editAsJson->SetTooltip("Arrives in AB#2886");
    m_editAsJson->Clicked.Add([this] { EnterJson(); });
    m_diagnosticsHeading = SectionLabel("DIAGNOSTICS");
    m_rawLogging = Toggle("Log raw requests and responses", false);
    m_streamTimings = Toggle("Keep stream timings in the meta line", true);
    m_logLevelLabel = FieldLabel("Log level");
    m_keepLogsLabel = FieldLabel("Keep logs for");
    m_logLevel = LimitBox("Information");
    m_keepLogs = LimitBox("7 days");
    m_openLogs = Action("Open log folder");
    m_openLogs->Clicked.Add([this] { OpenLogFolderRequested.Raise(); });
    m_copyDiagnostics = Action("Copy diagnostics");
    m_copyDiagnostics->Clicked.Add([this] { CopyDiagnosticsRequested.Raise(); });
    m_rawCaption = Caption("Raw logging writes prompts verbatim to disk \u2014 off by default, and it never records "
                           "API keys.");
    m_networkHeading = SectionLabel("NETWORK");
    m_timeoutLabel = FieldLabel("Request timeout (s)");
    m_probeLabel = FieldLabel("Server probe interval (s)");
    m_requestTimeout = LimitBox("300");
    m_probeInterval = LimitBox("30");
    m_trustCertificate = Toggle("Trust the pinned Zozir certificate", true);
    m_experimentsHeading = SectionLabel("EXPERIMENTS");
    m_experimentsCard = std::make_shared<ContentCard>();
    // Walks the table in order so that toggle i belongs to entry i, which ExperimentFor and the
    // layout rely on. Only splitView starts switched on. A new experiment needs just a table
    // entry, as the card's height follows the number of toggles.
    for (const auto& [key, label] : Experiments()) {
        auto toggle = Toggle(label, key == "splitView");
        m_experimentToggles.push_back(toggle);
        m_experimentsCard->Children().Add(toggle);
    }
    m_experimentsCaption = Caption("Experiments can change or disappear between builds.");
    m_experimentsCard->Children().Add(m_experimentsCaption);
    m_resetHeading = SectionLabel("RESET");
    m_resetCard = std::make_shared<ContentCard>();
    m_reset = Action("Reset settings to defaults");
    // The click only raises the request; no control on the page is changed here, so the listener
    // has to do the reset.
    m_reset->Clicked.Add([this] { ResetRequested.Raise(); });
    m_resetCaption = Caption(ResetCaption);
    m_versionLine = Caption(AdvancedSettingsVersion::VersionLine());
    m_resetCard->Children().Add(m_reset);
    m_resetCard->Children().Add(m_resetCaption);
    m_resetCard->Children().Add(m_versionLine);

    // The experiment toggles join this list after the loop above has created them, which gives
    // them the same change handler as the three fixed ones.
    std::vector<std::shared_ptr<ToggleSwitch>> toggles = {m_rawLogging, m_streamTimings, m_trustCertificate};
    toggles.insert(toggles.end(), m_experimentToggles.begin(), m_experimentToggles.end());
    for (const auto& toggle : toggles)
        toggle->Toggled.Add([this](bool) { AdvancedChanged.Raise(); });
    // One edit in any of these boxes raises both AgentDefaultsChanged and AdvancedChanged, while
    // the toggles above raise only the second. A listener to both events is therefore called twice
    // for one edit.
    for (const auto& box : {m_logLevel, m_keepLogs, m_requestTimeout, m_probeInterval}) {
        box->TextChanged.Add([this](const std::string&) { AgentDefaultsChanged.Raise(); });
        box->TextChanged.Add([this](const std::string&) { AdvancedChanged.Raise(); });
    }
    // The experiment toggles, the reset button and the captions inside the two cards are left out,
    // because they are children of a card that is listed. A new control placed directly on the
    // page has to be added here as well.
    m_advancedElements = {m_editAsJson,     m_diagnosticsHeading, m_rawLogging,     m_streamTimings,
                          m_logLevelLabel,  m_keepLogsLabel,      m_logLevel,       m_keepLogs,
                          m_openLogs,       m_copyDiagnostics,    m_rawCaption,     m_networkHeading,
                          m_timeoutLabel,   m_probeLabel,         m_requestTimeout, m_probeInterval,
                          m_trustCertificate, m_experimentsHeading, m_experimentsCard, m_resetHeading,
                          m_resetCard};
}

// Places the section with x as its left edge, t as its top and w as its width. Text colours are
// set here and not when the controls are built, so a changed theme shows at the next layout.
void ChatSettingsPage::LayoutAdvanced(float x, float t, float w) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    for (const auto& label : {m_diagnosticsHeading, m_networkHeading, m_experimentsHeading, m_resetHeading,
                              m_logLevelLabel, m_keepLogsLabel, m_timeoutLabel, m_probeLabel})
        label->SetColor(colors.TextMuted);
    for (const auto& caption : {m_rawCaption, m_experimentsCaption, m_resetCaption, m_versionLine})
        caption->SetColor(colors.TextDisabled);
    // From 700 up there are two columns: the right one is 360 wide with a gap of 24, which
    // together make the 384 taken off the left. At w = 1000 the left column is 616 wide and the
    // right one starts at x + 640. Below 700 both parts use the full width, one under the other.
    const bool wide = w >= 700;
    const float d = wide ? std::max(0.0f, w - 384) : w;
    const float jsonWidth = ButtonWidth(*m_editAsJson, theme);
    // This button sits above the section's own top: it is 34 high and starts at t - 46, so it ends
    // 12 above t, with its right edge at x + w.
    Put(*m_editAsJson, Rect::FromXYWH(x + w - jsonWidth, t - 46, jsonWidth, 34));
    // Two fields share the left column with a gap of 10, each capped at 220. With d = 316 each
    // gets 153; with d = 616 the cap applies. The inner max keeps the width from going negative
    // when d is under 10.
    const float column = std::min(220.0f, std::max(0.0f, (d - 10) / 2));
    const float second = x + column + 10;
    Put(*m_diagnosticsHeading, Rect::FromXYWH(x, t, d, 16));
    Put(*m_rawLogging, Rect::FromXYWH(x, t + 22, d, 26));
    Put(*m_streamTimings, Rect::FromXYWH(x, t + 52, d, 26));
    Put(*m_logLevelLabel, Rect::FromXYWH(x, t + 88, column, 14));
    Put(*m_keepLogsLabel, Rect::FromXYWH(second, t + 88, column, 14));
    Put(*m_logLevel, Rect::FromXYWH(x, t + 106, column, 34));
    Put(*m_keepLogs, Rect::FromXYWH(second, t + 106, column, 34));
    const float openWidth = ButtonWidth(*m_openLogs, theme);
    Put(*m_openLogs, Rect::FromXYWH(x, t + 150, openWidth, 34));
    Put(*m_copyDiagnostics, Rect::FromXYWH(x + openWidth + 10, t + 150, ButtonWidth(*m_copyDiagnostics, theme), 34));
    // ArrangeCaption returns the caption's bottom edge, and the network block is offset from it,
    // so a caption that wraps to more lines pushes that block down.
    const float e = ArrangeCaption(*m_rawCaption, x, t + 194, d);
    Put(*m_networkHeading, Rect::FromXYWH(x, e + 16, d, 16));
    Put(*m_timeoutLabel, Rect::FromXYWH(x, e + 38, column, 14));
    Put(*m_probeLabel, Rect::FromXYWH(second, e + 38, column, 14));
    Put(*m_requestTimeout, Rect::FromXYWH(x, e + 56, column, 34));
    Put(*m_probeInterval, Rect::FromXYWH(second, e + 56, column, 34));
    Put(*m_trustCertificate, Rect::FromXYWH(x, e + 100, d, 26));

    const float bx = wide ? x + d + 24 : x;
    const float bw = wide ? 360 : w;
    const float p = std::max(0.0f, bw - 12);
    // When stacked, the right-hand part starts 20 below the certificate toggle, which is 26 high
    // and begins at e + 100.
    float y = wide ? t : e + 100 + 26 + 20;
    Put(*m_experimentsHeading, Rect::FromXYWH(bx, y, bw, 16));
    const float cardTop = y + 22;
    const float togglesHeight = static_cast<float>(m_experimentToggles.size()) * 30;
    for (size_t i = 0; i < m_experimentToggles.size(); ++i)
        Put(*m_experimentToggles[i], Rect::FromXYWH(bx + 6, cardTop + 6 + static_cast<float>(i) * 30, p, 26));
    // The caption's height is its returned bottom minus the top passed in, with 16 as the least.
    // Both uses of the top expression must stay identical, or the card gets the wrong height.
    const float captionHeight =
        std::max(16.0f, ArrangeCaption(*m_experimentsCaption, bx + 6, cardTop + 6 + togglesHeight + 8, p) -
                            (cardTop + 6 + togglesHeight + 8));
    // The 20 is 6 above the toggles, 8 between them and the caption, and 6 below it. Three toggles
    // and a caption of 16 give 90 + 20 + 16 = 126.
    const float cardHeight = togglesHeight + 20 + captionHeight;
    Put(*m_experimentsCard, Rect::FromXYWH(bx, cardTop, bw, cardHeight));
    y = cardTop + cardHeight + 18;
    Put(*m_resetHeading, Rect::FromXYWH(bx, y, bw, 16));
    const float resetTop = y + 22;
    Put(*m_reset, Rect::FromXYWH(bx + 6, resetTop + 6, std::min(ButtonWidth(*m_reset, theme), p), 34));
    const float resetCaptionBottom = ArrangeCaption(*m_resetCaption, bx + 6, resetTop + 50, p);
    const float resetCaptionHeight = std::max(16.0f, resetCaptionBottom - (resetTop + 50));
    const float versionBottom = ArrangeCaption(*m_versionLine, bx + 6, resetTop + 50 + resetCaptionHeight + 12, p);
    const float versionHeight = std::max(16.0f, versionBottom - (resetTop + 50 + resetCaptionHeight + 12));
    // The card is sized last because its height depends on both captions. The 56 is the 50 above
    // the first caption plus 6 at the bottom, and 12 separates the captions; two captions of 16
    // give a card 100 high.
    Put(*m_resetCard, Rect::FromXYWH(bx, resetTop, bw, resetCaptionHeight + 56 + 12 + versionHeight));
}

} // namespace Vantrel::Chat::Presentation
