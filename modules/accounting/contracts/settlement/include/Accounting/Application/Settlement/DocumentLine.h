#pragma once

// Settlement's building blocks: a line of an invoice or a bill, an amount set against a document or
// one of its lines, and the pair of a line with an amount that open-line lists and spreads hand out.

#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/json_bind.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Accounting::Application::Settlement {

// Which kind of settlement made an allocation.
VT_DEFINE_ENUM(SettlementKind, int32_t, "Vantrel.Accounting.Application.Settlement.SettlementKind",
               (Receipt, Payment, Offset))

// One line of an invoice or a bill.
struct DocumentLine {
    // The line's id within its document; allocations name it in LineId.
    std::string Id;
    std::string Description;
    vt::Decimal Quantity;
    vt::Decimal UnitPrice;
    // Set after construction: the charge code and the ledger account the line posts to.
    std::optional<std::string> ChargeCodeId;
    std::optional<std::string> AccountCode;
    // The charge code's own code ("DRAY-BASE") as the install resolved it when it answered; none from
    // an install that does not say, and never kept with the line.
    std::optional<std::string> ChargeCode;

    // Quantity × UnitPrice, kept to all its decimals (3 × 12.345 is 37.035, not 37.04).
    vt::Decimal Amount() const { return Quantity * UnitPrice; }
};
VT_RECORD(DocumentLine, "Vantrel.Accounting.Application.Settlement.DocumentLine",
          (Id, Description, Quantity, UnitPrice, ChargeCodeId, AccountCode, ChargeCode), (Amount))
VT_RECORD_ORDER(DocumentLine,
                (Id, Description, Quantity, UnitPrice, Amount, ChargeCodeId, AccountCode, ChargeCode))

// An amount of one settlement set against one document, or against one line of it.
struct Allocation {
    std::string Id;
    // The receipt, payment or offset that made it.
    std::string SettlementId;
    SettlementKind Kind = SettlementKind::Receipt;
    // The invoice or bill it settles.
    std::string DocumentId;
    // The line it settles; none when it settles the document as a whole (an empty id is a line id).
    std::optional<std::string> LineId;
    vt::Decimal Amount;
    vt::DateOnly At;

    bool IsDocumentLevel() const { return !LineId.has_value(); }
};
VT_RECORD(Allocation, "Vantrel.Accounting.Application.Settlement.Allocation",
          (Id, SettlementId, Kind, DocumentId, LineId, Amount, At), (IsDocumentLevel))

// A line with an amount beside it: its open amount in a document's open lines, the amount given to it
// by a spread. It carries no members on the wire: it is written as {} and read as an empty pair.
struct LineAmount {
    static constexpr std::string_view FullName =
        "System.ValueTuple`2[[Vantrel.Accounting.Application.Settlement.DocumentLine],[System.Decimal]]";

    DocumentLine Line;
    vt::Decimal Amount;

    friend bool operator==(const LineAmount&, const LineAmount&) = default;
    size_t GetHashCode() const;
};

} // namespace Vantrel::Accounting::Application::Settlement

template <>
struct vt::json::Converter<Vantrel::Accounting::Application::Settlement::LineAmount>
    : vt::json::EmptyObjectConverter<Vantrel::Accounting::Application::Settlement::LineAmount> {};
