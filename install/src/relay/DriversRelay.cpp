// Drivers: the list with each driver's trips and driving minutes left today, the editor's pick lists,
// and saving or deleting a driver.

#include "relay/Field.h"
#include "relay/Ports.h"

#include "Ziverur/Application/DriverRules.h"


#include <algorithm>
#include <charconv>

namespace Carrowen::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Text made of nothing but spaces, tabs and line ends comes back empty, so callers can find a
// missing value with empty() after trimming. Blanks inside the text stay as typed.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Needed before the substr below, which throws when it is asked to start at npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the + 1: for "  12 " first is 2 and last is 3, so two
    // characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

// The daily limit as typed: empty for none, else a whole number of 1 or more; false for anything else.
bool ReadTripsPerDay(std::string_view typed, std::optional<int32_t>& limit) {
    const auto text = Trimmed(typed);
    // Cleared before anything can fail, so a false return leaves no limit behind from an earlier
    // value.
    limit.reset();
    if (text.empty()) return true;
    int32_t value = 0;
    // from_chars skips no leading blanks and takes no plus sign, so the text has to be trimmed
    // first and "+5" is refused. A number too large for int32_t, such as 3000000000, comes back as
    // an error rather than wrapped.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check catches text after the number: "12a" parses as 12 but stops before the "a".
    // "0" and "-3" parse in full and fall to the value < 1 test.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return false;
    limit = value;
    return true;
}

// Tests for the absence of the Customer role, not for the presence of another one, so an
// organisation with no roles at all also passes.
bool IsDriverOrganization(const OrganizationSummary& organization) {
    return std::ranges::find(organization.Roles, OrganizationRole::Customer) == organization.Roles.end();
}

} // namespace

void AddDriverPorts(ZiverurRelay& relay) {
    auto& store = relay.Store();
    const auto& clock = relay.TheClock();
    // Asked for the date on each call, so a handler works with the day of the request and not the
    // day the ports were added. The handlers take this small function by copy, since the local
    // itself ends with AddDriverPorts.
    auto today = [&relay] { return relay.Today(); };

    relay.Add("IDriverQueries", "ListAsync", "14730a4321f247f3", relay.Cached("drivers", [&store, today](const vt::json::Value&) {
        return store.Read([&](Session& session) {
            // One Field serves the whole list, so the rows are worked out from the same session
            // and the same day.
            const Field field(session, today());
            std::vector<DriverRow> rows;
            for (const auto& [id, driver] : field.drivers)
                rows.push_back(field.DriverRowOf(driver));
            return Out(vt::ReadOnlyList<DriverRow>(std::move(rows)));
        });
    }));
    relay.Add("IDriverQueries", "OrganizationChoicesAsync", "e081576c1719caf2", [&store](const vt::json::Value& args) {
        // Without an id here the list holds just the free organisations. With one, that
        // organisation is let through whatever its roles are and whether or not it has a driver
        // already, so the editor can still show the current choice.
        const auto editing = Arg<std::optional<std::string>>(args, "editing");
        return store.Read([&](Session& session) {
            // A driver is kept under the id of its organisation, so looking up an organisation's
            // id in this map tells whether it has a driver. The "line" record tested below is
            // looked up by the same id.
            const auto drivers = ById<ZiverurDriver>(session, "driver");
            std::vector<OrganizationSummary> choices;
            // Organisations that are not customers and drive for nobody else yet, and the one being edited.
            for (auto& organization : All<OrganizationSummary>(session, "organization"))
                if ((editing && organization.Id == *editing) ||
                    (IsDriverOrganization(organization) && !drivers.contains(organization.Id) &&
                     !session.Get("line", organization.Id)))
                    choices.push_back(std::move(organization));
            return Out(vt::ReadOnlyList<OrganizationSummary>(std::move(choices)));
        });
    });
    relay.Add("IDriverQueries", "OrganizationAsync", "d89419f1e49582bd", [&store](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "organizationId");
        return store.Read([&](Session& session) {
            auto organization = One<OrganizationSummary>(session, "organization", id);
            // An unknown id is answered with the JSON text null, not with a refusal, so the caller
            // has to expect no organisation.
            return organization ? Out(*organization) : std::string("null");
        });
    });
    relay.Add("IDriverQueries", "ContactChoicesAsync", "b8e5f3ecce11283a", [&store](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "organizationId");
        return store.Read([&](Session& session) {
            std::vector<ContactChoice> choices;
            // Each contact is cut down to what a pick list shows; ContactAsync below gives the
            // whole contact for one id.
            for (const auto& contact : ContactsOf(session, id))
                choices.push_back(ContactChoice{.Id = contact.Id, .Name = contact.Name, .Title = contact.Title});
            return Out(vt::ReadOnlyList<ContactChoice>(std::move(choices)));
        });
    });
    relay.Add("IDriverQueries", "ContactAsync", "00d8b118c6edaf97", [&store](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "contactId");
        return store.Read([&](Session& session) {
            auto contact = ContactById(session, id);
            return contact ? Out(*contact) : std::string("null");
        });
    });
    relay.Add("IDriverQueries", "PlaceChoicesAsync", "883ea2d5d81d3eeb", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) { return Out(vt::ReadOnlyList<Place>(All<Place>(session, PlaceRecords))); });
    });

    // Refusals go back as a DriverSaved with its Refusal set, not as exceptions. What can be
    // judged from the draft alone is checked before the write begins; what depends on stored
    // records is checked inside it, against the same session that then saves.
    relay.Add("IDriverCommands", "SaveAsync", "71c430c4d0c4076f", [&store, &clock](const vt::json::Value& args) {
        const auto draft = Arg<DriverDraft>(args, "draft");
        // Serves twice: an empty name refuses the draft, and further down it names a new
        // organisation when the draft gives no name for one.
        const auto name = DriverRules::PrefillName(draft.First, draft.Last);
        if (name.empty()) return Out(DriverSaved{.Refusal = "A driver needs a first or a last name."});
        std::optional<int32_t> perDay;
        if (!ReadTripsPerDay(draft.TripsPerDay, perDay)) return Out(DriverSaved{.Refusal = "Trips per day must be a whole number of 1 or more, or empty for no limit."});
        return store.Write([&](Session& session) {
            std::optional<std::string> created;
            // An empty id means that no organisation was picked, and for a new driver one is then
            // created below.
            std::string id = draft.OrganizationId.value_or("");
            std::optional<ZiverurDriver> stored;
            if (!id.empty()) stored = One<ZiverurDriver>(session, "driver", id);
            // The driver's key is the organisation's id, so without this check a new driver for an
            // organisation that has one would replace the stored driver.
            if (draft.IsNew && stored)
                return Out(DriverSaved{.Refusal = "This organisation already has a driver; open that driver to change it."});
            if (!draft.IsNew && !stored) return Out(DriverSaved{.Refusal = "This driver no longer exists."});
            if (id.empty()) {
                if (!draft.IsNew) return Out(DriverSaved{.Refusal = "This driver no longer exists."});
                auto organizationName = Trimmed(draft.NewOrganizationName.value_or(""));
                // A name of blanks counts as missing too, because it was trimmed first.
                if (organizationName.empty()) organizationName = name;
                // The number becomes part of the id, so 7 gives "org-drv-7". From here on id is
                // set, and the organisation and the driver are both kept under it.
                id = "org-drv-" + std::to_string(session.Next("driverOrganization"));
                // The new organisation has Vendor as its one role, so IsDriverOrganization holds
                // for it.
                Keep(session, "organization", id,
                     OrganizationSummary{.Id = id, .Name = organizationName,
                                         .Roles = vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Vendor})});
                // Stays unset when an existing organisation is used, which lets the caller tell
                // the two cases apart.
                created = id;
            } else if (!session.Get("organization", id)) {
                return Out(DriverSaved{.Refusal = "There is no organisation " + id + " to make the driver of."});
            }
            // The record is built afresh from the draft and replaces the stored one whole. A field
            // that the draft does not carry must therefore be copied over from stored, as
            // OffDutyOn is; otherwise saving an edit would clear it. A new field on the driver
            // needs one of the two sources here.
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
                                 .ChangedAt = Stamp(clock, stored ? stored->ChangedAt : std::nullopt),
                                 .TradingName = Trimmed(draft.TradingName),
                                 .OffDutyOn = stored ? stored->OffDutyOn : std::nullopt};
            Keep(session, "driver", id, driver);
            // The caller gets the driver as kept, with trimmed texts and the normalised domicile,
            // which may differ from what was typed.
            return Out(DriverSaved{.Driver = driver, .CreatedOrganizationId = created});
        });
    });
    relay.Add("IDriverCommands", "DeleteAsync", "87355376418176c3", [&store, today](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "organizationId");
        return store.Write([&](Session& session) {
            // Built inside the write, so the refusal below is judged on the records of the session
            // that does the deleting.
            const Field field(session, today());
            auto driver = Find(field.drivers, id);
            if (!driver) return Sentence("This driver no longer exists.");
            // The rule looks at the same kind of row as ListAsync shows, so both rest on one
            // reckoning of the driver's day.
            if (auto refusal = DriverRules::DeleteRefusal(field.DriverRowOf(*driver))) return Sentence(refusal);
            // Removes the driver record alone; its organisation stays and can be offered as a
            // choice again.
            session.Remove("driver", id);
            // No sentence means that the driver was deleted; a refusal arrives in the same place
            // as text.
            return Sentence(std::nullopt);
        });
    });
}

} // namespace Carrowen::Install::Relay
