/*
 * Runs the equipment list: an adapter answers for each unit's cells, search, totals and refusals,
 * and the page sends the off-hire action to the commands port. The adapter's Refusal explains in
 * advance why a unit cannot be deleted or taken off hire, and the port can still refuse the
 * off-hire when it is asked. A refusal from the port is shown as a note and leaves the list alone;
 * success queries it again.
 */
#include "Ziverur/Presentation/EquipmentPage.h"

#include "Ziverur/Application/Container.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::Container;
using Application::EquipmentRow;
using Application::EquipmentStatus;
using Application::EquipmentUnit;

// Unlike the drivers page, this one asks for confirmation before a delete and has no notice bar
// that could block creating.
EquipmentPage::EquipmentPage(std::shared_ptr<Application::IEquipmentQueries> queries,
                             std::shared_ptr<Application::IEquipmentCommands> commands,
                             const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = false,
                                    .BulkDeletes = true,
                                    .Creates = true,
                                    .NoticeBlocksCreate = false,
                                    .ConfirmsDelete = true}),
                     std::move(queries), std::move(commands), contracts) {}

void EquipmentPage::OnAction(const std::string& action, const Row& selected) {
    const auto* unit = selected->TryAs<EquipmentRow>();
    if (!unit) return;
    if (action == "action-1") {
        // With no listener for Working the task is never created, so the unit stays on hire.
        if (Working.HasHandlers()) RaiseWorking(OffHireAsync(selected));
    } else if (action == "edit") {
        OpenEditor(selected);
    }
}

vt::Task<> EquipmentPage::OffHireAsync(Row row, vt::CancellationToken token) {
    if (!row) throw vt::ArgumentNullException("row");
    return OffHire(std::static_pointer_cast<EquipmentPage>(shared_from_this()), UnitRecords::Of(row).Unit.Num,
                   std::move(token));
}

// The page and the unit number are held by value so both outlive the suspensions. The number is
// copied into the port call, not moved, because the closing message needs it again.
vt::Task<> EquipmentPage::OffHire(std::shared_ptr<EquipmentPage> self, std::string num, vt::CancellationToken token) {
    if (!self->CommandsPort()) co_return;
    auto answer = co_await self->CommandsPort()->OffHireAsync(num, token);
    // The refusal is stored and the note shown only after the switch to the page's frame, since
    // both touch the page.
    co_await FrameSwitchAwaitable(self->Frame());
    // Written on success too, so an earlier refusal does not linger.
    self->m_offHireRefusal = answer.Refusal;
    if (self->m_offHireRefusal) {
        self->View()->Frame()->ShowRuleNote(self->m_offHireRefusal);
        co_return;
    }
    co_await self->RequeryAfter("Unit " + num + " was taken off hire", token);
}

// ---- the records adapter -------------------------------------------------------------------------

namespace {

class UnitAnswers final
    : public Markup::PageRecords<UnitAnswers, Application::EquipmentRow, EquipmentPage::UnitRecords> {
public:
    // The unit number is the row's identity and also what OffHire sends to the port.
    static std::string IdentityOf(const Application::EquipmentRow& row) { return row.Unit.Num; }
    // "status" and "statusCell" give the same label. Days are written as plain invariant digits,
    // and a missing count shows a dash.
    static constexpr Markup::RecordCell<EquipmentRow> Columns[] = {
        {"num", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return unit.Num; }},
        {"kind", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return unit.Kind; }},
        {"pool", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return unit.Pool; }},
        {"status", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return EquipmentUnit::Label(unit.Status); }},
        {"statusCell", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return EquipmentUnit::Label(unit.Status); }},
        {"since", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return EquipmentUnit::Short(unit.OnHireSince); }},
        {"insp", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return EquipmentUnit::Short(unit.LastInspection); }},
        {"days", [](const EquipmentRow& row) -> std::string { return row.Days ? vt::ToString(static_cast<int64_t>(*row.Days), "D", vt::CultureInfo::InvariantCulture()) : std::string(Dash); }},
        {"rate", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return Money(unit.Rate); }},
        {"where", [](const EquipmentRow& row) -> std::string { const auto& unit = row.Unit; return unit.LastKnown.empty() ? std::string(Dash) : unit.LastKnown; }},
    };

    bool Matches(const Row& row, const std::string& search) override {
        const auto& unit = Of(row).Unit;
        const std::string query = vt::text::Trim(search);
        // A search of blanks only matches every unit.
        if (query.empty()) return true;
        // Unit numbers are searched as container numbers are typed: "abcu 123" finds ABCU123.
        if (vt::text::ContainsIgnoreCase(unit.Num, Container::Normalise(query))) return true;
        // Pool and place are compared with the trimmed text, not the normalised one, which drops
        // the spaces a place name may contain.
        return SearchMatches(query, {unit.Pool, unit.LastKnown});
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "offHireDue") {
            int64_t count = 0;
            for (const auto& row : rows)
                if (Of(row).Unit.Status == EquipmentStatus::OffHireDue) ++count;
            return Count(count);
        }
        if (name == "onHirePerDay") {
            // Only units whose OnHire() is true add their rate: 10 and 12.50 on hire with 9 off
            // hire total 22.50.
            vt::Decimal total;
            for (const auto& row : rows)
                if (Of(row).Unit.OnHire()) total = total + Of(row).Unit.Rate;
            return Money(total);
        }
        return Dash;
    }

    // Each part is added only if there is something to say: "Chassis from the North pool, last
    // seen at Yard 4." shrinks to "Unit." when nothing is known.
    std::string Summary(const Row& row) override {
        const auto& unit = Of(row);
        std::string text = Said(unit.Unit.Kind) ? unit.Unit.Kind : std::string("Unit");
        if (Said(unit.Unit.Pool)) text += " from the " + unit.Unit.Pool + " pool";
        if (const auto where = CellOf<"where">(unit); Said(where)) text += ", last seen at " + where;
        return text + ".";
    }

    std::string Status(const Row& row) override { return EquipmentUnit::Label(Of(row).Unit.Status); }

    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        // One row per container above the unit; only the number is filled, and the other two
        // columns hold dashes.
        std::vector<std::vector<std::string>> rows;
        if (section.Label != "Under container") return rows;
        const auto& unit = Of(row);
        if (unit.UnderContainers.IsNull()) return rows;
        for (const auto& box : unit.UnderContainers)
            rows.push_back({box.Num, Dash, Dash});
        return rows;
    }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& unit = Of(row);
        // A unit on hire, or one still under a box, is not the company's to delete: the install refuses it,
        // so the blade says why before the click rather than after it.
        if (action.Name == "delete") {
            // Hire is tested first, so a unit both on hire and under a box gets the hire reason.
            if (unit.Unit.OnHire()) return std::string(EquipmentPage::OnHireNotDeleted);
            if (!unit.UnderContainers.IsNull() && !unit.UnderContainers.empty())
                return std::string(EquipmentPage::UnderNotDeleted);
            return std::nullopt;
        }
        // OffHireDue is the one status that lets "action-1" through. In any other, the action's
        // own first rule is preferred and MarkDueFirst stands in when it is absent or empty.
        if (action.Name != "action-1" || unit.Unit.Status == EquipmentStatus::OffHireDue) return std::nullopt;
        if (!action.Refusals.empty() && !action.Refusals[0].Rule.empty()) return action.Refusals[0].Rule;
        return std::string(EquipmentPage::MarkDueFirst);
    }
};

} // namespace

// This has to follow the adapter's definition, since make_shared needs the complete class.
std::shared_ptr<Markup::IMainViewRecords> EquipmentPage::MakeRecords() { return std::make_shared<UnitAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
