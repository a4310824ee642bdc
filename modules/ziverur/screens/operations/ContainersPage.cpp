/*
 * Turns container rows into what a record list shows and asks: cell texts by column key, search
 * hits, foot figures, a summary, order lines, refusals and tones. ContainerAnswers does this
 * without fields of its own, working from the row it is handed, and the page gives it out through
 * MakeRecords. The page itself handles the row actions and picks what the notice bar says. How
 * late a box is rests on one number, LfdDays: negative is past the last free day, zero is the day
 * itself, and absent says nothing.
 */
#include "Ziverur/Presentation/ContainersPage.h"

#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "Toolkit/Controls/InfoBar.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::ContainerRow;
using Application::ContainerStatus;
using Application::Order;

namespace {

// A row the install sent without its order list is on no order as far as the page can tell; the
// install still applies its own rule when asked to delete.
vt::ReadOnlyList<Order> OrdersOf(const ContainerRow& row) {
    return row.Orders.IsNull() ? vt::ReadOnlyList<Order>::Empty() : row.Orders;
}

// A box with no LfdDays is not late, and neither is one on its last day: -1 gives true, while 0, 3
// and none give false.
bool IsLate(const ContainerRow& row) { return row.LfdDays && *row.LfdDays < 0; }

std::string LineText(const ContainerRow& row) {
    return OrganizationText(row.Line, row.Container.SteamshipLineOrganizationId);
}

std::string CustomerText(const ContainerRow& row) {
    return OrganizationText(row.Customer, row.Container.CustomerOrganizationId);
}

// The last free day as "d MMM"; the list's own cell adds " · today" on the day itself.
std::string LastFreeDayText(const ContainerRow& row, bool today) {
    if (!row.Container.LastFreeDay) return Dash;
    std::string text = vt::ToString(*row.Container.LastFreeDay, "d MMM", vt::CultureInfo::InvariantCulture());
    if (today && row.LfdDays == 0) text += " \u00B7 today";
    return text;
}

// ---- the records adapter -------------------------------------------------------------------------

class ContainerAnswers final : public Markup::PageRecords<ContainerAnswers, Application::ContainerRow,
                                                          ContainersPage::ContainerRecords> {
public:
    static std::string IdentityOf(const Application::ContainerRow& row) { return row.Container.Num; }
    // Some texts stand under two keys: customer and consigneeId are one text, as are status and
    // statusCell, while lfd and lfdCell differ by the today suffix. Matches and Summary ask for
    // customer, ssl and mbl by key, so renaming one of those means changing them too.
    static constexpr Markup::RecordCell<ContainerRow> Columns[] = {
        {"num", [](const ContainerRow& row) { return row.Container.Num; }},
        {"size", [](const ContainerRow& row) { return row.Container.Size; }},
        {"ssl", [](const ContainerRow& row) { return LineText(row); }},
        {"customer", [](const ContainerRow& row) { return CustomerText(row); }},
        {"consigneeId", [](const ContainerRow& row) { return CustomerText(row); }},
        {"terminal",
         [](const ContainerRow& row) {
             return row.Terminal ? row.Terminal->Name : OrDash(row.Container.TerminalId);
         }},
        {"mbl", [](const ContainerRow& row) { return OrDash(row.Container.Mbl); }},
        {"chassis", [](const ContainerRow& row) { return OrDash(row.Container.Chassis); }},
        {"status", [](const ContainerRow& row) { return Order::Label(row.Container.Status); }},
        {"statusCell", [](const ContainerRow& row) { return Order::Label(row.Container.Status); }},
        {"lfd", [](const ContainerRow& row) { return LastFreeDayText(row, false); }},
        {"lfdCell", [](const ContainerRow& row) { return LastFreeDayText(row, true); }},
    };

    // A typed number reduced to its letters and digits, upper case: how the search reads a query
    // against container numbers.
    static std::string NumberQuery(const std::string& query) {
        std::string reduced;
        for (char c : query) {
            // The cast comes first because isalnum and toupper are undefined for negative char
            // values; the test against 0x80 then drops the bytes of non-ASCII letters. "msku 12-3"
            // becomes "MSKU123".
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80 && std::isalnum(byte)) reduced.push_back(static_cast<char>(std::toupper(byte)));
        }
        return reduced;
    }

    bool Matches(const Row& row, const std::string& search) override {
        const auto& container = Of(row);
        const std::string query = vt::text::Trim(search);
        if (query.empty()) return true;
        // The number is searched for the query's letters and digits, so "msku 123" finds MSKU1234567.
        if (vt::text::ContainsIgnoreCase(container.Container.Num, NumberQuery(query))) return true;
        // The bill and the customer are searched for the trimmed query as typed, because reducing
        // it would lose the spaces inside a name.
        return SearchMatches(query, {container.Container.Mbl, CellOf<"customer">(container)});
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "atOrPastLfd") {
            // Counts the day itself as well as days past it: LfdDays of -2, 0, 4 and none make 2.
            int64_t count = 0;
            for (const auto& row : rows)
                if (Of(row).LfdDays && *Of(row).LfdDays <= 0) ++count;
            return Count(count);
        }
        if (name == "exposure") {
            // Adds up one day's per diem for the boxes already late, not what they have run up so
            // far. Two late boxes at 100 and 150, with a third at 90 on its last day, give 250.
            vt::Decimal total;
            for (const auto& row : rows)
                if (IsLate(Of(row))) total = total + Of(row).Container.PerDiem;
            return Money(total);
        }
        return Dash;
    }

    // A pair with a key reads that column's cell. One without is told apart by its label, so a
    // label changed in the view but not here drops to the pair's literal.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        if (pair.Key) return Cell(row, *pair.Key);
        const auto& box = Of(row).Container;
        const auto& label = pair.Label;
        if (label == "Per diem") return Money(box.PerDiem) + " / day";
        if (label == "Genset") return OrDash(box.Genset);
        if (label == "Last changed")
            return box.ChangedAt
                       ? vt::ToString(*box.ChangedAt, "d MMM yyyy HH:mm", vt::CultureInfo::InvariantCulture())
                       : std::string(Dash);
        return pair.Literal;
    }

    // Builds one sentence from the parts that Said accepts. Size 40HC, line L, bill B1 and
    // customer C give "40HC L equipment on B1, consigned to C."; with none of them it is just
    // "Equipment."
    std::string Summary(const Row& row) override {
        const auto& container = Of(row);
        std::string text;
        for (const auto& part : {container.Container.Size, CellOf<"ssl">(container)})
            if (Said(part)) text += (text.empty() ? "" : " ") + part;
        text += text.empty() ? "Equipment" : " equipment";
        if (const auto mbl = CellOf<"mbl">(container); Said(mbl)) text += " on " + mbl;
        if (const auto customer = CellOf<"customer">(container); Said(customer))
            text += ", consigned to " + customer;
        return text + ".";
    }

    std::string Status(const Row& row) override { return Order::Label(Of(row).Container.Status); }

    // Gives a row per order in the Orders section and none for other sections. The status is the
    // container's own, so it repeats on each order, and the last column is a dash.
    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        std::vector<std::vector<std::string>> rows;
        if (section.Label != "Orders") return rows;
        const auto& container = Of(row);
        const std::string status = Order::Label(container.Container.Status);
        for (const auto& order : OrdersOf(container)) {
            std::string reference = order.Ref;
            if (order.LaneCode && !order.LaneCode->empty()) reference += " \u00B7 " + *order.LaneCode;
            rows.push_back({std::move(reference), status, Dash});
        }
        return rows;
    }

    // Says why an action is turned down, or nothing when it has no objection. Delete is judged by
    // the container rules together with the orders. For a held box, action-1 gives the rule text
    // of the action's first refusal that mentions Held, so the wording comes from the action
    // itself.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& container = Of(row);
        if (action.Name == "delete")
            return Application::ContainerRules::DeleteRefusal(container.Container, OrdersOf(container));
        if (action.Name == "action-1" && container.Container.Status == ContainerStatus::Held)
            for (const auto& refusal : action.Refusals)
                if (refusal.When.find("Held") != std::string::npos) return refusal.Rule;
        return std::nullopt;
    }

    // A box whose free time is over stands out in its last-free-day cell: red once per diem runs, amber on
    // the day itself, so the rows the foot counts as at or past are the rows that look it.
    std::optional<StatusTone> Tone(const Row& row, const std::string& key) override {
        if (key != "lfdCell" && key != "lfd") return std::nullopt;
        const auto& days = Of(row).LfdDays;
        if (!days || *days > 0) return std::nullopt;
        return *days < 0 ? StatusTone::Fail : StatusTone::Warn;
    }
};

} // namespace

ContainersPage::ContainersPage(std::shared_ptr<Application::IContainerQueries> queries,
                               std::shared_ptr<Application::IContainerCommands> commands,
                               const Markup::CarriedContracts& contracts)
    : RecordListPage(
          WithSentences(
              {.NoticeBar = true, .BulkDeletes = true, .Creates = true, .NoticeBlocksCreate = false}),
          std::move(queries), std::move(commands), contracts) {}

void ContainersPage::OnAction(const std::string& action, const Row& selected) {
    const auto* container = selected->TryAs<ContainerRow>();
    if (!container) return;
    if (action == "edit") {
        OpenEditor(selected);
    } else if (action == "action-1") {
        // The same held test as in Refusal, so a held box raises no request even if the action
        // gets this far.
        if (container->Container.Status != ContainerStatus::Held) AppointmentRequested.Raise(container->Container.Num);
    }
}

// A notice of the page's own comes first, then the warning for a late pick, then none; the first
// that applies ends the method.
void ContainersPage::ShowNotice() {
    if (Notice()) {
        ListPage::ShowNotice();
        return;
    }
    if (auto row = Selected(); row && IsLate(*row)) {
        View()->Frame()->ShowNotice(std::string(PastLastFreeDay),
                                    "Per diem is running at " + Money(row->Container.PerDiem) + " a day.",
                                    InfoBarSeverity::Warning);
        return;
    }
    View()->Frame()->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

std::shared_ptr<Markup::IMainViewRecords> ContainersPage::MakeRecords() {
    return std::make_shared<ContainerAnswers>();
}

} // namespace Vantrel::Ziverur::Presentation
