#pragma once

// The shipping-line editor's draft and save command, the install's answer to a save, and the row of
// the shipping-lines list.

#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ShippingLine.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// The line as the editor sends it: either an existing organisation to decorate or the name of one the
// install is to create.
struct ShippingLineDraft {
    // Null when the line is for a new organisation.
    std::optional<std::string> OrganizationId;
    // Null when an existing organisation is chosen.
    std::optional<std::string> NewOrganizationName;
    // As typed.
    std::string Scac;
    // Empty when none is chosen.
    std::string DeskContactId;
    bool IsNew = true;
    // The editor always sends the schedule read from its per-diem tab.
    std::optional<PerDiemSchedule> PerDiem;
};
VT_RECORD(ShippingLineDraft, "Vantrel.Ziverur.Application.ShippingLineDraft",
          (OrganizationId, NewOrganizationName, Scac, DeskContactId, IsNew, PerDiem), ())

// The argument of the save command.
struct ShippingLineSave {
    ShippingLineDraft Draft;
    // The Id of every terminal linked to a stored line being updated; null for a new line.
    vt::ReadOnlyList<std::string> TerminalIds;
};
VT_RECORD(ShippingLineSave, "Vantrel.Ziverur.Application.ShippingLineSave", (Draft, TerminalIds), ())

// The install's answer to a save. An organisation may have been created even when the line was refused:
// the editor then selects it, so that saving again does not create a second one.
struct ShippingLineSaved {
    // Null when nothing was stored.
    std::optional<ShippingLine> Line;
    std::optional<std::string> Refusal;
    // Id of the organisation the install created from NewOrganizationName.
    std::optional<std::string> CreatedOrganizationId;

    // True exactly when a line came back.
    bool Stored() const;
};
VT_RECORD(ShippingLineSaved, "Vantrel.Ziverur.Application.ShippingLineSaved",
          (Line, Refusal, CreatedOrganizationId), (Stored))

// One row of the shipping-lines list; the install fills every member.
struct ShippingLineRow {
    ShippingLine Line;
    // Null when the organisation is no longer in the accounting books.
    std::optional<OrganizationSummary> Organization;
    std::optional<ContactSummary> DeskContact;
    // True when the line's desk contact is no longer in the accounting books.
    bool DeskContactStale = false;
    // Names of the linked terminals; empty when none is linked.
    vt::ReadOnlyList<std::string> Terminals;
};
VT_RECORD(ShippingLineRow, "Vantrel.Ziverur.Application.ShippingLineRow",
          (Line, Organization, DeskContact, DeskContactStale, Terminals), ())

} // namespace Vantrel::Ziverur::Application
