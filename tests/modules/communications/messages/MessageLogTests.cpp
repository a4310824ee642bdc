/*
 * Checks how the message log is turned into CSV and how an export reaches a writer or a file.
 * Field, Row, Stamp and AppendLine are tested on single values first, then WriteAsync on whole
 * lists, then the service that queries the store and exports the result. The store and the writer
 * live in memory; the file test uses a temporary directory and a store that can be told to fail.
 * Whole lines are compared as text, so column order, quoting and line ends are all fixed here.
 */
#include "CommunicationsFakes.h"

#include "Communications/Application/Messages/MessageLogService.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

namespace Vantrel::Communications::Application::Messages {
namespace {

using communications_tests::MemoryMessageStore;
using communications_tests::MessageAt;
using communications_tests::Utc;

// Keeps what is written; fails on the write it is told to.
class StringWriter final : public ITextWriter {
public:
    std::string Text;
    int Flushes = 0;
    int FailOnWrite = -1;

    vt::Task<> WriteAsync(std::string_view text, vt::CancellationToken) override {
        if (m_writes++ == FailOnWrite)
            return vt::Task<>::FromException(
                std::make_exception_ptr(vt::IOException("No space left on device")));
        Text.append(text);
        return vt::Task<>::CompletedTask();
    }
    vt::Task<> FlushAsync(vt::CancellationToken) override {
        // Counted so that a test can tell text that was written from text that was also flushed.
        ++Flushes;
        return vt::Task<>::CompletedTask();
    }

private:
    int m_writes = 0;
};

// Twelve columns, ended by CR LF. The row indexes used below follow this order from 0: 1 is
// Accepted, 7 State, 8 Attempts, 9 Resolved, 10 the latency.
constexpr std::string_view HeaderLine =
    "Id,Accepted,Module,Channel,To,Name,Subject,State,Attempts,Resolved,Latency ms,Last response\r\n";

TEST(MessageLogCsvTest, FieldsAreSafeForSpreadsheetsAndCsv) {
    // Two rules meet here. A text that starts with =, +, - or @ gets an apostrophe in front, so a
    // spreadsheet shows it as text; a text with a comma, quote, CR or LF is put in quotes, with
    // inner quotes doubled. The apostrophe goes in first, so =1+1,x ends up as "'=1+1,x" with the
    // apostrophe inside the quotes. A leading space stops the first rule from applying.
    const std::pair<std::string, std::string> cases[] = {
        {"=1+1,x", "\"'=1+1,x\""},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-", "'-"},
        {"@cmd", "'@cmd"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\r", "\"cr\r\""},
        {" =x", " =x"},
        {"plain", "plain"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MessageLogCsv::Field(text), expected) << text;
}

TEST(MessageLogCsvTest, RowsInUniversalTimeWithWholeMilliseconds) {
    // Accepted at 12:15:30 with an offset of two hours, which is 10:15:30 in universal time; the
    // row must show the latter.
    Message message =
        MessageAt("m-1", vt::DateTimeOffset(vt::DateTime(2025, 3, 4, 12, 15, 30), vt::TimeSpan::FromHours(2)),
                  MessageState::Bounced, "ziverur", "mail");
    // Resolved 900 ms later but within the same second, so both stamps read 10:15:30Z and the
    // latency column alone shows the difference.
    message.ResolvedAt = Utc(2025, 3, 4, 10, 15, 30) + vt::TimeSpan::FromMilliseconds(900);
    message.Attempts = -2;
    message.LastResponse = "550 no such user";
    auto row = MessageLogCsv::Row(message);
    EXPECT_EQ(row[1], "2025-03-04T10:15:30Z");
    // The name stops at the minute: 09:05:59 gives 0905, with the seconds cut and not rounded.
    EXPECT_EQ(MessageLogCsv::SuggestedFileName(vt::DateTime(2025, 3, 4, 9, 5, 59)),
              "messages-20250304-0905.csv");
    EXPECT_EQ(row[5], "");
    EXPECT_EQ(row[7], "Bounced");
    // Row holds the bare value. The apostrophe appears only in the assembled line below, where the
    // same -2 is written as '-2.
    EXPECT_EQ(row[8], "-2");
    EXPECT_EQ(row[9], "2025-03-04T10:15:30Z");
    EXPECT_EQ(row[10], "900");

    // With 10,000 ticks to the millisecond this is 1234.9 ms, and the fraction is cut to give
    // 1234.
    message.ResolvedAt = message.AcceptedAt + vt::TimeSpan::FromTicks(12'349'000);
    EXPECT_EQ(MessageLogCsv::Row(message)[10], "1234");
    // Resolved before accepted: 10:15:30 less 5 ms lies in the second before, hence 10:15:29Z. The
    // latency turns negative and, starting with a minus, gets the apostrophe as well.
    message.ResolvedAt = message.AcceptedAt - vt::TimeSpan::FromMilliseconds(5);
    // A state without a name is written as its number, so a row is still produced for it.
    message.State = static_cast<MessageState>(7);
    std::string line;
    MessageLogCsv::AppendLine(line, message);
    EXPECT_EQ(line,
              "m-1,2025-03-04T10:15:30Z,ziverur,mail,ops@acme.test,,Subject,7,'-2,2025-03-04T10:15:29Z,'-5,"
              "550 no such user\r\n");
}

TEST(MessageLogCsvTest, StampsAgreeWithTheDateFormatAcrossTheCalendar) {
    // Both ends of the calendar, leap days in 1600 and 2000, the 1st of March in 1900, which had
    // no leap day, and the last second of a year. The general date formatter supplies the expected
    // text, so Stamp is compared with a separate implementation.
    const vt::DateTime dates[] = {vt::DateTime(1, 1, 1),
                                  vt::DateTime(1600, 2, 29, 23, 59, 59),
                                  vt::DateTime(1900, 3, 1, 0, 0, 1),
                                  vt::DateTime(2000, 2, 29, 12, 0, 0),
                                  vt::DateTime(2024, 12, 31, 23, 59, 59),
                                  vt::DateTime(2025, 3, 1, 0, 0, 0),
                                  vt::DateTime(9999, 12, 31, 23, 59, 59)};
    for (const auto& date : dates) {
        const vt::DateTimeOffset instant(date, vt::TimeSpan::Zero());
        EXPECT_EQ(MessageLogCsv::Stamp(instant),
                  vt::ToString(date, "yyyy-MM-dd'T'HH:mm:ss'Z'", vt::CultureInfo::InvariantCulture()));
    }
    // Walks the days from year 1 through 9999 in steps of 997, giving 3664 dates, the last being
    // day 3,652,011. The added ticks set the time to 12:34:56.789, so the stamp also has to drop a
    // fraction.
    for (int64_t day = 0; day < 3'652'059; day += 997) {
        const vt::DateTime date(day * vt::TimeSpan::TicksPerDay + 45'296'789'0000);
        EXPECT_EQ(MessageLogCsv::Stamp(vt::DateTimeOffset(date, vt::TimeSpan::Zero())),
                  vt::ToString(date, "yyyy-MM-dd'T'HH:mm:ss'Z'", vt::CultureInfo::InvariantCulture()))
            << day;
    }
}

TEST(MessageLogCsvTest, WritesTheHeaderThenOneLinePerMessageAndFlushes) {
    auto writer = std::make_shared<StringWriter>();
    // An empty list still yields the header and one flush. The result counts messages, not lines,
    // so it is 0.
    EXPECT_EQ(MessageLogCsv::WriteAsync(vt::ReadOnlyList<Message>::Empty(), writer).GetResult(), 0);
    EXPECT_EQ(writer->Text, HeaderLine);
    EXPECT_EQ(writer->Flushes, 1);

    // A new writer for each part, because Text and Flushes add up over a writer's life.
    writer = std::make_shared<StringWriter>();
    Message tricky = MessageAt("m,2", Utc(2025, 1, 1));
    // Needs both field rules at once: the equals sign brings the apostrophe, and the quotes are
    // doubled inside an enclosing pair.
    tricky.Subject = "=HYPERLINK(\"x\")";
    EXPECT_EQ(MessageLogCsv::WriteAsync({MessageAt("m1", Utc(2025, 1, 1)), tricky}, writer).GetResult(), 2);
    EXPECT_EQ(writer->Text,
              std::string(HeaderLine) +
                  "m1,2025-01-01T00:00:00Z,ziverur,mail,ops@acme.test,,Subject,Delivered,0,,,\r\n"
                  "\"m,2\",2025-01-01T00:00:00Z,ziverur,mail,ops@acme.test,,\"'=HYPERLINK(\"\"x\"\")\","
                  "Delivered,0,,,\r\n");

    // Caught by hand because the parameter name is checked too; ADD_FAILURE covers the case where
    // nothing is thrown.
    try {
        MessageLogCsv::WriteAsync(nullptr, writer).GetResult();
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "messages");
    }
    EXPECT_THROW(MessageLogCsv::WriteAsync(vt::ReadOnlyList<Message>::Empty(), nullptr).GetResult(),
                 vt::ArgumentNullException);

    vt::CancellationTokenSource cancelled;
    // Cancelled before the export starts, so the token has to be noticed even though the list
    // holds a single message.
    cancelled.Cancel();
    writer = std::make_shared<StringWriter>();
    EXPECT_THROW(
        MessageLogCsv::WriteAsync({MessageAt("m1", Utc(2025, 1, 1))}, writer, cancelled.Token()).GetResult(),
        vt::OperationCanceledException);
}

TEST(MessageLogServiceTest, AsksForTwoHundredUnderTheTrimmedSearch) {
    auto store = std::make_shared<MemoryMessageStore>();
    store->Messages = vt::ReadOnlyList<Message>::Empty();
    MessageLogService log(store);
    (void)log.RosterAsync(MessageState::Failed, std::string("  acme ")).GetResult();
    (void)log.RosterAsync(std::nullopt, std::string("   ")).GetResult();
    (void)log.RosterAsync(std::nullopt, std::string("")).GetResult();
    (void)log.RosterAsync(std::nullopt, std::nullopt).GetResult();
    ASSERT_EQ(store->Queries.size(), 4u);
    EXPECT_EQ(store->Queries[0],
              (MessageQuery{.State = MessageState::Failed, .Search = "acme", .Take = 200}));
    // Blanks are trimmed to an empty search that is still passed on, whereas an empty or absent
    // text leaves the search unset. The check for empty therefore looks at the text as given, not
    // as trimmed.
    EXPECT_EQ(store->Queries[1].Search, "");
    EXPECT_FALSE(store->Queries[2].Search);
    EXPECT_FALSE(store->Queries[3].Search);
    EXPECT_FALSE(store->Queries[3].Module);

    std::vector<Message> many;
    for (int i = 0; i < 200; ++i)
        many.push_back(MessageAt("m" + std::to_string(i), Utc(2025, 1, 1)));
    store->Messages = vt::ReadOnlyList<Message>(many);
    auto writer = std::make_shared<StringWriter>();
    EXPECT_EQ(log.ExportAsync(std::nullopt, std::nullopt, writer).GetResult(), 200);
    // 200 is the most a query asks for, so a full list may have been cut short and is shown with a
    // plus. 199 is below that limit and is an exact count.
    EXPECT_EQ(MessageLogService::CountText(200), "200+");
    EXPECT_EQ(MessageLogService::CountText(199), "199");

    // A null list is refused before the header goes out, so the writer stays empty.
    store->Messages = nullptr;
    writer = std::make_shared<StringWriter>();
    EXPECT_THROW(log.ExportAsync(std::nullopt, std::nullopt, writer).GetResult(), vt::ArgumentNullException);
    EXPECT_EQ(writer->Text, "") << "nothing is written before the rows are there";
}

TEST(MessageLogServiceTest, TheExportFileIsReplacedOnlyWhenTheWholeExportSucceeded) {
    vt::testing::TempDirectory temp;
    const std::string path = (temp / "messages-20250304-1015.csv").string();
    // Existing content makes an early overwrite visible: after each failed export the file must
    // still hold this line.
    vt::File::WriteAllText(path, "earlier export\r\n");
    auto store = std::make_shared<MemoryMessageStore>();
    MessageLogService log(store);

    // Fails while the rows are fetched. The target keeps its text and no .tmp file is left beside
    // it.
    store->Failure = std::make_exception_ptr(vt::TimeoutException());
    EXPECT_THROW(log.ExportToFileAsync(std::nullopt, std::nullopt, path).GetResult(), vt::TimeoutException);
    EXPECT_EQ(vt::File::ReadAllText(path), "earlier export\r\n");
    EXPECT_FALSE(vt::File::Exists(path + ".tmp"));

    // Cleared so that cancellation is the one reason left for the next export to fail. The store
    // has a row ready by then.
    store->Failure = nullptr;
    store->Messages = {MessageAt("m1", Utc(2025, 1, 1))};
    vt::CancellationTokenSource cancelled;
    cancelled.Cancel();
    EXPECT_ANY_THROW(log.ExportToFileAsync(std::nullopt, std::nullopt, path, cancelled.Token()).GetResult());
    EXPECT_EQ(vt::File::ReadAllText(path), "earlier export\r\n");
    EXPECT_FALSE(vt::File::Exists(path + ".tmp"));

    // The same service and path now succeed, so the two failures left nothing behind that blocks a
    // later export. The old text is replaced as a whole, not appended to.
    EXPECT_EQ(log.ExportToFileAsync(std::nullopt, std::nullopt, path).GetResult(), 1);
    EXPECT_EQ(vt::File::ReadAllText(path),
              std::string(HeaderLine) +
                  "m1,2025-01-01T00:00:00Z,ziverur,mail,ops@acme.test,,Subject,Delivered,0,,,\r\n");
    EXPECT_FALSE(vt::File::Exists(path + ".tmp"));
}

} // namespace
} // namespace Vantrel::Communications::Application::Messages
