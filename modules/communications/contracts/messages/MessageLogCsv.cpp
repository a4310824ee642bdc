#include "Vantrel/Communications/Application/Messages/MessageLogCsv.h"

#include "vt/exception.h"

#include <charconv>

namespace Vantrel::Communications::Application::Messages {

namespace {

constexpr std::string_view LineEnd = "\r\n";

void AppendDigits(std::string& out, int64_t value, int width) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    for (auto written = static_cast<int>(end - digits); written < width; ++written)
        out += '0';
    out.append(digits, end);
}

void AppendStamp(std::string& out, const vt::DateTimeOffset& instant) {
    const vt::DateTime utc = instant.UtcDateTime();
    AppendDigits(out, utc.Year(), 4);
    out += '-';
    AppendDigits(out, utc.Month(), 2);
    out += '-';
    AppendDigits(out, utc.Day(), 2);
    out += 'T';
    AppendDigits(out, utc.Hour(), 2);
    out += ':';
    AppendDigits(out, utc.Minute(), 2);
    out += ':';
    AppendDigits(out, utc.Second(), 2);
    out += 'Z';
}

// An apostrophe before a leading +, -, = or @ (so a spreadsheet does not run the cell as a formula);
// then quotes around a cell with a comma, a quote, a line feed or a carriage return, its quotes doubled.
void AppendField(std::string& out, std::string_view text) {
    const bool formula =
        !text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == '=' || text[0] == '@');
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        if (formula) out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (formula) out += '\'';
    for (char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

std::string StateName(MessageState state) {
    return vt::EnumName(state);
}

} // namespace

std::string MessageLogCsv::Field(std::string_view text) {
    std::string out;
    AppendField(out, text);
    return out;
}

std::string MessageLogCsv::Stamp(const vt::DateTimeOffset& instant) {
    std::string out;
    AppendStamp(out, instant);
    return out;
}

std::array<std::string, 12> MessageLogCsv::Row(const Message& message) {
    std::array<std::string, 12> row;
    row[0] = message.Id;
    row[1] = Stamp(message.AcceptedAt);
    row[2] = message.Module;
    row[3] = message.ChannelId;
    row[4] = message.To.Address;
    row[5] = message.To.Name.value_or("");
    row[6] = message.Subject;
    row[7] = StateName(message.State);
    row[8] = std::to_string(message.Attempts);
    if (message.ResolvedAt) row[9] = Stamp(*message.ResolvedAt);
    // Whole milliseconds, the fraction dropped toward zero.
    if (auto latency = message.Latency())
        row[10] = std::to_string(latency->Ticks() / vt::TimeSpan::TicksPerMillisecond);
    row[11] = message.LastResponse.value_or("");
    return row;
}

void MessageLogCsv::AppendLine(std::string& out, const Message& message) {
    // The same cells as Row, written straight into the line: the export's hot path.
    std::string cell;
    AppendField(out, message.Id);
    out += ',';
    AppendStamp(out, message.AcceptedAt);
    out += ',';
    AppendField(out, message.Module);
    out += ',';
    AppendField(out, message.ChannelId);
    out += ',';
    AppendField(out, message.To.Address);
    out += ',';
    if (message.To.Name) AppendField(out, *message.To.Name);
    out += ',';
    AppendField(out, message.Subject);
    out += ',';
    AppendField(out, StateName(message.State));
    out += ',';
    cell.clear();
    AppendDigits(cell, message.Attempts, 0);
    AppendField(out, cell);
    out += ',';
    if (message.ResolvedAt) AppendStamp(out, *message.ResolvedAt);
    out += ',';
    if (auto latency = message.Latency()) {
        cell.clear();
        AppendDigits(cell, latency->Ticks() / vt::TimeSpan::TicksPerMillisecond, 0);
        AppendField(out, cell);
    }
    out += ',';
    if (message.LastResponse) AppendField(out, *message.LastResponse);
    out += LineEnd;
}

vt::Task<int32_t> MessageLogCsv::WriteAsync(vt::ReadOnlyList<Message> messages,
                                            std::shared_ptr<ITextWriter> writer,
                                            vt::CancellationToken cancellation) {
    if (messages.IsNull()) throw vt::ArgumentNullException("messages");
    vt::ArgumentException::ThrowIfNull(writer, "writer");
    std::string line;
    for (size_t i = 0; i < Header.size(); ++i) {
        if (i > 0) line += ',';
        AppendField(line, Header[i]);
    }
    line += LineEnd;
    co_await writer->WriteAsync(line, cancellation);
    int32_t count = 0;
    for (const auto& message : messages) {
        cancellation.ThrowIfCancellationRequested();
        line.clear();
        AppendLine(line, message);
        co_await writer->WriteAsync(line, cancellation);
        ++count;
    }
    co_await writer->FlushAsync(cancellation);
    co_return count;
}

} // namespace Vantrel::Communications::Application::Messages
