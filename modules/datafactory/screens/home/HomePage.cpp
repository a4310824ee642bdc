/*
 * Fills the landing page from one snapshot and stacks its blocks from top to bottom. RefreshAsync
 * loads the snapshot, switches to the frame thread, then calls Show and Layout in that order: Show
 * replaces the controls and their text, and Layout gives the new ones their places. The cards and
 * headings live as long as the page, while run rows, trigger lines and alert bars are rebuilt on
 * every Show. Clicks leave the page as events, so it never navigates by itself.
 */
#include "DataFactory/Presentation/Home/HomePage.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextOf.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::DataFactory::Presentation::Home {

using namespace Application;

namespace {

constexpr const char* Dash = "\u2014";
constexpr const char* Blanks = "   ";

std::shared_ptr<Button> SubtleButton(std::string text) {
    auto button = std::make_shared<Button>(std::move(text));
    button->SetVariant(ButtonVariant::Subtle);
    button->SetFontSize(13);
    return button;
}

} // namespace

// A run without a duration ends after its start time. Minutes are the whole total and never roll
// over into hours: 125 seconds gives "2m 05s" and 75 minutes gives "75m 00s".
std::string HomePage::RunLine(const RunSummary& run) {
    auto line = run.PipelineId + Blanks + std::string(vt::EnumName(run.State)) + Blanks +
                vt::ToString(run.Started, "dd MMM HH:mm");
    if (const auto duration = run.Duration()) {
        // Large enough for any 64-bit minute count, which takes at most 20 characters, plus the
        // seconds and the unit letters.
        char text[48];
        std::snprintf(text, sizeof text, "%lldm %02ds",
                      static_cast<long long>(duration->Ticks() / vt::TimeSpan::TicksPerMinute),
                      duration->Seconds());
        line += Blanks + std::string(text);
    }
    return line;
}

HomePage::HomePage(std::shared_ptr<HomeService> service, std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceWidthPage(std::move(service), std::move(dispatcher)) {
    // The four slots are made once and keep their text blocks, so Show only has to change the
    // text.
    for (auto& card : m_cards) {
        card = CardSlot{TextOf("", 11, true), TextOf("", 20), TextOf("", 12)};
        Children().Add(card.Label);
        Children().Add(card.Value);
        Children().Add(card.Note);
    }
    m_attentionHeading = TextOf("NEEDS ATTENTION", 11, true);
    m_recentHeading = TextOf("RECENT RUNS", 11, true);
    m_upcomingHeading = TextOf("NEXT TO FIRE", 11, true);
    m_allRuns = SubtleButton("All runs");
    m_moreAlerts = std::make_shared<HyperlinkButton>("");
    m_moreAlerts->SetIsVisible(false);
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_attentionHeading, m_recentHeading, m_upcomingHeading, m_allRuns, m_moreAlerts})
        Children().Add(child);
    Keep(m_allRuns->Clicked.Subscribe([this] { AllRunsRequested.Raise(); }));
    Keep(m_moreAlerts->Clicked.Subscribe([this] { AllAlertsRequested.Raise(); }));
}

vt::Task<> HomePage::RefreshAsync(int32_t servicesReachable, int32_t servicesTotal,
                                  vt::CancellationToken cancellation) {
    // The local copy keeps the service alive while the coroutine is suspended.
    auto service = m_service;
    const auto snapshot = co_await service->LoadAsync(servicesReachable, servicesTotal, cancellation);
    // The load may resume on another thread, and controls are touched only after this switch.
    co_await FrameSwitchAwaitable(m_dispatcher);
    Show(snapshot);
    Layout();
}

void HomePage::Show(const HomeSnapshot& snapshot) {
    for (size_t i = 0; i < m_cards.size(); ++i) {
        // A snapshot with fewer cards than slots leaves the rest with a dash and no label, so old
        // figures do not linger. Cards beyond the fourth are ignored.
        const HomeCard* card = i < snapshot.Cards.size() ? &snapshot.Cards[i] : nullptr;
        m_cards[i].Label->SetText(card ? card->Label : "");
        m_cards[i].Value->SetText(card ? card->Value : Dash);
        m_cards[i].Note->SetText(card ? card->Note.value_or("") : "");
    }

    // Rows have to leave Children before the vector is cleared, or the old rows would stay on the
    // page beside the new ones.
    for (const auto& row : m_runRows)
        Children().Remove(row.get());
    m_runRows.clear();
    for (const auto& run : snapshot.RecentRuns) {
        auto row = SubtleButton(RunLine(run));
        row->SetContentAlignment(Alignment::Start);
        // The id is copied into the handler because the snapshot is gone by the time a row is
        // clicked. The handler belongs to the row and goes with it, so it is not passed to Keep,
        // which would collect one more on each refresh.
        row->Clicked.Add([this, id = run.Id] { OpenRunRequested.Raise(id); });
        Children().Add(row);
        m_runRows.push_back(std::move(row));
    }

    for (const auto& line : m_upcomingLines)
        Children().Remove(line.get());
    m_upcomingLines.clear();
    for (const auto& trigger : snapshot.Upcoming) {
        auto line = TextOf(
            trigger.Id + Blanks +
                (trigger.NextFire ? vt::ToString(*trigger.NextFire, "dd MMM HH:mm") : std::string(Dash)) +
                Blanks + trigger.Recurrence,
            12.5f);
        Children().Add(line);
        m_upcomingLines.push_back(std::move(line));
    }

    for (const auto& bar : m_bars)
        Children().Remove(bar.get());
    m_bars.clear();
    const auto& firing = snapshot.NeedsAttention;
    // With 7 firing alerts, 5 become bars and the link reads "and 2 more". Since shown never
    // exceeds the size, the unsigned subtraction below cannot wrap.
    const size_t shown = std::min(firing.size(), AttentionShown);
    for (size_t i = 0; i < shown; ++i) {
        const auto& alert = firing[i];
        auto bar = std::make_shared<InfoBar>();
        bar->SetSeverity(alert.Severity == AlertSeverity::Error ? InfoBarSeverity::Error
                                                                : InfoBarSeverity::Warning);
        bar->SetTitle(alert.Title);
        bar->SetMessage(alert.Why);
        bar->SetWrapMessage(true);
        // A bar cannot be dismissed by hand; it stays until the next Show rebuilds the list.
        bar->SetIsClosable(false);
        bar->SetIsOpen(true);
        Children().Add(bar);
        m_bars.push_back(std::move(bar));
    }
    const size_t more = firing.size() - shown;
    m_moreAlerts->SetText(more > 0 ? "and " + std::to_string(more) + " more" : "");
    m_moreAlerts->SetIsVisible(more > 0);
}

// Walks down the page with y as the running top edge, so a block's place depends on the height of
// those above it. For a page 1000 wide, g is 960, and four columns with three gaps of 12 give
// cards of (960 - 36) / 4 = 231.
void HomePage::Layout() {
    const auto b = Bounds();
    const float e = b.Left + 20;
    float y = b.Top + 20;
    const float g = std::max(0.0f, b.Right - b.Left - 40);
    const float collapse = ArrangeWidth();
    // The column count follows ArrangeWidth, not the width inside the margins that sizes the
    // cards.
    const int n = collapse < 900 ? 2 : 4;
    const float w = std::max(0.0f, (g - static_cast<float>(n - 1) * 12) / static_cast<float>(n));
    for (size_t i = 0; i < m_cards.size(); ++i) {
        const auto index = static_cast<int>(i);
        const float x = e + (w + 12) * static_cast<float>(index % n);
        const float t = y + 90 * static_cast<float>(index / n);
        m_cards[i].Label->Place(Gfx::Rect::FromXYWH(x, t + 10, w, 14));
        m_cards[i].Value->Place(Gfx::Rect::FromXYWH(x, t + 28, w, 26));
        m_cards[i].Note->Place(Gfx::Rect::FromXYWH(x, t + 54, w, 16));
    }
    // The row count is rounded up: four cards take one row of 90 in four columns and two rows in
    // two columns, so y moves by 100 or 190.
    y += 90 * static_cast<float>((static_cast<int>(m_cards.size()) + n - 1) / n) + 10;

    m_attentionHeading->SetIsVisible(!m_bars.empty());
    if (!m_bars.empty()) {
        m_attentionHeading->Place(Gfx::Rect::FromXYWH(e, y, g, 16));
        y += 20;
        for (const auto& bar : m_bars) {
            // Messages wrap, so a bar's height depends on the width it gets and has to be measured
            // before it is placed.
            const float height = bar->MeasuredHeight(g);
            bar->Place(Gfx::Rect::FromXYWH(e, y, g, height));
            y += height + 6;
        }
        if (m_moreAlerts->IsVisible()) {
            m_moreAlerts->Place(Gfx::Rect::FromXYWH(e, y, std::min(g, 200.0f), 20));
            y += 26;
        }
        y += 16;
    } else {
        // Without bars the block takes no height, and the empty rectangles clear the places left
        // from an earlier layout.
        m_attentionHeading->Place(Gfx::Rect{});
        m_moreAlerts->Place(Gfx::Rect{});
    }

    m_recentHeading->Place(Gfx::Rect::FromXYWH(e, y, g, 16));
    m_allRuns->Place(Gfx::Rect::FromLTRB(e + g - 90, y - 4, e + g, y + 20));
    y += 20;
    for (const auto& row : m_runRows) {
        row->Place(Gfx::Rect::FromXYWH(e, y, g, 30));
        y += 30;
    }
    y += 22;
    m_upcomingHeading->Place(Gfx::Rect::FromXYWH(e, y, g, 16));
    y += 20;
    for (const auto& line : m_upcomingLines) {
        line->Place(Gfx::Rect::FromXYWH(e, y, g, 30));
        y += 30;
    }
    // Runs last, once every child has its new rectangle.
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation::Home
