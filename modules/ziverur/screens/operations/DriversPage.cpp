/*
 * Runs the drivers list: an adapter turns each DriverRow into the text the list and its detail
 * view show, and the page carries out the actions. Both read the same row, so a button's label,
 * its refusal and what OnAction does all turn on the Subcontracted flag. Editing and creating go
 * through RequestEditor, which raises an event. Deleting and the day-off switch go to the commands
 * port in coroutines that hold a shared pointer to the page, and the switch then queries the list
 * again.
 */
#include "Ziverur/Presentation/DriversPage.h"

#include "Ziverur/Application/DriverRules.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/regex.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::DriverRow;
using Application::DriverRules;
using Application::OrganizationRole;
using Application::ZiverurDriver;

namespace {

// The trading name of the driver, else of its organisation; empty when neither has one.
std::string TradingNameOf(const DriverRow& row) {
    // The driver's own name wins. The organisation's is optional, so it is tested for presence
    // before it is read, and an empty one counts as none.
    if (!row.Driver.TradingName.empty()) return row.Driver.TradingName;
    if (row.Organization && row.Organization->TradingName && !row.Organization->TradingName->empty())
        return *row.Organization->TradingName;
    return {};
}

bool HasRole(const DriverRow& row, OrganizationRole role) {
    // A driver without an organisation, or with a null role list, simply lacks the role.
    if (!row.Organization || row.Organization->Roles.IsNull()) return false;
    const auto& roles = row.Organization->Roles;
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

// Every "{token}" of the rule: "insuranceExpiry" becomes the expiry date, any other stays as written.
std::string FillTokens(const std::string& rule, const ZiverurDriver& driver) {
    // Group 1 is the name without its braces, while the whole match keeps them. So "Lapsed
    // {insuranceExpiry}, ask {office}" gets its date and still ends in "{office}".
    const vt::Regex token(R"(\{(\w+)\})");
    return token.Replace(rule, [&](const vt::Match& match) {
        return match.Groups()[1].Value() == "insuranceExpiry" ? DayText(driver.InsuranceExpiry) : match.Value();
    });
}

// The insurer (or "—"), then ", expires " and the date when the expiry is known.
std::string InsuranceText(const ZiverurDriver& driver) {
    std::string text = OrDash(driver.Insurer);
    // The two parts are independent: a known expiry without an insurer still reads "—, expires "
    // and the date.
    if (driver.InsuranceExpiry) text += ", expires " + DayText(driver.InsuranceExpiry);
    return text;
}

// The list's name: "J. Smith" for a driver known by its registered name, else the name it goes by.
std::string ShortName(const DriverRow& row) {
    const auto& driver = row.Driver;
    const std::string name = row.Name();
    // Both parts must be present, since an empty first name would give ". Smith"; otherwise the
    // whole name is shown.
    if (name == row.RegisteredName() && !driver.First.empty() && !driver.Last.empty())
        return driver.First.substr(0, 1) + ". " + driver.Last;
    return name;
}

// The driver's contact and, when known, the phone; "—" without a contact.
std::string ContactText(const DriverRow& row) {
    if (!row.Contact) return Dash;
    return row.Contact->Phone.empty() ? row.Contact->Name : row.Contact->Name + " \u00B7 " + row.Contact->Phone;
}

// ---- the records adapter -------------------------------------------------------------------------

class DriverAnswers final
    : public Markup::PageRecords<DriverAnswers, Application::DriverRow, DriversPage::DriverRecords> {
public:
    // The organisation id identifies a row here and is also what the page sends when it deletes a
    // driver or switches the day off.
    static std::string IdentityOf(const Application::DriverRow& row) { return row.Driver.OrganizationId; }
    // Cells are looked up by these keys, also from Pair through a pair's Key, so renaming one
    // breaks its users. Some keys share a source on purpose: "insurer" and "insurance" give the
    // same text, as do "registered" and "recordName".
    static constexpr Markup::RecordCell<DriverRow> Columns[] = {
        {"name", [](const DriverRow& row) { return ShortName(row); }},
        {"first", [](const DriverRow& row) { return OrDash(row.Driver.First); }},
        {"last", [](const DriverRow& row) { return OrDash(row.Driver.Last); }},
        {"registered", [](const DriverRow& row) { return row.RegisteredName(); }},
        {"recordName", [](const DriverRow& row) { return row.RegisteredName(); }},
        {"cdl", [](const DriverRow& row) { return OrDash(row.Driver.Cdl); }},
        {"twic", [](const DriverRow& row) { return OrDash(row.Driver.Twic); }},
        {"endorse", [](const DriverRow& row) { return OrDash(row.Driver.Endorsements); }},
        {"settle", [](const DriverRow& row) { return OrDash(row.Driver.Settlement); }},
        {"domicile", [](const DriverRow& row) { return OrDash(row.Domicile); }},
        {"cap",
         [](const DriverRow& row) {
             return row.Driver.TripsPerDay ? std::to_string(*row.Driver.TripsPerDay) : std::string(Dash);
         }},
        {"hours", [](const DriverRow& row) { return DriverRules::HoursLeft(row); }},
        {"insurer", [](const DriverRow& row) { return InsuranceText(row.Driver); }},
        {"insurance", [](const DriverRow& row) { return InsuranceText(row.Driver); }},
        {"insuranceExpiry", [](const DriverRow& row) { return DayText(row.Driver.InsuranceExpiry); }},
        {"subCell",
         [](const DriverRow& row) {
             return std::string(row.Driver.Subcontracted ? "Subcontractor \u00B7 Vendor" : "Payroll");
         }},
        {"status",
         [](const DriverRow& row) {
             return row.Organization ? vt::EnumName(row.Organization->Status) : std::string(Dash);
         }},
        {"tax",
         [](const DriverRow& row) {
             return row.Organization && row.Organization->TaxId ? OrDash(*row.Organization->TaxId)
                                                                : std::string(Dash);
         }},
        {"contactId", [](const DriverRow& row) { return ContactText(row); }},
        {"offDutyOn", [](const DriverRow& row) { return std::string(row.OffToday ? "today" : Dash); }},
    };

    // The organisation's address as up to four lines; blank parts are left out.
    static std::vector<std::string> AddressLines(const DriverRow& row) {
        std::vector<std::string> lines;
        if (!row.Organization) return lines;
        const auto& address = row.Organization->Address;
        auto add = [&](const std::string& line) {
            std::string trimmed = vt::text::Trim(line);
            if (!trimmed.empty()) lines.push_back(std::move(trimmed));
        };
        add(address.Line1);
        add(address.Line2);
        // City, state and postal code share one line, with separators only between parts that
        // exist: "Savannah", "GA" and "31401" give "Savannah, GA 31401", while a postal code alone
        // gives just "31401".
        std::string place;
        for (const auto* part : {&address.City, &address.State})
            if (!part->empty()) place += (place.empty() ? "" : ", ") + *part;
        if (!address.PostalCode.empty()) place += (place.empty() ? "" : " ") + address.PostalCode;
        add(place);
        add(address.Country);
        return lines;
    }

    bool Matches(const Row& row, const std::string& search) override {
        const auto& driver = Of(row);
        return SearchMatches(search, {driver.Name(), driver.RegisteredName(), driver.Driver.Cdl});
    }

    // Only subcontractors are counted; payroll is the remainder, so the two figures add up to the
    // rows given. Five rows with two subcontractors give 2 and 3. Other names get a dash.
    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name != "subcontracted" && name != "payroll") return Dash;
        int64_t subcontracted = 0;
        for (const auto& row : rows)
            if (Of(row).Driver.Subcontracted) ++subcontracted;
        return Count(name == "subcontracted" ? subcontracted
                                             : static_cast<int64_t>(rows.size()) - subcontracted);
    }

    // The order of tests matters: "Trading name" is answered by label even when the pair carries a
    // key, then a key decides, and only keyless pairs reach the remaining labels. A label not
    // handled here falls back to the pair's literal.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& driver = Of(row);
        const auto& label = pair.Label;
        if (label == "Trading name") return OrDash(TradingNameOf(driver));
        if (pair.Key) return Cell(row, *pair.Key);
        if (label == "Roles") {
            if (!driver.Organization || driver.Organization->Roles.IsNull() ||
                driver.Organization->Roles.empty())
                return std::string(Dash);
            std::string roles;
            for (auto role : driver.Organization->Roles)
                roles += (roles.empty() ? "" : " \u00B7 ") + vt::EnumName(role);
            return roles;
        }
        if (label == "Full name") return driver.RegisteredName();
        if (label == "Subcontracted") return std::string(driver.Driver.Subcontracted ? "Yes" : "No");
        if (label == "Vendor role")
            return std::string(HasRole(driver, OrganizationRole::Vendor) ? "On the base contract"
                                                                         : "Not added");
        return pair.Literal;
    }

    std::string Summary(const Row& row) override {
        const auto& driver = Of(row);
        std::string text = driver.Driver.Subcontracted
                               ? "Subcontractor \u2014 a vendor you hire to do your moves."
                               : "On payroll.";
        return text + " " + OrDash(driver.Domicile) + " \u00B7 " + OrDash(driver.Driver.Endorsements) +
               " \u00B7 " + DriverRules::HoursLeft(driver) + ".";
    }

    // Without an organisation this is empty, unlike the "status" cell, which shows a dash.
    std::string Status(const Row& row) override {
        const auto& driver = Of(row);
        return driver.Organization ? vt::EnumName(driver.Organization->Status) : std::string();
    }

    // These labels must stay in step with OnAction and Refusal, which test the same flag for
    // "action-1". Other actions keep the label they came with.
    std::string ActionLabel(const Row& row, const Markup::MainViewAction& action) override {
        const auto& driver = Of(row);
        if (action.Name == "action-1")
            return driver.Driver.Subcontracted ? "Open vendor account" : "Enable as subcontractor";
        if (action.Name == "action-2") return driver.OffToday ? "Back on duty" : "Off today";
        return action.Label;
    }

    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        std::vector<std::vector<std::string>> rows;
        if (section.Label != "Trips") return rows;
        const auto& driver = Of(row);
        if (driver.Trips.IsNull()) return rows;
        for (const auto& trip : driver.Trips) {
            // The date is optional: a trip on 5 March reads "5 Mar" and then its window, an
            // undated one shows the window alone. The invariant culture keeps month names the same
            // under every user's locale.
            std::string when = trip.Window();
            if (trip.Date)
                when = vt::ToString(*trip.Date, "d MMM", vt::CultureInfo::InvariantCulture()) + " " + when;
            rows.push_back({trip.OrderRef + " \u00B7 Trip " + std::to_string(trip.Seq),
                            vt::EnumName(trip.Status), when});
        }
        return rows;
    }

    std::vector<std::string> SectionLines(const Row& row, const Markup::MainViewSection& section) override {
        if (section.Label != "Address") return {};
        return AddressLines(Of(row));
    }

    // An empty result means no objection. For "action-1" only subcontractors are refused: those
    // whose insurance has not lapsed get NotLinked, the lapsed ones the action's first rule with
    // its expiry date filled in.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& driver = Of(row);
        if (action.Name == "delete") return DriverRules::DeleteRefusal(driver);
        if (action.Name != "action-1" || !driver.Driver.Subcontracted) return std::nullopt;
        if (!driver.InsuranceLapsed) return std::string(DriversPage::NotLinked);
        // The list is tested for null and empty before its first entry is read; without a usable
        // rule the lapsed case also falls back to NotLinked.
        if (action.Refusals.IsNull() || action.Refusals.empty() || action.Refusals[0].Rule.empty())
            return std::string(DriversPage::NotLinked);
        return FillTokens(action.Refusals[0].Rule, driver.Driver);
    }
};

} // namespace

// NoticeBlocksCreate goes with the Notice() test in RequestEditor, which holds back editing as
// well as creating.
DriversPage::DriversPage(std::shared_ptr<Application::IDriverQueries> queries,
                         std::shared_ptr<Application::IDriverCommands> commands,
                         const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = true,
                                    .BulkDeletes = true,
                                    .Creates = true,
                                    .NoticeBlocksCreate = true,
                                    .ConfirmsDelete = false}),
                     std::move(queries), std::move(commands), contracts) {}

// A null row asks for a new driver, and the reference is then empty. Nothing is raised without a
// queries port or while a notice stands. The subcontractor flag is true only when "action-1"
// enables a payroll driver.
void DriversPage::RequestEditor(const Row& row, bool subcontractor, const std::optional<std::string>& tab) {
    if (!HasQueries() || Notice()) return;
    std::string reference = row ? DriverRecords::Of(row).RegisteredName() : std::string();
    EditorRequested.Raise(Markup::EditorRequest{"driver", row, std::move(reference), tab, subcontractor});
}

vt::Task<std::optional<std::string>> DriversPage::DeleteRowAsync(Row row, vt::CancellationToken token) {
    return Remove(std::static_pointer_cast<DriversPage>(shared_from_this()),
                  DriverRecords::Of(row).Driver.OrganizationId, std::move(token));
}

// The page and the id are taken by value because a coroutine keeps its parameters across
// suspension; the shared pointer keeps the page alive until the answer has been stored.
vt::Task<std::optional<std::string>> DriversPage::Remove(std::shared_ptr<DriversPage> self, std::string organizationId,
                                                         vt::CancellationToken token) {
    if (!self->CommandsPort())
        throw vt::InvalidOperationException("the drivers page deletes through IDriverCommands");
    auto refusal = co_await self->CommandsPort()->DeleteAsync(std::move(organizationId), token);
    // The switch to the page's frame comes before the member is written, so page state is not
    // changed from wherever the port's answer resumed. An accepted delete overwrites an earlier
    // refusal with the new, empty answer.
    co_await FrameSwitchAwaitable(self->Frame());
    self->m_deleteRefusal = refusal;
    co_return refusal;
}

// This wrapper is not a coroutine, so a null row throws at the call itself rather than through the
// task.
vt::Task<> DriversPage::ToggleOffTodayAsync(Row row, vt::CancellationToken token) {
    if (!row) throw vt::ArgumentNullException("row");
    return Toggle(std::static_pointer_cast<DriversPage>(shared_from_this()),
                  DriverRecords::Of(row).Driver.OrganizationId, std::move(token));
}

vt::Task<> DriversPage::Toggle(std::shared_ptr<DriversPage> self, std::string organizationId,
                               vt::CancellationToken token) {
    // Without a commands port this ends quietly, where Remove throws. The port's answer is
    // discarded, and the list is queried again to show the new state.
    if (!self->CommandsPort()) co_return;
    (void)co_await self->CommandsPort()->ToggleOffTodayAsync(organizationId, token);
    co_await self->RequeryAfter("The driver's day off was changed", token);
}

std::string DriversPage::ReferenceOf(const Row& row) const { return DriverRecords::Of(row).Name(); }

// The selected row must not be null, as it is dereferenced at once; a row of another type is
// ignored.
void DriversPage::OnAction(const std::string& action, const Row& selected) {
    const auto* driver = selected->TryAs<DriverRow>();
    if (!driver) return;
    const std::optional<std::string> tab = std::nullopt;
    if (action == "edit") {
        RequestEditor(selected, false, tab);
    } else if (action == "action-1") {
        // A subcontractor's vendor account lives in Accounting; the adapter's refusal says so.
        if (!driver->Driver.Subcontracted) RequestEditor(selected, true, tab);
    } else if (action == "action-2") {
        // The call that creates the task is RaiseWorking's argument, so with no listener the
        // change is not even requested.
        if (Working.HasHandlers()) RaiseWorking(ToggleOffTodayAsync(selected));
    }
}

void DriversPage::OnPrimary() { RequestEditor(nullptr, false, std::nullopt); }

// The adapter is local to this source, so the rest of the program sees it only through the
// interface.
std::shared_ptr<Markup::IMainViewRecords> DriversPage::MakeRecords() { return std::make_shared<DriverAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
