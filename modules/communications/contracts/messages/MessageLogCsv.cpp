#include "Communications/Application/Messages/MessageLogCsv.h"

#include "vt/culture.h"
#include "vt/exception.h"

#include <charconv>

namespace Vantrel::Communications::Application::Messages {

namespace {

constexpr std::string_view LineEnd = "\r\n";

void AppendTwo(char* at, unsigned value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// "yyyy-MM-ddTHH:mm:ssZ" of the instant in universal time, computed from its ticks in one pass (the
// export writes two a row).
void AppendStamp(std::string& out, const vt::DateTimeOffset& instant) {
    const int64_t ticks = instant.UtcTicks();
    const int64_t days = ticks / vt::TimeSpan::TicksPerDay;
    const auto secondOfDay =
        static_cast<unsigned>(ticks % vt::TimeSpan::TicksPerDay / vt::TimeSpan::TicksPerSecond);
    // Days since 0000-03-01, then the civil date of a proleptic Gregorian day number.
    constexpr int64_t DaysFromYearOneToMarchOfYearZero = 306;
    const int64_t z = days + DaysFromYearOneToMarchOfYearZero;
    const int64_t era = z / 146097;
    const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const auto year = static_cast<unsigned>(era * 400 + yearOfEra + (month <= 2 ? 1 : 0));

    char text[20] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0',
                     'T', '0', '0', ':', '0', '0', ':', '0', '0', 'Z'};
    AppendTwo(text, year / 100 % 100);
    AppendTwo(text + 2, year % 100);
    AppendTwo(text + 5, month);
    AppendTwo(text + 8, day);
    AppendTwo(text + 11, secondOfDay / 3600);
    AppendTwo(text + 14, secondOfDay / 60 % 60);
    AppendTwo(text + 17, secondOfDay % 60);
    out.append(text, sizeof text);
}

// A whole number as its cell: the digits, an apostrophe before a minus sign (a formula otherwise).
void AppendNumber(std::string& out, int64_t value) {
    if (value < 0) out += '\'';
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    out.append(digits, end);
}

// An apostrophe before a leading +, -, = or @ (so a spreadsheet does not run the cell as a formula);
// then quotes around a cell with a comma, a quote, a line feed or a carriage return, its quotes doubled.
void AppendField(std::string& out, std::string_view text) {
    const bool formula =
        !text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == '=' || text[0] == '@');
    bool quoted = false;
    for (char ch : text) {
        if (ch == ',' || ch == '"' || ch == '\n' || ch == '\r') {
            quoted = true;
            break;
        }
    }
    if (!quoted) {
        if (formula) out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (formula) out += '\'';
    size_t start = 0;
    for (size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"', quote + 1)) {
        out.append(text.substr(start, quote + 1 - start));
        out += '"';
        start = quote + 1;
    }
    out.append(text.substr(start));
    out += '"';
}

constexpr std::string_view StateNames[] = {"Queued", "Delivered", "Bounced", "Failed"};

std::string StateName(MessageState state) {
    const auto index = static_cast<int32_t>(state);
    return index >= 0 && index < 4 ? std::string(StateNames[index]) : std::to_string(index);
}

// The state's name, or a number outside the enumeration as its cell.
void AppendState(std::string& out, MessageState state) {
    const auto index = static_cast<int32_t>(state);
    if (index >= 0 && index < 4)
        out += StateNames[index];
    else
        AppendNumber(out, index);
}

// The twelve cells of a message in column order, each handed to `cells` as what it holds: Text,
// Stamp, Number, State, or None for an absent value. Row and AppendLine both read a message through
// it, so the columns stand in one place.
template <class Cells> void EachCell(const Message& message, Cells& cells) {
    const auto optionalText = [&](const std::optional<std::string>& text) {
        if (text)
            cells.Text(*text);
        else
            cells.None();
    };
    cells.Text(message.Id);
    cells.Stamp(message.AcceptedAt);
    cells.Text(message.Module);
    cells.Text(message.ChannelId);
    cells.Text(message.To.Address);
    optionalText(message.To.Name);
    cells.Text(message.Subject);
    cells.State(message.State);
    cells.Number(message.Attempts);
    if (message.ResolvedAt)
        cells.Stamp(*message.ResolvedAt);
    else
        cells.None();
    // Whole milliseconds, the fraction dropped toward zero.
    if (auto latency = message.Latency())
        cells.Number(latency->Ticks() / vt::TimeSpan::TicksPerMillisecond);
    else
        cells.None();
    optionalText(message.LastResponse);
}

// The cells as they are, before Field, one string each.
struct RowCells {
    std::array<std::string, 12>& Row;
    size_t Next = 0;

    std::string& Cell() { return Row[Next++]; }
    void Text(std::string_view text) { Cell() = text; }
    void Stamp(const vt::DateTimeOffset& instant) { AppendStamp(Cell(), instant); }
    void Number(int64_t value) { Cell() = std::to_string(value); }
    void State(MessageState state) { Cell() = StateName(state); }
    void None() { Cell(); }
};

// The cells through Field, comma after comma, appended to one line.
struct LineCells {
    std::string& Out;
    bool First = true;

    // The line, with the comma before every cell but the first.
    std::string& Cell() {
        if (!First) Out += ',';
        First = false;
        return Out;
    }
    void Text(std::string_view text) { AppendField(Cell(), text); }
    void Stamp(const vt::DateTimeOffset& instant) { AppendStamp(Cell(), instant); }
    void Number(int64_t value) { AppendNumber(Cell(), value); }
    void State(MessageState state) { AppendState(Cell(), state); }
    void None() { Cell(); }
};

} // namespace

std::string MessageLogCsv::Field(std::string_view text) {
    std::string out;
    AppendField(out, text);
    return out;
}

std::string MessageLogCsv::SuggestedFileName(const vt::DateTime& localNow) {
    return "messages-" + vt::ToString(localNow, "yyyyMMdd-HHmm", vt::CultureInfo::InvariantCulture()) +
           ".csv";
}

std::string MessageLogCsv::Stamp(const vt::DateTimeOffset& instant) {
    std::string out;
    AppendStamp(out, instant);
    return out;
}

std::array<std::string, 12> MessageLogCsv::Row(const Message& message) {
    std::array<std::string, 12> row;
    RowCells cells{row};
    EachCell(message, cells);
    return row;
}

void MessageLogCsv::AppendLine(std::string& out, const Message& message) {
    // The same cells as Row, written straight into the line: the export's hot path.
    LineCells cells{out};
    EachCell(message, cells);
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
