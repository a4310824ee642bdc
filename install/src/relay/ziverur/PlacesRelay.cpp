/*
 * Serves places, terminals and shipping lines, both the user's own lists and the reference
 * catalogue they can be filled from. Query ports join stored records inside a read session, and
 * command ports trim and normalise input, check it against the store and then write. Places are
 * keyed by normalised UN/LOCODE, terminals by generated id and lines by their organisation's id,
 * with LineTerminal records linking the last two. The deletes here keep those references whole:
 * they refuse while lanes, containers or bookings still point at the record, and take its links
 * away with it. Saves answer with a refusal sentence, whereas deletes, which return nothing, throw
 * Refused.
 */
#include "Install/ReferenceCatalogue.h"
#include "Install/Serving/Ziverur/Application/PlaceCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/PlaceQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/ShippingLineCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/ShippingLineQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/TerminalCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/TerminalQueriesHandler.h"
#include "relay/FreshIds.h"
#include "relay/ziverur/Ports.h"
#include "relay/RelayKit.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/IsoCountry.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/ShippingLineEditing.h"
#include "Ziverur/Application/Terminal.h"

#include "vt/text.h"

#include <algorithm>
#include <set>

namespace Vantrel::Install::Relay {

namespace {

using namespace Vantrel::Ziverur::Application;

// Answers HomeCountryAsync only. PlaceOf compares with its own literal, so changing this value
// leaves the time zones given to new places as they are.
constexpr const char* HomeCountry = "US";

// Tests one function flag of the entry. An entry can have several flags set and so match several
// kinds; a kind without a case here matches everything.
bool OfKind(const LocodeEntry& entry, LocodeKind kind) {
    const auto functions = static_cast<int32_t>(entry.Functions);
    switch (kind) {
    case LocodeKind::Seaports:
        return (functions & static_cast<int32_t>(LocodeFunctions::Port)) != 0;
    case LocodeKind::RailTerminals:
        return (functions & static_cast<int32_t>(LocodeFunctions::Rail)) != 0;
    case LocodeKind::InlandDepots:
        return (functions & static_cast<int32_t>(LocodeFunctions::Multimodal)) != 0;
    default:
        return true;
    }
}

// The order of the tests decides the kind when several flags are set: a location with both port
// and rail is a Seaport, and one with rail and multimodal is a RailTerminal. With none of the
// three it is an InlandCity.
PlaceKind KindOf(const LocodeEntry& entry) {
    if (OfKind(entry, LocodeKind::Seaports)) return PlaceKind::Seaport;
    if (OfKind(entry, LocodeKind::RailTerminals)) return PlaceKind::RailTerminal;
    if (OfKind(entry, LocodeKind::InlandDepots)) return PlaceKind::InlandDepot;
    return PlaceKind::InlandCity;
}

// Turns a catalogue entry into a place of the user's list. The code is copied as it stands, so
// callers have to normalise it first if it will serve as the store key.
Place PlaceOf(const LocodeEntry& entry) {
    return Place{.Locode = entry.Locode,
                 .Name = entry.Name,
                 .Kind = KindOf(entry),
                 .Country = entry.Country,
                 .TimeZone = entry.Country == "US" ? "America/Los_Angeles" : ""};
}

// Archived contacts are included; ContactChoices is what filters them out.
std::vector<ContactRecord> ContactsOf(const Session& session, std::string_view organizationId) {
    std::vector<ContactRecord> contacts;
    for (auto& record : All<ContactRecord>(session))
        if (std::ranges::any_of(record.ActsFor, [&](const ContactAffiliation& at) {
                return at.OrganizationId == organizationId;
            }))
            contacts.push_back(std::move(record));
    return contacts;
}

// Takes the first affiliation with the organisation, so a contact listed there twice shows its
// first role. The result is empty if there is none.
std::string RoleAt(const ContactRecord& record, std::string_view organizationId) {
    for (const auto& at : record.ActsFor)
        if (at.OrganizationId == organizationId) return at.Role;
    return {};
}

// Backs both the gate contact and the shipping desk pickers. The title shown is the contact's role
// at this organisation, which may differ from its role elsewhere.
std::vector<ContactChoice> ContactChoices(const Session& session, std::string_view organizationId) {
    std::vector<ContactChoice> choices;
    for (const auto& record : ContactsOf(session, organizationId))
        if (!record.Contact.IsArchived)
            choices.push_back(ContactChoice{.Id = record.Contact.Id,
                                            .Name = record.Contact.Name,
                                            .Title = RoleAt(record, organizationId)});
    return choices;
}

// Shows the port by name, or by its bare code when the place is not in the user's list: a terminal
// at USLGB without that place reads "USLGB".
LinkedTerminal Linked(const Terminal& terminal, const std::map<std::string, Place, std::less<>>& places) {
    auto port = Find(places, terminal.PortLocode);
    return LinkedTerminal{.TerminalId = terminal.Id,
                          .Name = terminal.Name,
                          .Firms = terminal.Firms,
                          .Port = port ? port->Name : terminal.PortLocode};
}

class PlaceQueriesPort final : public PlaceQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<Place>> ListAsync() override {
        using Result = vt::ReadOnlyList<Place>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<Place>(All<Place>(session)); });
    }

    RelayAnswer<vt::ReadOnlyList<IsoCountry>> CountryChoicesAsync() override {
        using Result = vt::ReadOnlyList<IsoCountry>;
        return m_store.Read([](Session& session) -> Result {
            return vt::ReadOnlyList<IsoCountry>(ReferenceCatalogue::Countries(session));
        });
    }

    // Absent search text is treated as empty and the text is trimmed, so stray blanks don't affect
    // the search. Skip and take are handed on to the catalogue, and Total comes back with the
    // page.
    RelayAnswer<LocodePage> ListReferenceAsync(LocodeQuery query, int32_t skip, int32_t take) override {
        using Result = LocodePage;
        return m_store.Read([&](Session& session) -> Result {
            auto page = ReferenceCatalogue::Places(
                session,
                {.Text = std::string(vt::text::Trim(query.Text.value_or(""))),
                 .Country = query.Country,
                 .Kind = query.Kind,
                 .FirstCountry = query.FirstCountry,
                 .Excluding = std::vector<std::string>(query.Excluding.begin(), query.Excluding.end())},
                skip, take);
            return LocodePage{.Entries = vt::ReadOnlyList<LocodeEntry>(std::move(page.Entries)),
                              .Total = page.Total};
        });
    }

    RelayAnswer<PlaceCataloguePage> CatalogueAsync(std::string text, std::optional<std::string> country,
                                                   LocodeKind kind, int32_t skip, int32_t take,
                                                   std::optional<std::string> firstCountry) override {
        using Result = PlaceCataloguePage;
        return m_store.Read([&](Session& session) -> Result {
            auto page = ReferenceCatalogue::Places(session,
                                                   {.Text = std::string(vt::text::Trim(text)),
                                                    .Country = country,
                                                    .Kind = kind,
                                                    .FirstCountry = firstCountry},
                                                   skip, take);
            // Entries and InList are parallel: the flag at index i belongs to the entry at index
            // i. Reordering or filtering one without the other would mark the wrong rows.
            std::vector<CatalogueRow> rows;
            for (size_t i = 0; i < page.Entries.size(); ++i)
                rows.push_back(CatalogueRow{.Entry = std::move(page.Entries[i]), .InList = page.InList[i]});
            return PlaceCataloguePage{.Rows = vt::ReadOnlyList<CatalogueRow>(std::move(rows)),
                                      .Total = page.Total,
                                      .InYourList = page.InYourList};
        });
    }

    // Answers from the constant without opening a store session.
    RelayAnswer<std::optional<std::string>> HomeCountryAsync() override {
        return std::optional<std::string>(HomeCountry);
    }
};

class PlaceCommandsPort final : public PlaceCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Saves a new or an edited place under its normalised code. The checks that need no stored
    // data run first, so a refused place doesn't open a write session.
    RelayAnswer<PlaceSaved> SaveAsync(Place place) override {
        using Result = PlaceSaved;
        // Normalising must come before the length check and before the write, since the result is
        // also the store key.
        place.Locode = Place::NormaliseLocode(place.Locode);
        if (place.Locode.size() != 5)
            return PlaceSaved{.Refusal = "A place needs its five-character UN/LOCODE, such as USLGB."};
        place.Name = std::string(vt::text::Trim(place.Name));
        if (place.Name.empty()) return PlaceSaved{.Refusal = "A place needs its name."};
        // Fills in a missing country from the first two characters of the code, so USLGB gives US.
        // The length check above guarantees that they exist.
        if (place.Country.empty()) place.Country = place.Locode.substr(0, 2);
        return m_store.Write([&](Session& session) -> Result {
            Keep(session, place.Locode, place);
            return PlaceSaved{.Place = place,
                              .ReferenceEntry = ReferenceCatalogue::Place(session, place.Locode)};
        });
    }

    // Returns just the places added now. Picks with a malformed code or already in the list are
    // skipped without a refusal, so the answer can be shorter than the picks, or empty.
    RelayAnswer<vt::ReadOnlyList<Place>> AddFromCatalogueAsync(vt::ReadOnlyList<LocodeEntry> picks) override {
        using Result = vt::ReadOnlyList<Place>;
        return m_store.Write([&](Session& session) -> Result {
            std::vector<Place> added;
            for (const auto& pick : picks) {
                const auto code = Place::NormaliseLocode(pick.Locode);
                if (code.size() != 5 || session.Get(StoreKind<Z::Place>, code)) continue;
                // The catalogue's own entry is preferred to the one the client sent; the pick is
                // used only when the catalogue has none for the code.
                auto entry = ReferenceCatalogue::Place(session, code).value_or(pick);
                // Makes the stored Locode agree with the key, as a pick used in place of a
                // catalogue entry may be written differently.
                entry.Locode = code;
                auto place = PlaceOf(entry);
                Keep(session, code, place);
                added.push_back(std::move(place));
            }
            return vt::ReadOnlyList<Place>(std::move(added));
        });
    }
};

class TerminalQueriesPort final : public TerminalQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<TerminalRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<TerminalRow>;
        return m_store.Read([](Session& session) -> Result {
            const auto organizations = ById<OrganizationSummary>(session);
            const auto places = ById<Place>(session);
            const auto contacts = ById<ContactRecord>(session);
            const auto terminals = All<Terminal>(session);
            const auto links = All<LineTerminal>(session);
            std::vector<TerminalRow> rows;
            // Each terminal is compared with all the others and with all the links, so the work
            // grows with the square of the number of terminals.
            for (const auto& terminal : terminals) {
                std::vector<std::string> alsoOperates, linesCalling;
                // Terminals without an operator are left out, or they would all be listed as run
                // by the same one. If T1 and T2 share an operator and T3 has none, T1 lists T2, T2
                // lists T1 and T3 lists nothing.
                for (const auto& other : terminals)
                    if (other.Id != terminal.Id && !terminal.OperatorOrganizationId.empty() &&
                        other.OperatorOrganizationId == terminal.OperatorOrganizationId)
                        alsoOperates.push_back(other.Name);
                std::vector<LineCall> calls;
                for (const auto& link : links) {
                    if (link.TerminalId != terminal.Id) continue;
                    auto line = Find(organizations, link.LineOrganizationId);
                    // A line whose organisation is gone is shown by its id, so the call is not
                    // lost from the list.
                    const auto name = line ? line->Name : link.LineOrganizationId;
                    // LinesCalling and Calls are filled together from the same link, and so have
                    // the same length and order.
                    linesCalling.push_back(name);
                    calls.push_back(LineCall{.Line = name,
                                             .Services = link.Services,
                                             .Empties = link.Empties,
                                             .FreeTime = link.FreeTime});
                }
                // Comes out empty both when the terminal has no such contact on record and when
                // the contact was removed; the row then has no GateContact.
                auto gate = Find(contacts, terminal.GateContactId);
                rows.push_back(
                    TerminalRow{.Terminal = terminal,
                                .Operator = Find(organizations, terminal.OperatorOrganizationId),
                                .Port = Find(places, terminal.PortLocode),
                                .AlsoOperates = vt::ReadOnlyList<std::string>(std::move(alsoOperates)),
                                .GateContact = gate ? std::optional(gate->Contact) : std::nullopt,
                                .LinesCalling = vt::ReadOnlyList<std::string>(std::move(linesCalling)),
                                .Calls = vt::ReadOnlyList<LineCall>(std::move(calls))});
            }
            return vt::ReadOnlyList<TerminalRow>(std::move(rows));
        });
    }

    // Offers vendors as operators, except those whose id begins with the driver prefix. The
    // exclusion rests on that id form alone, so ids given to such organisations elsewhere must
    // keep it.
    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>> OperatorChoicesAsync() override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        return m_store.Read([](Session& session) -> Result {
            std::vector<OrganizationSummary> vendors;
            for (auto& organization : All<OrganizationSummary>(session))
                if (organization.IsVendor() && !organization.Id.starts_with("org-driver-"))
                    vendors.push_back(std::move(organization));
            return vt::ReadOnlyList<OrganizationSummary>(std::move(vendors));
        });
    }

    RelayAnswer<vt::ReadOnlyList<ContactChoice>>
    GateContactChoicesAsync(std::string operatorOrganizationId) override {
        using Result = vt::ReadOnlyList<ContactChoice>;
        const auto id = operatorOrganizationId;
        return m_store.Read([&](Session& session) -> Result {
            return vt::ReadOnlyList<ContactChoice>(ContactChoices(session, id));
        });
    }

    // A missing contact and a contact with an empty phone give the same answer, no value, so the
    // caller never receives an empty string.
    RelayAnswer<std::optional<std::string>> GatePhoneAsync(std::string gateContactId) override {
        using Result = std::optional<std::string>;
        const auto id = gateContactId;
        return m_store.Read([&](Session& session) -> Result {
            auto contact = One<ContactRecord>(session, id);
            return contact && !contact->Contact.Phone.empty() ? Result(std::optional(contact->Contact.Phone))
                                                              : Result();
        });
    }

    // Offers the whole list of places, not just seaports.
    RelayAnswer<vt::ReadOnlyList<Place>> PortChoicesAsync() override {
        using Result = vt::ReadOnlyList<Place>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<Place>(All<Place>(session)); });
    }

    RelayAnswer<TerminalCataloguePage> CatalogueAsync(std::string text, CataloguePorts ports, int32_t skip,
                                                      int32_t take) override {
        using Result = TerminalCataloguePage;
        return m_store.Read([&](Session& session) -> Result {
            // The flag is false only for InYourList; any other choice of ports passes true.
            auto page = ReferenceCatalogue::Terminals(session, vt::text::Trim(text),
                                                      ports != CataloguePorts::InYourList, skip, take);
            std::vector<CatalogueTerminalRow> rows;
            for (auto& row : page.Rows)
                rows.push_back(CatalogueTerminalRow{
                    .Entry = std::move(row.Entry), .InList = row.InList, .AddsPort = row.AddsPort});
            return TerminalCataloguePage{.Rows = vt::ReadOnlyList<CatalogueTerminalRow>(std::move(rows)),
                                         .Total = page.Total,
                                         .InYourList = page.InYourList};
        });
    }
};

class TerminalCommandsPort final : public TerminalCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Creates or updates a terminal, told apart by whether the id is empty. Name and port code are
    // cleaned up before the session opens, because the store lookup and the messages use the
    // cleaned values.
    RelayAnswer<TerminalSaved> SaveAsync(Terminal terminal) override {
        using Result = TerminalSaved;
        terminal.Name = std::string(vt::text::Trim(terminal.Name));
        if (terminal.Name.empty()) return TerminalSaved{.Refusal = "A terminal needs its name."};
        terminal.PortLocode = Place::NormaliseLocode(terminal.PortLocode);
        return m_store.Write([&](Session& session) -> Result {
            // A port is optional, but one that is given must already be in the user's places. Here
            // the place is not added for the user, unlike in AddFromCatalogueAsync.
            if (!terminal.PortLocode.empty() && !session.Get(StoreKind<Z::Place>, terminal.PortLocode))
                return TerminalSaved{.Refusal = "Add " + terminal.PortLocode +
                                                " to your places before a terminal can be at it."};
            // A terminal without an id is new; one with an id that is gone was deleted meanwhile and stays
            // so.
            if (terminal.Id.empty())
                terminal.Id = NewId(session, Counters::Terminals);
            else if (!session.Get(StoreKind<Z::Terminal>, terminal.Id))
                return TerminalSaved{.Refusal = "That terminal no longer exists."};
            // Runs after the id is settled, so that a terminal being edited is not compared with
            // itself. Terminals without a FIRMS code can't clash, so many of them may leave it
            // blank.
            for (const auto& other : All<Terminal>(session))
                if (other.Id != terminal.Id && !terminal.Firms.empty() && other.Firms == terminal.Firms)
                    return TerminalSaved{.Refusal =
                                             other.Name + " already has FIRMS code " + terminal.Firms + "."};
            Keep(session, terminal.Id, terminal);
            return TerminalSaved{.Terminal = terminal};
        });
    }

    // Adds the picked catalogue terminals and returns those added now; picks without an id or
    // already listed are skipped.
    RelayAnswer<vt::ReadOnlyList<Terminal>>
    AddFromCatalogueAsync(vt::ReadOnlyList<CatalogueTerminal> picks) override {
        using Result = vt::ReadOnlyList<Terminal>;
        return m_store.Write([&](Session& session) -> Result {
            // Holds the catalogue ids already taken, not terminal ids. Terminals entered by hand
            // have no catalogue id and so don't block a pick.
            std::set<std::string, std::less<>> listed;
            for (const auto& terminal : All<Terminal>(session))
                if (!terminal.CatalogueId.empty()) listed.insert(terminal.CatalogueId);
            std::vector<Terminal> added;
            for (const auto& pick : picks) {
                if (pick.Id.empty() || listed.contains(pick.Id)) continue;
                const auto port = Place::NormaliseLocode(pick.Locode);
                // Brings in the terminal's port as a place when the user's list lacks it and the
                // catalogue knows it. This goes before the terminal is kept, so that the place is
                // there for it to point to.
                if (port.size() == 5 && !session.Get(StoreKind<Z::Place>, port)) {
                    if (auto entry = ReferenceCatalogue::Place(session, port))
                        Keep(session, port, PlaceOf(*entry));
                }
                Terminal terminal{.Id = NewId(session, Counters::Terminals),
                                  .Name = pick.Name,
                                  .PortLocode = port,
                                  .TimeZone = "America/Los_Angeles",
                                  .CatalogueId = pick.Id,
                                  // The catalogue's code is the SMDG one; a FIRMS code is the user's to give.
                                  .Smdg = pick.Code,
                                  .Address = pick.Address,
                                  .Latitude = pick.Latitude,
                                  .Longitude = pick.Longitude};
                Keep(session, terminal.Id, terminal);
                // Guards against the same pick appearing twice in one request, since the set was
                // filled before the loop.
                listed.insert(pick.Id);
                added.push_back(std::move(terminal));
            }
            return vt::ReadOnlyList<Terminal>(std::move(added));
        });
    }

    // Checks come before removals, so a refusal leaves the terminal and its links untouched. The
    // terminal is read first because the refusals quote its name.
    void DeleteAsync(std::string id) override {
        using Result = void;
        return m_store.Write([&](Session& session) -> Result {
            auto terminal = One<Terminal>(session, id);
            if (!terminal) throw Refused("That terminal no longer exists.");
            // A destination counts only when its kind is Facility, because for other kinds
            // DestinationRef need not be a terminal id and a match would mean nothing. The first
            // lane found is enough to refuse.
            for (const auto& lane : All<Lane>(session))
                if (lane.OriginTerminalId == id ||
                    (lane.DestinationKind == LaneDestinationKind::Facility && lane.DestinationRef == id))
                    throw Refused("Lane " + lane.Code + " runs from or to " + terminal->Name +
                                  "; change or delete the lane before deleting the terminal.");
            const auto boxes =
                std::ranges::count_if(All<Container>(session),
                                      [&](const Container& box) { return box.TerminalId == id; });
            if (boxes > 0)
                throw Refused(std::to_string(boxes) + " containers are at " + terminal->Name +
                              "; it stays while they are on the books.");
            // The links to shipping lines are taken away with the terminal, or they would point at
            // a terminal that no longer exists.
            for (const auto& link : All<LineTerminal>(session))
                if (link.TerminalId == id) Remove<Z::LineTerminal>(session, link.Id());
            Remove<Z::Terminal>(session, id);
            return Result();
        });
    }
};

class ShippingLineQueriesPort final : public ShippingLineQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    // The shipping lines list is also the client's check, on the module's first load, that it speaks this
    // install's contracts.
    RelayAnswer<vt::ReadOnlyList<ShippingLineRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<ShippingLineRow>;
        return m_store.Read([](Session& session) -> Result {
            const auto organizations = ById<OrganizationSummary>(session);
            const auto contacts = ById<ContactRecord>(session);
            const auto terminals = ById<Terminal>(session);
            const auto links = All<LineTerminal>(session);
            const auto lines = ById<ShippingLine>(session);
            std::vector<ShippingLineRow> rows;
            // The list is driven by LineChoice, which decides whether an organisation is a
            // shipping line at all. ShippingLine only adds details, so a choice without one gets a
            // row with its id and SCAC.
            for (const auto& choice : All<LineChoice>(session)) {
                auto line =
                    Find(lines, choice.OrganizationId)
                        .value_or(ShippingLine{.OrganizationId = choice.OrganizationId, .Scac = choice.Scac});
                auto desk = Find(contacts, line.DeskContactId);
                // The desk is stale when one is set but the contact is gone, archived or no longer
                // acts for this organisation. With no desk set it is not stale. A stale contact
                // that still exists is returned too, so the client can show who it was.
                const bool stale = !line.DeskContactId.empty() &&
                                   (!desk || desk->Contact.IsArchived ||
                                    std::ranges::none_of(desk->ActsFor, [&](const ContactAffiliation& at) {
                                        return at.OrganizationId == line.OrganizationId;
                                    }));
                std::vector<std::string> names;
                // Links whose terminal can't be found add no name, so this list may be shorter
                // than the number of links.
                for (const auto& link : links)
                    if (link.LineOrganizationId == line.OrganizationId)
                        if (auto terminal = Find(terminals, link.TerminalId)) names.push_back(terminal->Name);
                rows.push_back(
                    ShippingLineRow{.Line = line,
                                    .Organization = Find(organizations, line.OrganizationId),
                                    .DeskContact = desk ? std::optional(desk->Contact) : std::nullopt,
                                    .DeskContactStale = stale,
                                    .Terminals = vt::ReadOnlyList<std::string>(std::move(names))});
            }
            return vt::ReadOnlyList<ShippingLineRow>(std::move(rows));
        });
    }

    // Gives the terminals linked to one line; an unknown line id simply yields an empty list.
    RelayAnswer<vt::ReadOnlyList<LinkedTerminal>>
    LinkedTerminalsAsync(std::string lineOrganizationId) override {
        using Result = vt::ReadOnlyList<LinkedTerminal>;
        const auto id = lineOrganizationId;
        return m_store.Read([&](Session& session) -> Result {
            const auto places = ById<Place>(session);
            const auto terminals = ById<Terminal>(session);
            std::vector<LinkedTerminal> linked;
            for (const auto& link : All<LineTerminal>(session))
                if (link.LineOrganizationId == id)
                    if (auto terminal = Find(terminals, link.TerminalId))
                        linked.push_back(Linked(*terminal, places));
            return vt::ReadOnlyList<LinkedTerminal>(std::move(linked));
        });
    }

    RelayAnswer<vt::ReadOnlyList<LinkedTerminal>> TerminalChoicesAsync() override {
        using Result = vt::ReadOnlyList<LinkedTerminal>;
        return m_store.Read([](Session& session) -> Result {
            const auto places = ById<Place>(session);
            std::vector<LinkedTerminal> choices;
            for (const auto& terminal : All<Terminal>(session))
                choices.push_back(Linked(terminal, places));
            return vt::ReadOnlyList<LinkedTerminal>(std::move(choices));
        });
    }

    // Offers vendors that are not shipping lines yet. The organisation being edited is let through
    // as well, or it would be absent from its own form; with no value in editing, nothing gets
    // that exception.
    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>>
    OrganizationChoicesAsync(std::optional<std::string> editing) override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        return m_store.Read([&](Session& session) -> Result {
            std::set<std::string, std::less<>> lines;
            for (const auto& line : All<LineChoice>(session))
                lines.insert(line.OrganizationId);
            std::vector<OrganizationSummary> choices;
            for (auto& organization : All<OrganizationSummary>(session))
                if (organization.IsVendor() &&
                    (!lines.contains(organization.Id) || organization.Id == editing))
                    choices.push_back(std::move(organization));
            return vt::ReadOnlyList<OrganizationSummary>(std::move(choices));
        });
    }

    RelayAnswer<vt::ReadOnlyList<ContactChoice>> DeskChoicesAsync(std::string organizationId) override {
        using Result = vt::ReadOnlyList<ContactChoice>;
        const auto id = organizationId;
        return m_store.Read([&](Session& session) -> Result {
            return vt::ReadOnlyList<ContactChoice>(ContactChoices(session, id));
        });
    }

    // An unknown contact gives an empty reach, not a refusal.
    RelayAnswer<ContactReach> DeskReachAsync(std::string contactId) override {
        using Result = ContactReach;
        const auto id = contactId;
        return m_store.Read([&](Session& session) -> Result {
            auto contact = One<ContactRecord>(session, id);
            return Result(contact
                              ? ContactReach{.Phone = contact->Contact.Phone, .Email = contact->Contact.Email}
                              : ContactReach{});
        });
    }
};

class ShippingLineCommandsPort final : public ShippingLineCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Saves a line with its links, and can create its organisation on the way. The SCAC and per
    // diem checks need no stored data and so run before the session opens.
    RelayAnswer<ShippingLineSaved> SaveAsync(ShippingLineSave save) override {
        using Result = ShippingLineSaved;
        const auto& draft = save.Draft;
        // Stored and compared in trimmed upper case, so " abcd " and "ABCD" count as the same code
        // in the uniqueness check below.
        const auto scac = vt::text::ToUpperInvariant(vt::text::Trim(draft.Scac));
        if (scac.size() < 2 || scac.size() > 4)
            return Result(
                ShippingLineSaved{.Refusal = "A shipping line needs its SCAC, two to four letters."});
        if (auto refusal = PerDiemSchedule::Refusal(draft.PerDiem))
            return ShippingLineSaved{.Refusal = refusal};
        return m_store.Write([&](Session& session) -> Result {
            std::optional<std::string> created;
            // An empty id means that the user is naming a new organisation. It is given the Vendor
            // role, without which OrganizationChoicesAsync would not list it.
            std::string id = draft.OrganizationId.value_or("");
            if (id.empty()) {
                const auto name = std::string(vt::text::Trim(draft.NewOrganizationName.value_or("")));
                if (name.empty())
                    return Result(
                        ShippingLineSaved{.Refusal = "Pick the line's organisation or name a new one."});
                id = NewId(session, Counters::LineOrganisations);
                Keep(session, id,
                     OrganizationSummary{.Id = id,
                                         .Name = name,
                                         .Roles =
                                             vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Vendor})});
                // Reported back only for an organisation made here, so the client can tell it from
                // one that was picked.
                created = id;
            }
            // Both paths meet here: a picked organisation may have been deleted since the form was
            // opened, and the name is needed for the messages and for the LineChoice.
            auto organization = One<OrganizationSummary>(session, id);
            if (!organization) return ShippingLineSaved{.Refusal = "That organisation no longer exists."};
            // The presence of a LineChoice is compared with what the client believes. A new draft
            // for an existing line is refused, and so is an edit of a line that was deleted
            // meanwhile, so an edit can't bring it back.
            const bool exists = session.Get(StoreKind<Z::LineChoice>, id).has_value();
            if (draft.IsNew && exists)
                return Result(
                    ShippingLineSaved{.Refusal = organization->Name + " is already a shipping line."});
            if (!draft.IsNew && !exists)
                return Result(
                    ShippingLineSaved{.Refusal = organization->Name + " is no longer a shipping line."});
            // A SCAC belongs to one line. The line's own record is left out, so saving it again
            // with the same code passes.
            for (const auto& other : All<LineChoice>(session))
                if (other.OrganizationId != id && other.Scac == scac)
                    return Result(
                        ShippingLineSaved{.Refusal = other.Name + " already uses SCAC " + scac + "."});
            for (const auto& terminalId : save.TerminalIds)
                if (!session.Get(StoreKind<Z::Terminal>, terminalId))
                    return ShippingLineSaved{.Refusal = "A picked terminal no longer exists."};
            ShippingLine line{.OrganizationId = id,
                              .Scac = scac,
                              .DeskContactId = draft.DeskContactId,
                              .PerDiem = draft.PerDiem};
            // Two records are kept under the same id, in step: the details and the LineChoice that
            // marks the organisation as a line. The choice holds its own copy of the SCAC, which
            // the check above reads, so both must be written together.
            Keep(session, id, line);
            Keep(session, id,
                 LineChoice{.OrganizationId = id, .Name = organization->Name, .Scac = scac});
            // The links are replaced as a set, but the old ones are held here so that their
            // services, empties and free time survive. With T1 and T2 linked and T2 and T3 picked,
            // T1 goes, T2 returns with its details and T3 starts blank.
            std::map<std::string, LineTerminal, std::less<>> kept;
            for (auto& link : All<LineTerminal>(session))
                if (link.LineOrganizationId == id) {
                    // The link's id is read before the link is moved into the map; the other way
                    // round it would be computed from emptied strings.
                    Remove<Z::LineTerminal>(session, link.Id());
                    kept.emplace(link.TerminalId, std::move(link));
                }
            for (const auto& terminalId : save.TerminalIds) {
                auto link = Find(kept, terminalId)
                                .value_or(LineTerminal{.LineOrganizationId = id, .TerminalId = terminalId});
                Keep(session, link.Id(), link);
            }
            return ShippingLineSaved{.Line = line, .CreatedOrganizationId = created};
        });
    }

    // Ends the organisation's standing as a shipping line. The organisation itself is kept, since
    // other records may refer to it.
    void DeleteAsync(std::string organizationId) override {
        using Result = void;
        const auto id = organizationId;
        return m_store.Write([&](Session& session) -> Result {
            auto line = One<LineChoice>(session, id);
            if (!line) throw Refused("That shipping line no longer exists.");
            // Bookings refer to the line by organisation id, so one is enough to refuse; the count
            // is there for the message.
            const auto bookings =
                std::ranges::count_if(All<Booking>(session), [&](const Booking& booking) {
                    return booking.SteamshipLineOrganizationId == id;
                });
            if (bookings > 0)
                throw Refused(line->Name + " carries " + std::to_string(bookings) +
                              " bookings; it stays a shipping line while they are on the books.");
            for (const auto& link : All<LineTerminal>(session))
                if (link.LineOrganizationId == id) Remove<Z::LineTerminal>(session, link.Id());
            // Details and choice go together. If only the details went, ListAsync would still show
            // the line from its choice; if only the choice went, the organisation view would still
            // class it as a shipping line.
            Remove<Z::ShippingLine>(session, id);
            Remove<Z::LineChoice>(session, id);
            return Result();
        });
    }
};

} // namespace

// The ports share one relay, so a place or terminal saved through one is found by the checks of
// the others. A port that is not registered here is not served by this function.
void ServePlacePorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServePlaceQueries(dispatch, std::make_shared<PlaceQueriesPort>(relay));
    ServePlaceCommands(dispatch, std::make_shared<PlaceCommandsPort>(relay));
    ServeTerminalQueries(dispatch, std::make_shared<TerminalQueriesPort>(relay));
    ServeTerminalCommands(dispatch, std::make_shared<TerminalCommandsPort>(relay));
    ServeShippingLineQueries(dispatch, std::make_shared<ShippingLineQueriesPort>(relay));
    ServeShippingLineCommands(dispatch, std::make_shared<ShippingLineCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay
