/*
 * Draws fault counts as a headline card, three figures, daily bars, level bars and a list of apps,
 * all placed by hand. The constructor makes the fixed elements once; Show throws away the
 * count-dependent rows, builds new ones and requests a frame, and Layout then positions whatever
 * rows exist. Each row element is held both in Children and in a row vector, and the two must
 * change together. The app filter is separate: ShowApps fills it, and a selection is raised as
 * AppFilterChanged without touching the counts.
 */
#include "Monitor/Presentation/Overview/OverviewSurface.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/LabelOf.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Monitor::Presentation::Overview {

using Application::FaultCounts;
using Application::FaultLevel;
using Application::LevelCounts;
using Shared::LevelBar;
using Shared::LevelDot;

namespace {

struct Figure {
    const char* Name;
    const char* Caption;
    // A pointer to member lets Show read each figure from whichever counts it is given, so another
    // int32_t count needs only a table entry.
    int32_t FaultCounts::*Value;
};
const Figure FigureTable[] = {
    {"NEW THIS WEEK", "FirstSeen within 7 days \u2014 fingerprints nobody had seen before",
     &FaultCounts::NewSince},
    {"ARRIVING NOW", "LastSeen within the hour, unresolved", &FaultCounts::ArrivingSince},
    {"AWAITING ACKNOWLEDGEMENT", "Open groups where Acknowledged is false",
     &FaultCounts::AwaitingAcknowledgement}};

// This order fixes both the level rows from top to bottom and the bars from left to right within a
// day.
constexpr FaultLevel LevelOrder[] = {FaultLevel::Critical, FaultLevel::Error, FaultLevel::Warning};

std::string Grouped(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

int32_t CountAt(const LevelCounts& counts, FaultLevel level) {
    switch (level) {
    case FaultLevel::Critical:
        return counts.Critical;
    case FaultLevel::Error:
        return counts.Error;
    default:
        return counts.Warning;
    }
}

// Makes the element visible again as well as placing it, because an earlier, shorter layout may
// have hidden it. Negative sizes become zero: a width of -12 is placed as 0.
void PlaceAt(const std::shared_ptr<UiElement>& element, float x, float y, float w, float h) {
    element->SetIsVisible(true);
    element->Place(Gfx::Rect::FromXYWH(x, y, std::max(0.0f, w), std::max(0.0f, h)));
    element->Layout();
}

void Hide(const std::shared_ptr<UiElement>& element) {
    element->Place(Gfx::Rect());
    element->SetIsVisible(false);
}

} // namespace

OverviewSurface::OverviewSurface() : m_counts(FaultCounts::Empty()) {
    m_intro =
        std::make_shared<TextBlock>("What changed, not what is large. The Faults list already ranks by size "
                                    "\u2014 this screen exists to say whether anything is new.");
    m_intro->SetFontSize(12.5f);
    m_apps = std::make_shared<ComboBox>();
    m_apps->Items() = {"All apps"};
    m_apps->SetSelectedIndex(0);
    // Subscribed after the first selection is set, so building the surface does not raise a filter
    // change.
    m_apps->SelectionChanged.Add([this](int32_t) { AppFilterChanged.Raise(SelectedApp()); });

    m_headline = std::make_shared<Card>();
    auto grid = std::make_shared<Grid>();
    // Rows 1 and 3 are gaps of 8 pixels, which is why the content goes into rows 0, 2 and 4. The
    // fixed rows add up to 90 pixels and the star row takes the rest of the card.
    grid->SetRows({GridLength::Pixel(16), GridLength::Pixel(8), GridLength::Pixel(40), GridLength::Pixel(8),
                   GridLength::Pixel(18), GridLength::Star()});
    m_headlineDot = std::make_shared<LevelDot>();
    m_headlineDot->SetText("CRITICAL OPEN");
    m_headlineDot->SetLevel(FaultLevel::Critical);
    m_headlineDot->SetFontSize(11);
    m_big = LabelOf("0", 32, true);
    m_headlineCaption = std::make_shared<TextBlock>("Open groups at the top of a three-level scale");
    m_headlineCaption->SetFontSize(12);
    grid->Add(m_headlineDot, 0, 0);
    grid->Add(m_big, 2, 0);
    grid->Add(m_headlineCaption, 4, 0);
    m_headline->Children().Add(grid);

    m_daysTitle = LabelOf("New groups per day", 12.5f, true);
    m_daysSubtitle = LabelOf("by FirstSeen \u00b7 today first, then back seven days", 11);
    m_daysSubtitle->SetColorToken(&ColorTokens::TextMuted);
    m_levelsTitle = LabelOf("Open groups by level", 12.5f, true);
    m_appsTitle = LabelOf("Open groups by app", 12.5f, true);
    for (const auto& element : std::vector<std::shared_ptr<UiElement>>{
             m_intro, m_apps, m_headline, m_daysTitle, m_daysSubtitle, m_levelsTitle, m_appsTitle})
        Children().Add(element);
    Show(m_counts);
}

std::optional<std::string> OverviewSurface::SelectedApp() {
    const int32_t index = m_apps->SelectedIndex();
    // Index 0 is "All apps" and a negative index is no selection; both mean no filter. With two
    // apps listed, index 2 returns the second and index 3 is out of range.
    if (index <= 0 || index >= static_cast<int32_t>(m_apps->Items().size())) return std::nullopt;
    return m_apps->Items()[static_cast<size_t>(index)];
}

void OverviewSurface::ShowApps(const std::vector<std::string>& apps) {
    m_apps->Items().clear();
    m_apps->Items().emplace_back("All apps");
    for (const auto& app : apps)
        m_apps->Items().push_back(app);
    // The choice goes back to "All apps" even when the app chosen before is still in the new list.
    m_apps->SetSelectedIndex(0);
}

void OverviewSurface::Drop(const std::shared_ptr<UiElement>& element) {
    if (element) Children().Remove(element.get());
}

// The row vectors are the only record of which children are rows, so the children are removed
// first. Clearing the vectors earlier would leave old rows on the surface with nothing left to
// find them by.
void OverviewSurface::ClearRows() {
    for (const auto& row : m_figures) {
        Drop(row.Back);
        Drop(row.Name);
        Drop(row.Caption);
        Drop(row.Value);
    }
    for (const auto& row : m_levels) {
        Drop(row.Dot);
        Drop(row.Count);
        Drop(row.Bar);
    }
    for (const auto& row : m_appRows) {
        Drop(row.Dot);
        Drop(row.Name);
        Drop(row.Summary);
    }
    for (const auto& row : m_days) {
        Drop(row.Day);
        for (const auto& bar : row.Bars)
            Drop(bar);
    }
    m_figures.clear();
    m_levels.clear();
    m_appRows.clear();
    m_days.clear();
}

void OverviewSurface::Show(const FaultCounts& counts) {
    m_counts = counts;
    m_big->SetText(Grouped(counts.Open.Critical));
    // Old rows must go before new ones are added, or both sets would be children and the vectors
    // would hold duplicates.
    ClearRows();
    for (const auto& figure : FigureTable) {
        FigureRow row{std::make_shared<Card>(), LabelOf(figure.Name, 11, true),
                      std::make_shared<TextBlock>(figure.Caption),
                      LabelOf(Grouped(counts.*figure.Value), 20, true)};
        row.Caption->SetFontSize(11);
        row.Value->SetAutoSize(false);
        m_figures.push_back(row);
        for (const auto& element :
             std::vector<std::shared_ptr<UiElement>>{row.Back, row.Name, row.Caption, row.Value})
            Children().Add(element);
    }
    const int32_t total = counts.Open.Total();
    for (const auto level : LevelOrder) {
        const int32_t count = CountAt(counts.Open, level);
        LevelRow row{std::make_shared<LevelDot>(), LabelOf(Grouped(count), 12.5f),
                     std::make_shared<LevelBar>()};
        row.Dot->SetText(std::string(vt::EnumName(level)));
        row.Dot->SetLevel(level);
        row.Bar->SetLevel(level);
        // A level's share of all open groups: 5 critical out of 20 gives 0.25. With nothing open
        // the bar is empty and the division by zero is avoided.
        row.Bar->SetFraction(total == 0 ? 0.0 : static_cast<double>(count) / total);
        m_levels.push_back(row);
        for (const auto& element : std::vector<std::shared_ptr<UiElement>>{row.Dot, row.Count, row.Bar})
            Children().Add(element);
    }
    for (const auto& app : counts.ByApp) {
        AppRow row{std::make_shared<LevelDot>(), LabelOf(app.App, 12.5f), std::shared_ptr<Label>()};
        // An app without a worst level still gets a dot, coloured as a warning.
        row.Dot->SetLevel(app.Open.Worst().value_or(FaultLevel::Warning));
        row.Summary = LabelOf(Grouped(app.Open.Total()) + " open   \u00b7   " + Grouped(app.Open.Critical) +
                                    " crit \u00b7 " + Grouped(app.Open.Error) + " err \u00b7 " +
                                    Grouped(app.Open.Warning) + " warn",
                                12);
        row.Summary->SetColorToken(&ColorTokens::TextMuted);
        m_appRows.push_back(row);
        for (const auto& element : std::vector<std::shared_ptr<UiElement>>{row.Dot, row.Name, row.Summary})
            Children().Add(element);
    }
    // The scale is the largest daily total over all levels, which makes bars comparable between
    // days. If the busiest day has 10 new groups, 4 of them critical, its critical bar is 0.4 and
    // a day with 2 critical shows 0.2.
    int32_t scale = 0;
    for (const auto& day : counts.NewByDay)
        scale = std::max(scale, day.New.Total());
    for (const auto& day : counts.NewByDay) {
        DayRow row{LabelOf(vt::ToString(day.Day, "dd", vt::CultureInfo::CurrentCulture()), 10.5f), {}};
        row.Day->SetColorToken(&ColorTokens::TextMuted);
        Children().Add(row.Day);
        for (const auto level : LevelOrder) {
            auto bar = std::make_shared<LevelBar>();
            bar->SetLevel(level);
            bar->SetSolid(true);
            bar->SetFraction(scale == 0 ? 0.0 : static_cast<double>(CountAt(day.New, level)) / scale);
            row.Bars.push_back(bar);
            Children().Add(bar);
        }
        m_days.push_back(row);
    }
    RequestFrame();
}

void OverviewSurface::Layout() {
    const auto& b = Bounds();
    // Without any area the children get empty rectangles, so none keeps its position from an
    // earlier layout.
    if (b.Width() <= 0 || b.Height() <= 0) {
        for (const auto& child : Children())
            child->Place(Gfx::Rect());
        return;
    }
    const float width = ArrangeWidth();
    // Leaves a 16-pixel margin on both sides.
    const float inner = b.Width() - 32;
    const float left = b.Left + 16;
    PlaceAt(m_apps, b.Right - 16 - 170, b.Top + 16, 170, 28);
    PlaceAt(m_intro, left, b.Top + 16, std::max(120.0f, inner - 170 - 16), 32);

    // The right column's share reaches its 300-pixel minimum at this same width: 828 less the
    // margins is 796, and (796 - 16) / 2.6 is 300, leaving 480 for the left column. Changing the
    // threshold, the minimum or the divisor alone breaks that match.
    const bool wide = width >= 828;
    const float rightWidth = wide ? std::max(300.0f, (inner - 16) / 2.6f) : inner;
    const float leftWidth = wide ? inner - rightWidth - 16 : inner;
    const float cardTop = b.Top + 60;
    PlaceAt(m_headline, left, cardTop, leftWidth, 176);

    const float figureLeft = wide ? left + leftWidth + 16 : left;
    // In the narrow form the figures stack under the 176-pixel headline card with a 16-pixel gap
    // instead of standing beside it.
    const float figureTop = wide ? cardTop : cardTop + 176 + 16;
    for (size_t i = 0; i < m_figures.size(); ++i) {
        const auto& row = m_figures[i];
        const float y = figureTop + 62 * static_cast<float>(i);
        PlaceAt(row.Back, figureLeft, y, rightWidth, 54);
        PlaceAt(row.Name, figureLeft + 12, y + 9, rightWidth - 60, 14);
        PlaceAt(row.Caption, figureLeft + 12, y + 26, rightWidth - 60, 22);
        PlaceAt(row.Value, figureLeft + rightWidth - 52, y + 10, 40, 26);
    }
    // When wide, 192 is the headline's 176 plus a gap of 16, which also clears three figures
    // ending at 2 * 62 + 54 = 178. When narrow, the stacked figures add their own height, so three
    // of them move the sections to cardTop + 378.
    const float sections = wide ? cardTop + 192 : cardTop + static_cast<float>(m_figures.size()) * 62 + 192;

    // New groups per day: one column per day, three bars standing on a common baseline.
    PlaceAt(m_daysTitle, left, sections, leftWidth / 2, 16);
    PlaceAt(m_daysSubtitle, left + leftWidth / 2, sections + 2, leftWidth / 2, 14);
    if (!m_days.empty()) {
        const float column = leftWidth / static_cast<float>(m_days.size());
        // Each column gives 10 pixels to spacing and splits the rest among three bars. With 480
        // pixels and 8 days a column is 60 and a bar about 16.7, so the bars run from 4 to 56
        // within it.
        const float bar = std::max(3.0f, (column - 10) / 3);
        // The tallest bar is 110, so it starts 24 pixels below the section top, clear of the
        // titles. The day label ends at 150, inside the 166 reserved for this section.
        const float baseline = sections + 134;
        for (size_t i = 0; i < m_days.size(); ++i) {
            const float x = left + column * static_cast<float>(i);
            for (size_t j = 0; j < m_days[i].Bars.size(); ++j) {
                const auto& level = m_days[i].Bars[j];
                const float h =
                    std::max(2.0f, static_cast<float>(110 * std::clamp(level->Fraction(), 0.0, 1.0)));
                PlaceAt(level, x + 4 + (bar + 1) * static_cast<float>(j), baseline - h, bar, h);
            }
            PlaceAt(m_days[i].Day, x, baseline + 3, column, 13);
        }
    }

    const float levelsLeft = wide ? left + leftWidth + 16 : left;
    const float levelsTop = wide ? sections : sections + 166;
    PlaceAt(m_levelsTitle, levelsLeft, levelsTop, rightWidth, 16);
    for (size_t i = 0; i < m_levels.size(); ++i) {
        const float y = levelsTop + 24 + 30 * static_cast<float>(i);
        PlaceAt(m_levels[i].Dot, levelsLeft, y, rightWidth - 60, 16);
        PlaceAt(m_levels[i].Count, levelsLeft + rightWidth - 48, y, 48, 16);
        // The bar lies under the 16-pixel text and ends 23 pixels into the 30-pixel row, which
        // keeps it apart from the next level.
        PlaceAt(m_levels[i].Bar, levelsLeft, y + 20, rightWidth, 3);
    }
    const float levelsHeight = static_cast<float>(m_levels.size()) * 30 + 24;

    // When wide, the apps go under the daily chart in the left column. When narrow, they follow
    // the levels, whose three rows take 3 * 30 + 24 = 114 pixels.
    const float appsTop = wide ? sections + 166 : levelsTop + levelsHeight + 16;
    const float appsWidth = wide ? leftWidth : inner;
    const float bottom = b.Bottom - 16;
    // With too little height left, the title and the app rows are hidden explicitly, since they
    // may still be visible from a taller layout. Returning here skips nothing else because this
    // section is laid out last.
    if (bottom - appsTop < 40) {
        Hide(m_appsTitle);
        for (const auto& row : m_appRows) {
            Hide(row.Dot);
            Hide(row.Name);
            Hide(row.Summary);
        }
        return;
    }
    PlaceAt(m_appsTitle, left, appsTop, appsWidth * 0.6f, 16);
    bool fits = true;
    for (size_t i = 0; i < m_appRows.size(); ++i) {
        const auto& row = m_appRows[i];
        const float y = appsTop + 24 + 24 * static_cast<float>(i);
        // Once one row does not fit, the rest are hidden too, and the loop goes on only to hide
        // them. With 100 pixels below appsTop the rows end at 42, 66, 90 and 114, so three are
        // shown and the fourth is not.
        fits = fits && y + 18 <= bottom;
        if (!fits) {
            Hide(row.Dot);
            Hide(row.Name);
            Hide(row.Summary);
            continue;
        }
        PlaceAt(row.Dot, left, y, 14, 18);
        PlaceAt(row.Name, left + 20, y, appsWidth / 2, 18);
        PlaceAt(row.Summary, left + appsWidth - 190, y, 190, 18);
    }
}

} // namespace Vantrel::Monitor::Presentation::Overview
