#pragma once

// Records of the tests' own ports table, shaped like the module's records (text, dates, times,
// instants, decimals, doubles, enums, optional values, lists, maps and computed members) so that the
// wire rules and the generated clients are tested on every kind of member.

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application::Testing {

enum class SampleKind : int32_t { ImportPickup = 0, EmptyReturn = 1, ExportDrop = 2 };
VT_ENUM(SampleKind, "Vantrel.Ziverur.Application.Testing.SampleKind", (ImportPickup, EmptyReturn, ExportDrop))

enum class SampleStatus : int32_t { Requested = 0, Confirmed = 1, Missed = 2 };
VT_ENUM(SampleStatus, "Vantrel.Ziverur.Application.Testing.SampleStatus", (Requested, Confirmed, Missed))

enum class SampleBlock : int32_t { A = 0, B = 1, C = 2, D = 3 };
VT_ENUM(SampleBlock, "Vantrel.Ziverur.Application.Testing.SampleBlock", (A, B, C, D))

struct SampleAppointment {
    std::string Ref;
    std::string TerminalId;
    vt::DateOnly Date;
    vt::TimeOnly Window;
    std::string ContainerNum;
    SampleKind Kind = SampleKind::ImportPickup;
    SampleStatus Status = SampleStatus::Requested;
    std::optional<vt::DateTimeOffset> ChangedAt;

    vt::TimeOnly End() const { return Window.Add(vt::TimeSpan::FromMinutes(30)); }
    std::string Note() const { return Status == SampleStatus::Missed ? "missed" : ""; }
};
VT_RECORD(SampleAppointment, "Vantrel.Ziverur.Application.Testing.SampleAppointment",
          (Ref, TerminalId, Date, Window, ContainerNum, Kind, Status, ChangedAt), (End, Note))

struct SampleCharge {
    std::string Id;
    vt::Decimal Qty = vt::Decimal(1);
    vt::Decimal Rate;
    double Miles = 0;
    std::optional<std::string> InvoiceId;
    int64_t Sequence = 0;
    vt::ReadOnlyList<std::string> Tags;
    vt::ReadOnlyMap<SampleBlock, int32_t> OccupiedBy;
    vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>> Windows;
};
VT_RECORD(SampleCharge, "Vantrel.Ziverur.Application.Testing.SampleCharge",
          (Id, Qty, Rate, Miles, InvoiceId, Sequence, Tags, OccupiedBy, Windows), ())

} // namespace Vantrel::Ziverur::Application::Testing
