#include "Ziverur/Application/TerminalFacts.h"

#include "Ziverur/Application/ListSearch.h"

#include "vt/enum.h"
#include "vt/text.h"

#include <vector>

namespace Vantrel::Ziverur::Application {

std::string TerminalFacts::KindLabel(TerminalKind kind) {
    // A kind the install added after this client was built still shows as something: its number.
    return vt::EnumLabel(kind, {{TerminalKind::Marine, "Marine"},
                                {TerminalKind::RailRamp, "Rail ramp"},
                                {TerminalKind::Depot, "Depot"},
                                {TerminalKind::Cfs, "CFS"}});
}

std::string TerminalFacts::PortCell(const TerminalRow& row) {
    if (row.Port) return row.Port->ComposedLabel();
    // A code that names no listed place is still worth showing as typed, so the user sees what to add.
    if (!row.Terminal.PortLocode.empty()) return row.Terminal.PortLocode;
    return "no port";
}

std::string TerminalFacts::OperatorCell(const TerminalRow& row) {
    if (row.Operator) return row.Operator->Name;
    if (!row.Terminal.OperatorOrganizationId.empty()) return "not in Accounting";
    return "to pick";
}

int32_t TerminalFacts::LineCount(const TerminalRow& row) {
    return row.Lines().Count();
}

std::string TerminalFacts::Summary(const TerminalRow& row) {
    const auto& terminal = row.Terminal;
    auto port = row.Port ? row.Port->Name : Dash(terminal.PortLocode);
    return KindLabel(terminal.Kind) + " at " + port + ", registered as " + OperatorCell(row) + ". Gate " +
           Dash(terminal.Gate) + ". Appointments through " + Dash(terminal.AppointmentSystem) + ".";
}

bool TerminalFacts::Matches(const TerminalRow& row, std::optional<std::string_view> search) {
    // The cells are searched as shown, so "to pick" finds every terminal still without an operator and
    // a port code finds terminals at a listed port through its label. The address is not searched.
    return ListSearch::Keeps(search,
                             {row.Terminal.Name, row.Terminal.Firms, PortCell(row), OperatorCell(row)});
}

std::string TerminalFacts::Dash(std::optional<std::string_view> text) {
    auto trimmed = vt::text::Trim(text.value_or(std::string_view()));
    if (trimmed.empty()) return "\u2014";
    return trimmed;
}

vt::ReadOnlyList<std::string> TerminalRules::StillMissing(const Terminal& terminal) {
    // Zero length only: a gate of blanks is something the user typed and is left to them.
    std::vector<std::string> missing;
    if (terminal.OperatorOrganizationId.empty()) missing.emplace_back("operator");
    if (terminal.TimeZone.empty()) missing.emplace_back("time zone");
    if (terminal.Gate.empty()) missing.emplace_back("gate hours");
    return vt::ReadOnlyList<std::string>(std::move(missing));
}

} // namespace Vantrel::Ziverur::Application
