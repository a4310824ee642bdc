// Drivers: the list with each driver's trips and driving minutes left today, the editor's pick lists,
// and saving or deleting a driver.

#include "Install/Serving/Ziverur/Application/DriverCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/DriverQueriesHandler.h"
#include "relay/FreshIds.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/DriverRules.h"

#include <algorithm>
#include <charconv>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Keeps drivers, each stored under the id of the organization it belongs to, so an organization
// has at most one driver. Saving checks the typed fields first and the stored records after, and
// can create the organization together with the driver in the same Write. Deleting and listing go
// through a Field, because both need the driver's row and not just the record. This first helper
// strips spaces, tabs and line ends from both ends of typed text, giving an empty string when
// nothing else is there.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The daily limit as typed: empty for none, else a whole number of 1 or more; false for anything else.
bool ReadTripsPerDay(std::string_view typed, std::optional<int32_t>& limit) {
    const auto text = Trimmed(typed);
    // Cleared first, so the caller finds no limit left over from before, whether the text is empty
    // or refused.
    limit.reset();
    if (text.empty()) return true;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All three tests are needed. from_chars stops at the first character that does not fit, so
    // "12x" yields 12 but ends early; "99999999999" reports an error as too large for 32 bits; "0"
    // and "-3" parse but are below 1.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return false;
    limit = value;
    return true;
}

// True for any organization without the customer role, including one with no roles at all. It does
// not look at shipping lines; OrganizationChoicesAsync leaves those out itself.
bool IsDriverOrganization(const OrganizationSummary& organization) {
    return std::ranges::find(organization.Roles, OrganizationRole::Customer) == organization.Roles.end();
}


class DriverCommandsPort final : public DriverCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Switches the mark for today on or off. An unknown driver is thrown as Refused here, since
    // the answer type has no place for a refusal.
    RelayAnswer<ZiverurDriver> ToggleOffTodayAsync(std::string id) override {
        using Result = ZiverurDriver;
        const auto day = Today();
        return m_store.Write([&](Session& session) -> Result {
            auto driver = One<ZiverurDriver>(session, id);
            if (!driver) throw Refused("There is no driver " + id + ".");
            // The mark is a date, not a flag, so it lapses by itself when the day changes. Marked
            // today, it is cleared; empty or left from yesterday, it becomes today.
            driver->OffDutyOn = driver->OffDutyOn == day ? std::nullopt : std::optional<vt::DateOnly>(day);
            driver->ChangedAt = Stamp(m_clock, driver->ChangedAt);
            Keep(session, id, *driver);
            return Result(*driver);
        });
    }

    // Saves a new or edited driver. IsNew must agree with the store: a new driver may not exist
    // yet under that organization, and an edited one must.
    RelayAnswer<DriverSaved> SaveAsync(DriverDraft draft) override {
        using Result = DriverSaved;
        const auto name = DriverRules::PrefillName(draft.First, draft.Last);
        if (name.empty()) return DriverSaved{.Refusal = "A driver needs a first or a last name."};
        std::optional<int32_t> perDay;
        if (!ReadTripsPerDay(draft.TripsPerDay, perDay))
            return DriverSaved{
                .Refusal = "Trips per day must be a whole number of 1 or more, or empty for no limit."};
        return m_store.Write([&](Session& session) -> Result {
            std::optional<std::string> created;
            std::string id = draft.OrganizationId.value_or("");
            std::optional<ZiverurDriver> stored;
            // A draft without an organization id has nothing to look up, so stored stays empty and
            // the draft can only be for a new driver.
            if (!id.empty()) stored = One<ZiverurDriver>(session, id);
            if (draft.IsNew && stored)
                return DriverSaved{
                    .Refusal = "This organisation already has a driver; open that driver to change it."};
            if (!draft.IsNew && !stored) return DriverSaved{.Refusal = "This driver no longer exists."};
            if (id.empty()) {
                if (!draft.IsNew) return DriverSaved{.Refusal = "This driver no longer exists."};
                // Without a name for the new organization, the driver's own name is used.
                auto organizationName = Trimmed(draft.NewOrganizationName.value_or(""));
                if (organizationName.empty()) organizationName = name;
                id = NewId(session, Counters::DriverOrganisations);
                // No refusal follows this write, so an organization is not left behind without its
                // driver. It gets the vendor role and not customer, which keeps it among those
                // IsDriverOrganization accepts.
                Keep(session, id,
                     OrganizationSummary{.Id = id,
                                         .Name = organizationName,
                                         .Roles =
                                             vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Vendor})});
                created = id;
            } else if (!session.Get(StoreKind<Z::OrganizationSummary>, id)) {
                return DriverSaved{.Refusal = "There is no organisation " + id + " to make the driver of."};
            }
            // The record is built anew from the draft instead of changing the stored one. What the
            // draft does not hold must be copied from stored, as OffDutyOn is; otherwise editing a
            // phone-in change on a day off would put the driver back on duty.
            ZiverurDriver driver{.OrganizationId = id,
                                 .First = Trimmed(draft.First),
                                 .Last = Trimmed(draft.Last),
                                 .Cdl = Trimmed(draft.Cdl),
                                 .Twic = Trimmed(draft.Twic),
                                 .Endorsements = Trimmed(draft.Endorsements),
                                 .DomicileLocode = Place::NormaliseLocode(draft.DomicileLocode),
                                 .TripsPerDay = perDay,
                                 .Subcontracted = draft.Subcontracted,
                                 .Settlement = draft.Settlement,
                                 .Insurer = draft.Insurer,
                                 .InsuranceExpiry = draft.InsuranceExpiry,
                                 .ContactId = draft.ContactId,
                                 .ChangedAt = Stamp(m_clock, stored ? stored->ChangedAt : std::nullopt),
                                 .TradingName = Trimmed(draft.TradingName),
                                 .OffDutyOn = stored ? stored->OffDutyOn : std::nullopt};
            Keep(session, id, driver);
            // CreatedOrganizationId is filled only when this save made the organization, so the
            // caller knows there is a new one to show.
            return DriverSaved{.Driver = driver, .CreatedOrganizationId = created};
        });
    }

    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string id) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            const Field field(session, Today());
            auto driver = Find(field.drivers, id);
            if (!driver) return Result("This driver no longer exists.");
            // The refusal is judged on the full row, which sets the driver's record beside the
            // rest of the Field, within the same Write that removes it.
            if (auto refusal = DriverRules::DeleteRefusal(field.DriverRowOf(*driver))) return Result(refusal);
            Remove<Z::ZiverurDriver>(session, id);
            return std::nullopt;
        });
    }
};

class DriverQueriesPort final : public DriverQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<DriverRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<DriverRow>;
        return Kept<Result>("drivers", [&]() -> Result {
            return m_store.Read([&](Session& session) -> Result {
                const Field field(session, Today());
                std::vector<DriverRow> rows;
                for (const auto& [id, driver] : field.drivers)
                    rows.push_back(field.DriverRowOf(driver));
                return vt::ReadOnlyList<DriverRow>(std::move(rows));
            });
        });
    }

    // Lists the organizations a driver may be made of. Pass the id of the driver being edited, or
    // nothing for a new one.
    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>>
    OrganizationChoicesAsync(std::optional<std::string> editing) override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        return m_store.Read([&](Session& session) -> Result {
            const auto drivers = ById<ZiverurDriver>(session);
            std::vector<OrganizationSummary> choices;
            // Organisations that are not customers and drive for nobody else yet, and the one being edited.
            for (auto& organization : All<OrganizationSummary>(session))
                if ((editing && organization.Id == *editing) ||
                    (IsDriverOrganization(organization) && !drivers.contains(organization.Id) &&
                     !session.Get(StoreKind<Z::LineChoice>, organization.Id)))
                    choices.push_back(std::move(organization));
            return vt::ReadOnlyList<OrganizationSummary>(std::move(choices));
        });
    }

    RelayAnswer<OrganizationSummary> OrganizationAsync(std::string id) override {
        using Result = OrganizationSummary;
        return m_store.Read([&](Session& session) -> Result {
            auto organization = One<OrganizationSummary>(session, id);
            // An unknown id gives a default-made summary instead of an error, so callers have to
            // be ready for one with empty fields. ContactAsync answers the same way.
            return organization ? Result(*organization) : Result();
        });
    }

    RelayAnswer<vt::ReadOnlyList<ContactChoice>> ContactChoicesAsync(std::string id) override {
        using Result = vt::ReadOnlyList<ContactChoice>;
        return m_store.Read([&](Session& session) -> Result {
            std::vector<ContactChoice> choices;
            for (const auto& contact : ContactsOf(session, id))
                choices.push_back(
                    ContactChoice{.Id = contact.Id, .Name = contact.Name, .Title = contact.Title});
            return vt::ReadOnlyList<ContactChoice>(std::move(choices));
        });
    }

    RelayAnswer<ContactSummary> ContactAsync(std::string id) override {
        using Result = ContactSummary;
        return m_store.Read([&](Session& session) -> Result {
            auto contact = ContactById(session, id);
            return contact ? Result(*contact) : Result();
        });
    }

    RelayAnswer<vt::ReadOnlyList<Place>> PlaceChoicesAsync() override {
        using Result = vt::ReadOnlyList<Place>;
        return m_store.Read([](Session& session) -> Result {
            return vt::ReadOnlyList<Place>(All<Place>(session));
        });
    }
};

} // namespace

// Each port gets its own object on the same relay; what they share is the store behind it, not
// fields of their own.
void ServeDriverPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeDriverCommands(dispatch, std::make_shared<DriverCommandsPort>(relay));
    ServeDriverQueries(dispatch, std::make_shared<DriverQueriesPort>(relay));
}

} // namespace Vantrel::Install::Relay
