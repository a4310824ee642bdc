/*
 * Lists the yards and supplies their texts: cells, search, totals, summary, occupancy per block
 * and the reason a delete is refused. The adapter handed over by MakeRecords does the reading of
 * rows, while the page answers what concerns actions, namely a row's reference, whether it may be
 * deleted, and what edit and open do. Page and adapter ask the same delete rule, so they agree on
 * which yards can go.
 */
#include "Ziverur/Presentation/YardsPage.h"

#include "Ziverur/Application/YardRules.h"
#include "Ziverur/Application/Yards.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::YardRow;

YardsPage::YardsPage(std::shared_ptr<Application::IYardQueries> queries,
                     std::shared_ptr<Application::IYardCommands> commands,
                     const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {}

std::string YardsPage::ReferenceOf(const Row& row) const {
    const auto& yard = YardRecords::Of(row).Yard;
    return yard.Id + " \u00B7 " + yard.Name;
}

// Uses the same rule as the adapter's Refusal, without the wording: a yard may be deleted exactly
// when no refusal text comes back.
bool YardsPage::MayDelete(const Row& row) const {
    return !Application::YardRules::DeleteRefusal(YardRecords::Of(row)).has_value();
}

void YardsPage::OnAction(const std::string& action, const Row& selected) {
    const auto* yard = selected->TryAs<YardRow>();
    if (!yard) return;
    if (action == "edit") {
        OpenEditor(selected);
    } else if (action == "action-1") {
        // The page does not open the yard itself; it raises the event with the yard's id and
        // leaves the rest to whoever listens.
        OpenRequested.Raise(yard->Yard.Id);
    }
}

// ---- the records adapter -------------------------------------------------------------------------

namespace {

class YardAnswers final
    : public Markup::PageRecords<YardAnswers, Application::YardRow, YardsPage::YardRecords> {
public:
    // The yard's id: a reload after a save keeps the saved yard selected.
    static std::string IdentityOf(const Application::YardRow& row) { return row.Yard.Id; }
    // Column names and the functions that make their texts. "name" and "recordName" give the same
    // value under two names.
    static constexpr Markup::RecordCell<YardRow> Columns[] = {
        {"id", [](const YardRow& row) { return row.Yard.Id; }},
        {"name", [](const YardRow& row) { return row.Yard.Name; }},
        {"recordName", [](const YardRow& row) { return row.Yard.Name; }},
        {"place", [](const YardRow& row) { return row.Yard.PlaceLocode; }},
        {"blocks",
         [](const YardRow& row) {
             if (row.Yard.Blocks.empty()) return std::string(Dash);
             std::string text;
             for (const auto& block : row.Yard.Blocks)
                 text += (text.empty() ? "" : " \u00B7 ") + vt::ToString(block.Block);
             return text;
         }},
        {"positions", [](const YardRow& row) { return Count(row.Yard.Positions()); }},
        {"occupied", [](const YardRow& row) { return Count(row.Occupied()); }},
        {"changedAt",
         [](const YardRow& row) {
             // Converted to local time, so the hour shown depends on the machine's time zone.
             return row.Yard.ChangedAt ? vt::ToString(row.Yard.ChangedAt->ToLocalTime(), "d MMM yyyy \u00B7 HH:mm",
                                                      vt::CultureInfo::InvariantCulture())
                                       : std::string(Dash);
         }},
    };

    bool Matches(const Row& row, const std::string& search) override {
        const auto& yard = Of(row);
        // Trimmed first, so a search of nothing but blanks matches every yard.
        const std::string query = vt::text::Trim(search);
        if (query.empty()) return true;
        return SearchMatches(query, {yard.Yard.Id, yard.Yard.Name, yard.Yard.PlaceLocode, yard.Place});
    }

    // Adds up the rows passed in: two yards with 40 and 25 positions give 65. An unhandled name
    // yields a dash, not zero.
    std::string Derived(const std::string& name, const Rows& rows) override {
        int64_t total = 0;
        if (name == "positions") {
            for (const auto& row : rows)
                total += Of(row).Yard.Positions();
            return Count(total);
        }
        if (name == "occupied") {
            for (const auto& row : rows)
                total += Of(row).Occupied();
            return Count(total);
        }
        return Dash;
    }

    std::string Summary(const Row& row) override {
        const auto& yard = Of(row);
        return yard.Yard.Name + " at " + yard.Place + ". " + Count(yard.Positions()) + " positions in " +
               std::to_string(yard.Yard.Blocks.size()) + " blocks, " + Count(yard.Occupied()) + " occupied.";
    }

    std::string Status(const Row& row) override {
        const auto& yard = Of(row);
        return Count(yard.Occupied()) + " of " + Count(yard.Positions());
    }

    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        std::vector<std::vector<std::string>> rows;
        // Only the start of the label is compared, so the markup may add words after "Blocks".
        // Other sections get no rows.
        if (!section.Label.starts_with("Blocks")) return rows;
        const auto& yard = Of(row);
        for (const auto& block : yard.Yard.Blocks) {
            // Stays at zero when there is no occupancy map or the map has no entry for the block,
            // so an unused block of 12 positions reads "0 of 12".
            int32_t occupied = 0;
            if (!yard.OccupiedBy.IsNull())
                if (const auto* found = yard.OccupiedBy.TryGetValue(block.Block)) occupied = *found;
            rows.push_back({vt::ToString(block.Block), Application::Yards::Label(block.Block),
                            Count(occupied) + " of " + Count(block.Positions)});
        }
        return rows;
    }

    // Passes on the rule's own wording for a delete; other actions are not refused here.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        if (action.Name == "delete") return Application::YardRules::DeleteRefusal(Of(row));
        return std::nullopt;
    }
};

} // namespace

std::shared_ptr<Markup::IMainViewRecords> YardsPage::MakeRecords() { return std::make_shared<YardAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
