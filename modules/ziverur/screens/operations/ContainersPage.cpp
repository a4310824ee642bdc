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

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = {"num",    "size",       "ssl",  "customer", "consigneeId", "terminal",
                                                  "mbl",    "chassis",    "status", "statusCell", "lfd",       "lfdCell"};
    return keys;
}

std::string OrDash(const std::string& text) { return text.empty() ? std::string(Dash) : text; }

// A row the install sent without its order list is on no order as far as the page can tell; the
// install still applies its own rule when asked to delete.
vt::ReadOnlyList<Order> OrdersOf(const ContainerRow& row) {
    return row.Orders.IsNull() ? vt::ReadOnlyList<Order>::Empty() : row.Orders;
}

bool IsLate(const ContainerRow& row) { return row.LfdDays && *row.LfdDays < 0; }

} // namespace

ContainersPage::ContainersPage(std::shared_ptr<Application::IContainerQueries> queries,
                               std::shared_ptr<Application::IContainerCommands> commands)
    : ListPage(Texts{.ContractFile = ContractFile,
                     .NoDatabase = NoDatabase,
                     .NoneYet = NoneYet,
                     .AccountingMissing = std::string(AccountingMissing),
                     .NoticeBar = true,
                     .BulkDeletes = true,
                     .Creates = true,
                     .NoticeBlocksCreate = false},
               queries != nullptr, std::make_shared<ContainerRecords>()),
      m_queries(std::move(queries)), m_commands(std::move(commands)) {}

std::optional<ContainerRow> ContainersPage::Selected() const {
    return SelectedAs<ContainerRow>();
}

vt::Task<ContainersPage::Rows> ContainersPage::ListRowsAsync(vt::CancellationToken token) {
    return List(m_queries, std::move(token));
}

vt::Task<ContainersPage::Rows> ContainersPage::List(std::shared_ptr<Application::IContainerQueries> queries,
                                                    vt::CancellationToken token) {
    auto containers = co_await queries->ListAsync(token);
    co_return ItemsOf<ContainerRow>(containers);
}

vt::Task<std::optional<std::string>> ContainersPage::DeleteRowAsync(Row row, vt::CancellationToken token) {
    return Remove(m_commands, ContainerRecords::Of(row).Container.Num, std::move(token));
}

vt::Task<std::optional<std::string>> ContainersPage::Remove(std::shared_ptr<Application::IContainerCommands> commands,
                                                            std::string num, vt::CancellationToken token) {
    if (!commands) throw vt::InvalidOperationException("the containers page deletes through IContainerCommands");
    co_return co_await commands->DeleteAsync(std::move(num), token);
}

std::string ContainersPage::ReferenceOf(const Row& row) const { return ContainerRecords::Of(row).Container.Num; }

void ContainersPage::OnAction(const std::string& action, const Row& selected) {
    const auto* container = selected->TryAs<ContainerRow>();
    if (!container) return;
    if (action == "edit") {
        if (HasQueries())
            EditorRequested.Raise(EditorRequest{"container", selected, container->Container.Num, std::nullopt});
    } else if (action == "action-1") {
        if (container->Container.Status != ContainerStatus::Held) AppointmentRequested.Raise(container->Container.Num);
    }
}

void ContainersPage::OnPrimary() {
    if (HasQueries()) EditorRequested.Raise(EditorRequest{"container", nullptr, std::string(), std::nullopt});
}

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

// ---- the records adapter -------------------------------------------------------------------------

const ContainerRow& ContainersPage::ContainerRecords::Of(const Row& row) {
    const auto* container = row ? row->TryAs<ContainerRow>() : nullptr;
    if (!container) throw vt::ArgumentException("The row is not a container row.", "row");
    return *container;
}

std::string ContainersPage::ContainerRecords::NumberQuery(const std::string& query) {
    std::string reduced;
    for (char c : query) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte)) reduced.push_back(static_cast<char>(std::toupper(byte)));
    }
    return reduced;
}

std::string ContainersPage::ContainerRecords::CellOf(const ContainerRow& row, const std::string& key) {
    const auto& box = row.Container;
    if (key == "num") return box.Num;
    if (key == "size") return box.Size;
    if (key == "ssl") return OrganizationText(row.Line, box.SteamshipLineOrganizationId);
    if (key == "customer" || key == "consigneeId") return OrganizationText(row.Customer, box.CustomerOrganizationId);
    if (key == "terminal") return row.Terminal ? row.Terminal->Name : OrDash(box.TerminalId);
    if (key == "mbl") return OrDash(box.Mbl);
    if (key == "chassis") return OrDash(box.Chassis);
    if (key == "status" || key == "statusCell") return Order::Label(box.Status);
    if (key == "lfd" || key == "lfdCell") {
        if (!box.LastFreeDay) return Dash;
        std::string text = vt::ToString(*box.LastFreeDay, "d MMM", vt::CultureInfo::InvariantCulture());
        if (key == "lfdCell" && row.LfdDays == 0) text += " \u00B7 today";
        return text;
    }
    throw vt::ArgumentOutOfRangeException("key", key, "Not a key in containers.view.json.");
}

std::string ContainersPage::ContainerRecords::Cell(const Row& row, const std::string& key) {
    return CellOf(Of(row), key);
}

bool ContainersPage::ContainerRecords::KnowsCell(const std::string& key) {
    return std::find(Keys().begin(), Keys().end(), key) != Keys().end();
}

bool ContainersPage::ContainerRecords::Matches(const Row& row, const std::string& search) {
    const auto& container = Of(row);
    const std::string query = vt::text::Trim(search);
    if (query.empty()) return true;
    // The number is searched for the query's letters and digits, so "msku 123" finds MSKU1234567.
    if (vt::text::ContainsIgnoreCase(container.Container.Num, NumberQuery(query))) return true;
    return SearchMatches(query, {container.Container.Mbl, CellOf(container, "customer")});
}

std::string ContainersPage::ContainerRecords::Derived(const std::string& name, const Rows& rows) {
    if (name == "atOrPastLfd") {
        int64_t count = 0;
        for (const auto& row : rows)
            if (Of(row).LfdDays && *Of(row).LfdDays <= 0) ++count;
        return Count(count);
    }
    if (name == "exposure") {
        vt::Decimal total;
        for (const auto& row : rows)
            if (IsLate(Of(row))) total = total + Of(row).Container.PerDiem;
        return Money(total);
    }
    return Dash;
}

std::optional<std::string> ContainersPage::ContainerRecords::Pair(const Row& row, const Markup::MainViewPair& pair) {
    if (pair.Key) return Cell(row, *pair.Key);
    const auto& box = Of(row).Container;
    const auto& label = pair.Label;
    if (label == "Per diem") return Money(box.PerDiem) + " / day";
    if (label == "Genset") return OrDash(box.Genset);
    if (label == "Last changed")
        return box.ChangedAt ? vt::ToString(*box.ChangedAt, "d MMM yyyy HH:mm", vt::CultureInfo::InvariantCulture())
                             : std::string(Dash);
    return pair.Literal;
}

std::optional<std::string> ContainersPage::ContainerRecords::Identity(const Row& item) {
    if (const auto* row = item ? item->TryAs<ContainerRow>() : nullptr) return row->Container.Num;
    return std::nullopt;
}

std::string ContainersPage::ContainerRecords::Summary(const Row& row) {
    const auto& container = Of(row);
    return container.Container.Size + " " + CellOf(container, "ssl") + " equipment on " + CellOf(container, "mbl") +
           ", consigned to " + CellOf(container, "customer") + ".";
}

std::string ContainersPage::ContainerRecords::Status(const Row& row) { return Order::Label(Of(row).Container.Status); }

std::vector<std::vector<std::string>> ContainersPage::ContainerRecords::SectionRows(
    const Row& row, const Markup::MainViewSection& section) {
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

std::optional<std::string> ContainersPage::ContainerRecords::Refusal(const Row& row,
                                                                     const Markup::MainViewAction& action) {
    const auto& container = Of(row);
    if (action.Name == "delete") return Application::ContainerRules::DeleteRefusal(container.Container, OrdersOf(container));
    if (action.Name == "action-1" && container.Container.Status == ContainerStatus::Held)
        for (const auto& refusal : action.Refusals)
            if (refusal.When.find("Held") != std::string::npos) return refusal.Rule;
    return std::nullopt;
}

bool ContainersPage::ContainerRecords::CanBulk(const Row& row, const std::string& action) {
    return BulkDelete::Allows(*this, row, action);
}

} // namespace Vantrel::Ziverur::Presentation
