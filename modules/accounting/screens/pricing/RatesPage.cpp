/*
 * Lists tariffs with the rate in force on one fixed day and explains the selected tariff in a
 * blade with its versions, newest first. The day is handed in at construction and used for the
 * grid's rate column, the blade and the provenance text, so the three agree with each other. Show
 * replaces the rows and the foot, and a change of selection runs BindDetail. The page changes no
 * tariff itself: New version and End-date are raised as events that carry the tariff.
 */
#include "Accounting/Presentation/RatesPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

constexpr const char* Title = "Rates";

std::string AppliesTo(const Tariff& tariff) {
    return tariff.OrganizationName.value_or("Standard tariff");
}

// The separator suits the place: for the unit "move", "/" gives the amount followed by "/move" in
// the grid, and " per " gives the amount followed by " per move" in the blade.
std::string VersionRate(const TariffVersion& version, const char* between) {
    return AccountingText::Money(version.Rate) + between + version.Unit;
}

} // namespace

// Today is kept as a value and not read from a clock, so a page left open past midnight goes on
// showing the rates of the day it was built with.
RatesPage::RatesPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IRateQueries> queries, vt::DateOnly today)
    : RosterPage(std::move(controls), nullptr, "0 tariffs"), m_queries(std::move(queries)), m_today(today) {
    FilterBy({}, "Search rates\u2026", FilterChanged);
    using Row = Tariff;
    m_grid->SetFitsContent(true);
    m_grid->Columns() = {
        RosterColumn<Row>("code", "Code", GridLength::Pixel(110), [](const Row& t) { return t.Code; }),
        RosterColumn<Row>("name", "Name", GridLength::Star(), [](const Row& t) { return t.Name; }),
        RosterColumn<Row>("who", "Applies to", GridLength::Pixel(180),
                          [](const Row& t) { return t.OrganizationName.value_or("Standard"); }),
        RosterColumn<Row>("rate", "Rate", GridLength::Pixel(110),
                          [this](const Row& t) { return RateText(t, m_today); })};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });

    m_foot->SetShowDelete(false);

    FrameRoster();
    DrawHeader(Title, std::string("A rate is copied onto the line, never referenced live."),
                     "", "add");
    // The page offers no way to add a tariff, so the header's main button is hidden.
    m_frame->HidePrimary();
    BindDetail();
}

std::string RatesPage::Plural(int64_t n) {
    return AccountingText::Counted(n, "tariff", "tariffs");
}

// A tariff may have versions and still none that covers the day, before the first starts or after
// the last ends. It then shows a dash.
std::string RatesPage::RateText(const Tariff& tariff, vt::DateOnly on) {
    const auto version = tariff.On(on);
    return version ? VersionRate(*version, "/") : std::string("\u2014");
}

// Rows are keyed by Code here and in Show. Changing the key in one place alone would stop Select
// from finding its row.
bool RatesPage::Select(const std::string& code) {
    return Markup::SelectRow<Tariff>(*m_grid, code, [](const Tariff& row) { return row.Code; });
}

void RatesPage::Show(vt::ReadOnlyList<Tariff> rows) {
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = Plural(count);
    m_rows.assign(rows.begin(), rows.end());
    Markup::ReplaceRows<Tariff>(*m_grid, m_rows, [](const Tariff& row) { return row.Code; });
    m_grid->SetEmptyMessage(Markup::EmptySentence("tariffs", m_filters->Search()->Text(), std::nullopt,
                                                     "No tariffs yet. A tariff prices a charge code; until "
                                                     "one exists, lines on that code are rated by hand."));
    m_grid->SetFilteredEmptyMessage(std::string("No tariff matches the column filters."));
    // A tariff without an organisation is general and the rest belong to one organisation. Of 5
    // tariffs with 2 general, the foot says "2 general" and "3 for one organization".
    const auto general = std::ranges::count_if(m_rows, [](const Tariff& t) { return !t.OrganizationId; });
    m_foot->SetText(
        Markup::FootLine({Markup::CountOf(count, "tariff", "tariffs"), std::to_string(general) + " general",
                        std::to_string(count - general) + " for one organization"}));
    Recounted(Title);
}

void RatesPage::BindDetail() {
    const auto* tariff = Selected();
    // Both lists are members that are appended to below, so they are emptied first; otherwise each
    // selection would add to the last one's sections and actions.
    m_actions.clear();
    m_sections.clear();
    if (!tariff) {
        m_provenance.clear();
        ShowNoSelection(Title, "tariff");
        return;
    }
    m_provenance = tariff->Provenance(m_today);
    const auto now = tariff->On(m_today);
    // The badge appears when no version covers today, the same test that makes "In force" read
    // "none" and disables End-date.
    m_frame->ShowBlade(tariff->Code, now ? std::nullopt : std::optional<std::string>("No rate"),
                       tariff->Name + " \u00b7 " + AppliesTo(*tariff));
    std::vector<Markup::BladePair> pairs = {{"Name", tariff->Name, false},
                                            {"Applies to", AppliesTo(*tariff), false},
                                            {"In force", now ? VersionRate(*now, " per ") : "none", false}};
    // Sorts a copy, because the selected tariff is const and keeps its own order. The sort is
    // stable, so versions that start on the same day stay in their stored order.
    std::vector<TariffVersion> versions(tariff->Versions.begin(), tariff->Versions.end());
    std::ranges::stable_sort(versions, [](const TariffVersion& a, const TariffVersion& b) {
        return a.EffectiveFrom > b.EffectiveFrom;
    });
    for (const auto& version : versions) {
        auto value = VersionRate(version, "/");
        // An open-ended version shows no end. One that runs from 1 January to 30 June 2024 is
        // labelled "From 1 Jan 2024" and its rate is followed by " to 30 Jun 2024".
        if (version.EffectiveTo) value += " to " + AccountingText::Day(*version.EffectiveTo, "d MMM yyyy");
        pairs.push_back({"From " + AccountingText::Day(version.EffectiveFrom, "d MMM yyyy"), value, false});
    }
    Markup::BladeSection facts;
    facts.Label = "Tariff";
    facts.Pairs = vt::ReadOnlyList<Markup::BladePair>(std::move(pairs));
    m_sections.push_back(std::move(facts));
    m_frame->ShowSections(m_sections);
    m_frame->ShowNotice(std::string("Why this rate"), m_provenance, InfoBarSeverity::Info);
    m_actions.push_back({"newVersion", "New version", true, std::nullopt, IconGlyph::Plus});
    // Ending needs a version in force today, so the action is disabled without one. A new version
    // can be added at any time.
    m_actions.push_back({"endDate", "End-date", now.has_value(), std::nullopt, IconGlyph::Calendar});
    m_frame->ShowActions(m_actions, std::nullopt);
}

void RatesPage::Act(const std::string& action, const Tariff& tariff) {
    if (action == "newVersion")
        NewVersionRequested.Raise(tariff);
    else if (action == "endDate")
        EndDateRequested.Raise(tariff);
}

// The search text is read when the request starts, so text typed later needs another requery.
vt::Task<> RatesPage::RequeryAsync(vt::CancellationToken cancellation) {
    co_await ShowWhenRead(m_queries->RosterAsync(m_filters->Search()->Text(), cancellation));
}

} // namespace Vantrel::Accounting::Presentation
