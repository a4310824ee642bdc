/*
 * Works out a board's window columns and carries its slot map to and from JSON. Columns asks
 * WindowsOf about each terminal and merges the answers. The converter at the end settles null
 * itself and passes everything else to AppointmentSlotsJson, whose Write and Read share the three
 * member names. Read fills a mutable map and wraps it only once each element has passed, so a bad
 * element ends in an exception and never in a partial map.
 */
#include "Ziverur/Application/AppointmentBoard.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/json_bind.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Application {

namespace {

constexpr std::string_view terminalIdName = "terminalId";
constexpr std::string_view windowName = "window";
constexpr std::string_view appointmentName = "appointment";

[[noreturn]] void ThrowNotAnArray() {
    throw vt::JsonException("Appointment slots arrive as an array.");
}

[[noreturn]] void ThrowIncompleteSlot() {
    throw vt::JsonException("An appointment slot needs its terminal, window and appointment.");
}

// Both the written form and shorter ones ("08:30") read back; nothing around the time is tolerated.
vt::TimeOnly ParseWindow(const vt::json::Value& value) {
    if (value.IsNull()) throw vt::ArgumentNullException("window");
    return vt::TimeOnly::Parse(value.GetString(), vt::CultureInfo::InvariantCulture());
}

} // namespace

// Covers the same two fields that equality compares; a field added to the slot has to be added
// here too if it should help tell keys apart.
size_t AppointmentSlot::GetHashCode() const {
    return vt::ValueHash(std::pair<std::string_view, vt::TimeOnly>(TerminalId, Window));
}

std::string AppointmentSlot::ToString() const {
    return "(" + TerminalId + ", " + vt::ValueText(Window) + ")";
}

vt::ReadOnlyList<vt::TimeOnly> AppointmentBoard::WindowsOf(std::string_view terminalId) const {
    // Only a missing or null list leads to the defaults. An own list that is empty is returned as
    // it is, so that terminal adds no columns.
    if (const auto* own = TerminalWindows.TryGetValue(terminalId); own && !own->IsNull()) {
        return *own;
    }
    return Appointments::DefaultWindows();
}

vt::ReadOnlyList<vt::TimeOnly> AppointmentBoard::Columns() const {
    std::vector<vt::TimeOnly> columns;
    for (const auto& terminal : Terminals) {
        const auto windows = WindowsOf(terminal.Id);
        columns.insert(columns.end(), windows.begin(), windows.end());
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first. Windows 08:00,
    // 10:00 and 06:00, 08:00 sort to 06:00, 08:00, 08:00, 10:00 and leave three columns.
    std::ranges::sort(columns);
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return vt::ReadOnlyList<vt::TimeOnly>(std::move(columns));
}

void AppointmentSlotsJson::Write(vt::json::Writer& writer, const AppointmentSlots& slots,
                                 const vt::json::SerializerOptions& options) {
    writer.WriteStartArray();
    for (const auto& [slot, appointment] : slots) {
        writer.WriteStartObject();
        writer.WriteString(terminalIdName, slot.TerminalId);
        // The round-trip form, so that a window with sub-second ticks reads back unchanged.
        writer.WriteString(windowName, vt::ToString(slot.Window, "O", vt::CultureInfo::InvariantCulture()));
        writer.WritePropertyName(appointmentName);
        vt::json::Write(writer, appointment, options);
        writer.WriteEndObject();
    }
    writer.WriteEndArray();
}

AppointmentSlots AppointmentSlotsJson::Read(const vt::json::Value& json,
                                            const vt::json::SerializerOptions& options) {
    if (json.ValueKind() != vt::json::JsonValueKind::Array) ThrowNotAnArray();
    AppointmentSlots::Map slots;
    for (const auto& element : json.EnumerateArray()) {
        // An element that is not an object has none of the three members.
        if (element.ValueKind() != vt::json::JsonValueKind::Object) ThrowIncompleteSlot();
        std::optional<std::string> terminalId;
        std::optional<vt::TimeOnly> window;
        std::optional<Appointment> appointment;
        // A member given twice keeps its last value; members of other names are skipped whole.
        for (const auto& member : element.EnumerateObject()) {
            if (member.Name == terminalIdName) {
                // A null id counts as missing and is refused after the loop, whereas a null window
                // throws at once in ParseWindow. An empty id is still an id and passes.
                terminalId = member.Value.IsNull() ? std::nullopt : std::optional(member.Value.GetString());
            } else if (member.Name == windowName) {
                // Parsed at each occurrence, so a malformed window throws even if a good one
                // follows it in the same element.
                window = ParseWindow(member.Value);
            } else if (member.Name == appointmentName) {
                appointment = vt::json::Read<std::optional<Appointment>>(member.Value, options);
            }
        }
        if (!terminalId || !window || !appointment) ThrowIncompleteSlot();
        slots.Set(AppointmentSlot{.TerminalId = std::move(*terminalId), .Window = *window},
                  std::move(*appointment));
    }
    return AppointmentSlots(std::move(slots));
}

} // namespace Vantrel::Ziverur::Application

void vt::json::Converter<Vantrel::Ziverur::Application::AppointmentSlots>::Write(
    vt::json::Writer& writer, const Vantrel::Ziverur::Application::AppointmentSlots& slots,
    const vt::json::SerializerOptions& options) {
    // Keeps a null map apart from an empty one, which is written as an empty array.
    if (slots.IsNull()) {
        writer.WriteNull();
        return;
    }
    Vantrel::Ziverur::Application::AppointmentSlotsJson::Write(writer, slots, options);
}

Vantrel::Ziverur::Application::AppointmentSlots
vt::json::Converter<Vantrel::Ziverur::Application::AppointmentSlots>::Read(
    const vt::json::Value& json, const vt::json::SerializerOptions& options) {
    if (json.IsNull()) return {};
    return Vantrel::Ziverur::Application::AppointmentSlotsJson::Read(json, options);
}
