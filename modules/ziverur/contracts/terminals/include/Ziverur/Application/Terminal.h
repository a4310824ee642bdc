#pragma once

// The user's terminal list: the terminal with its kind, the install's answer to a terminal save, and
// the row of the terminals list with what the install joins to a terminal (its operator, port, gate
// contact and the shipping lines that call there).

#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Place.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// Cfs: a container freight station.
VT_DEFINE_ENUM(TerminalKind, int32_t, "Vantrel.Ziverur.Application.TerminalKind",
               (Marine, RailRamp, Depot, Cfs))

// A value that is not recorded is empty text. Terminals added from the catalogue arrive with the
// catalogue's name, SMDG code, port, address and coordinates; the user completes the rest.
struct Terminal {
    std::string Id;
    std::string Name;
    // Id of the accounting organisation that runs the terminal; empty until one is picked.
    std::string OperatorOrganizationId;
    // The FIRMS code.
    std::string Firms;
    TerminalKind Kind = TerminalKind::Marine;
    // UN/LOCODE of a place of the user's list; empty when no port is set.
    std::string PortLocode;
    // Gate hours, appointment system and chassis pool are free text as the user types them.
    std::string Gate;
    std::string AppointmentSystem;
    std::string ChassisPool;
    // Null when not recorded.
    std::optional<bool> DualTransactions;
    // Id of the contact at the gate; empty when none.
    std::string GateContactId;
    std::string TimeZone;
    // CatalogueTerminal.Id of the entry it was added from; empty for a terminal entered by hand.
    std::string CatalogueId;
    // The SMDG terminal code.
    std::string Smdg;
    std::string Address;
    // Degrees north and east.
    std::optional<double> Latitude;
    std::optional<double> Longitude;

    bool FromCatalogue() const;
};
VT_RECORD(Terminal, "Vantrel.Ziverur.Application.Terminal",
          (Id, Name, OperatorOrganizationId, Firms, Kind, PortLocode, Gate, AppointmentSystem, ChassisPool,
           DualTransactions, GateContactId, TimeZone, CatalogueId, Smdg, Address, Latitude, Longitude),
          (FromCatalogue))

// The install's answer to a terminal save.
struct TerminalSaved {
    // Null when nothing was stored.
    std::optional<Application::Terminal> Terminal;
    // The install's sentence saying why the terminal was not stored.
    std::optional<std::string> Refusal;

    // True exactly when a terminal came back.
    bool Stored() const;
};
VT_RECORD(TerminalSaved, "Vantrel.Ziverur.Application.TerminalSaved", (Terminal, Refusal), (Stored))

// One shipping line calling at a terminal with its terms there, as display texts.
struct LineCall {
    std::string Line;
    std::string Services;
    std::string Empties;
    std::string FreeTime;
};
VT_RECORD(LineCall, "Vantrel.Ziverur.Application.LineCall", (Line, Services, Empties, FreeTime), ())

// One row of the terminals list as the install fills it.
struct TerminalRow {
    Application::Terminal Terminal;
    // Null when none is picked or when accounting does not know the one named.
    std::optional<OrganizationSummary> Operator;
    // Null when PortLocode names no place of the user's list.
    std::optional<Place> Port;
    // The other terminals the same operator runs, as display texts.
    vt::ReadOnlyList<std::string> AlsoOperates;
    std::optional<ContactSummary> GateContact;
    // Names of the shipping lines calling at the terminal; may be null.
    vt::ReadOnlyList<std::string> LinesCalling;
    // Those lines with their terms; may be null.
    vt::ReadOnlyList<LineCall> Calls;

    // Calls, or an empty list in place of a null one.
    vt::ReadOnlyList<LineCall> LineCalls() const;
    // LinesCalling, or an empty list in place of a null one.
    vt::ReadOnlyList<std::string> Lines() const;
};
VT_RECORD(TerminalRow, "Vantrel.Ziverur.Application.TerminalRow",
          (Terminal, Operator, Port, AlsoOperates, GateContact, LinesCalling, Calls), (LineCalls, Lines))

} // namespace Vantrel::Ziverur::Application
