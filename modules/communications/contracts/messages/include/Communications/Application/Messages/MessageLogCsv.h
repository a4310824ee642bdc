#pragma once

// The message log as CSV: UTF-8 without a byte-order mark, a header line and one line per message,
// every line ending in CR LF. Cells that a spreadsheet would read as a formula get an apostrophe in
// front; cells with a comma, a quote or a line break are quoted.

#include "Communications/Application/Messages/Message.h"
#include "Communications/Application/Messages/TextWriter.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Communications::Application::Messages {

class MessageLogCsv final {
public:
    MessageLogCsv() = delete;

    static constexpr std::array<std::string_view, 12> Header = {
        "Id",      "Accepted", "Module",   "Channel",  "To",         "Name",
        "Subject", "State",    "Attempts", "Resolved", "Latency ms", "Last response"};

    // Writes the header and one line per message, then flushes; returns the number of message lines.
    // Cancellation between rows ends the write with the rows before it in the writer. A missing
    // writer throws ArgumentNullException ("writer").
    static vt::Task<int32_t> WriteAsync(vt::ReadOnlyList<Message> messages,
                                        std::shared_ptr<ITextWriter> writer,
                                        vt::CancellationToken cancellation = {});

    // The twelve cells of a message, in column order, before Field.
    static std::array<std::string, 12> Row(const Message& message);
    // "yyyy-MM-ddTHH:mm:ssZ" in universal time, whole seconds.
    static std::string Stamp(const vt::DateTimeOffset& instant);
    // The cell made safe for a spreadsheet and for CSV.
    static std::string Field(std::string_view text);
    // "messages-yyyyMMdd-HHmm.csv" for the local time: the name the export proposes.
    static std::string SuggestedFileName(const vt::DateTime& localNow);
    // Appends one line (cells through Field, commas, CR LF) to `out`.
    static void AppendLine(std::string& out, const Message& message);
};

} // namespace Vantrel::Communications::Application::Messages
