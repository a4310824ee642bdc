/*
 * Runs the vt logging stack from logger call to provider: a factory hands out loggers by category,
 * a logger filters by level, renders the message template and passes the entry to the providers
 * added to the factory. Most tests attach a memory provider and read the entries back; others plug
 * in a failing provider, a sink or a console whose output goes to a callback. vt::Trace is the
 * side channel where logging reports its own failures. Its listeners are reached through a static
 * call, so the tests hold a subscription in a local variable and stop listening when it goes out
 * of scope.
 */
#include "vt/logging.h"
#include "vt/logging_providers.h"
#include "vt/trace.h"

#include "MemoryLoggerProvider.h"

#include "vt/decimal.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <thread>

namespace LoggingTestTypes {
class OrdersPage {};
// Counts how often it is turned into text. It holds a pointer so that the count lives in the test
// and stays shared even if the value is copied on its way through the logger.
struct Counted {
    int* renders;
};
// Placed in the same namespace as Counted, so argument-dependent lookup can find it from a
// template in vt.
inline std::string ToString(const Counted& value) {
    ++*value.renders;
    return "counted";
}
// A value whose conversion to text fails, used to show what happens when rendering breaks halfway
// through a log call.
struct Throwing {};
inline std::string ToString(const Throwing&) {
    throw vt::FormatException("no text today");
}
} // namespace LoggingTestTypes
// The typed-logger test expects this name back as the category, with a dot in place of the double
// colon.
VT_TYPE_NAME(LoggingTestTypes::OrdersPage)

namespace {

using vt::LogLevel;
using vt::testing::MemoryLoggerProvider;

// A factory that lets through levels from Trace up, so no entry is lost to the threshold, joined
// to a memory provider. Both members are initialised before the constructor body runs, so they
// exist when AddProvider is called.
struct Fixture {
    std::shared_ptr<vt::LoggerFactory> factory = vt::LoggerFactory::Create(LogLevel::Trace);
    std::shared_ptr<MemoryLoggerProvider> memory = std::make_shared<MemoryLoggerProvider>();
    Fixture() { factory->AddProvider(memory); }
};

TEST(LoggingTests, TemplatesFillHolesInOrderWithTheInvariantCulture) {
    struct Case {
        std::string expected;
        std::function<void(vt::ILogger&)> log;
    };
    // Arguments fill holes by position; the names do not matter for the text. A width of 3
    // right-aligns 7 as "  7" and -4 left-aligns "ab  ". A hole with no argument left keeps its
    // own text, doubled braces shrink to single ones, and an unclosed brace is ordinary text.
    const std::vector<Case> cases = {
        {"Loaded 3 rows from /tmp/a",
         [](vt::ILogger& l) { l.LogInformation("Loaded {Count} rows from {Path}", 3, "/tmp/a"); }},
        {"Total 1234.50",
         [](vt::ILogger& l) { l.LogInformation("Total {Amount}", vt::Decimal::Parse("1234.50")); }},
        {"Total 1,234.50", [](vt::ILogger& l) { l.LogInformation("Total {Amount:N2}", 1234.5); }},
        {"Ratio Infinity",
         [](vt::ILogger& l) { l.LogInformation("Ratio {R}", std::numeric_limits<double>::infinity()); }},
        {"Value (null)", [](vt::ILogger& l) { l.LogInformation("Value {V}", std::optional<int>()); }},
        {"Name (null)",
         [](vt::ILogger& l) { l.LogInformation("Name {N}", static_cast<const char*>(nullptr)); }},
        {"Flag True", [](vt::ILogger& l) { l.LogInformation("Flag {F}", true); }},
        {"Braces {x} kept", [](vt::ILogger& l) { l.LogInformation("Braces {{x}} kept"); }},
        {"[  7|ab  ]", [](vt::ILogger& l) { l.LogInformation("[{A,3}|{B,-4}]", 7, "ab"); }},
        {"Missing 1 {Second}", [](vt::ILogger& l) { l.LogInformation("Missing {First} {Second}", 1); }},
        {"Unclosed { brace", [](vt::ILogger& l) { l.LogInformation("Unclosed { brace"); }},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps earlier entries out, so exactly one is expected.
        Fixture f;
        auto logger = f.factory->CreateLogger("Test");
        c.log(*logger);
        auto entries = f.memory->Entries();
        // An assertion that ends the test, because entries[0] below must not be read from an empty
        // list.
        ASSERT_EQ(entries.size(), 1u) << c.expected;
        EXPECT_EQ(entries[0].Message, c.expected);
    }
}

TEST(LoggingTests, AttributesAreTheNamedValuesThenTheOriginalFormat) {
    Fixture f;
    auto logger = f.factory->CreateLogger("Test");
    logger->LogWarning("Order {OrderId} costs {Price:F1} for {Customer}", 42, 2.25,
                       std::optional<std::string>());
    // auto makes a copy, so the entry does not depend on the list it came from; at() throws if
    // nothing was logged.
    auto entry = f.memory->Entries().at(0);
    ASSERT_EQ(entry.Attributes.size(), 4u);
    EXPECT_EQ(entry.Attributes[0].Name, "OrderId");
    EXPECT_EQ(entry.Attributes[0].Value, "42");
    EXPECT_EQ(entry.Attributes[1].Name, "Price");
    EXPECT_EQ(entry.Attributes[1].Value, "2.25"); // the value itself, not the hole's format
    EXPECT_EQ(entry.Attributes[2].Name, "Customer");
    // The attribute stays empty while the message shows "(null)", so a provider can tell a missing
    // value from that text.
    EXPECT_EQ(entry.Attributes[2].Value, std::nullopt);
    // The template comes after the named values, which leaves the attribute indexes equal to the
    // hole positions.
    EXPECT_EQ(entry.Attributes[3].Name, "{OriginalFormat}");
    EXPECT_EQ(entry.Attributes[3].Value, "Order {OrderId} costs {Price:F1} for {Customer}");
    // 2.25 is exact in binary, so one decimal is a true tie and goes away from zero to 2.3;
    // rounding to even would give 2.2.
    EXPECT_EQ(entry.Message, "Order 42 costs 2.3 for (null)");
    EXPECT_EQ(entry.MessageTemplate, "Order {OrderId} costs {Price:F1} for {Customer}");
    EXPECT_EQ(entry.Level, LogLevel::Warning);
}

TEST(LoggingTests, HelpersCarryLevelEventIdAndException) {
    Fixture f;
    auto logger = f.factory->CreateLogger("Test");
    auto error = std::make_exception_ptr(vt::InvalidOperationException("boom"));
    logger->LogTrace("t");
    logger->LogDebug("d");
    logger->LogInformation(vt::EventId(7, "Seven"), "i");
    logger->LogError(error, "e {X}", 1);
    // With both present, the event id goes first, then the exception, then the template.
    logger->LogCritical(vt::EventId(9), error, "c");
    auto entries = f.memory->Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].Level, LogLevel::Trace);
    EXPECT_EQ(entries[1].Level, LogLevel::Debug);
    EXPECT_EQ(entries[2].EventId.Id, 7);
    EXPECT_EQ(entries[2].EventId.Name, "Seven");
    // Two exception_ptr values are equal only when they refer to the same exception object, so
    // this shows the pointer was handed through and not replaced by a copy.
    EXPECT_EQ(entries[3].Exception, error);
    EXPECT_EQ(entries[3].Message, "e 1");
    EXPECT_EQ(entries[4].Level, LogLevel::Critical);
    EXPECT_EQ(entries[4].EventId.Id, 9);
    EXPECT_EQ(entries[4].Exception, error);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.Category, "Test");
}

TEST(LoggingTests, MinimumLevelAndLongestPrefixFilterDecide) {
    auto factory = vt::LoggerFactory::Create();
    auto memory = std::make_shared<MemoryLoggerProvider>();
    factory->AddProvider(memory);
    auto plain = factory->CreateLogger("App.Page");
    auto noisy = factory->CreateLogger("Vantrel.Net.Client");
    auto quietChild = factory->CreateLogger("Vantrel.Net.Client.Retry");
    EXPECT_FALSE(plain->IsEnabled(LogLevel::Debug)); // Information by default
    EXPECT_TRUE(plain->IsEnabled(LogLevel::Information));

    factory->AddFilter("vantrel.net",
                       LogLevel::Warning); // without regard to case, applied to loggers handed out
    // The longest matching prefix wins. The Retry category matches both filters and gets Trace,
    // while its parent matches only the shorter one and stays at Warning. Trace lies below the
    // factory's default minimum, so a matching filter replaces that minimum and is not capped by
    // it.
    factory->AddFilter("Vantrel.Net.Client.Retry", LogLevel::Trace);
    EXPECT_FALSE(noisy->IsEnabled(LogLevel::Information));
    EXPECT_TRUE(noisy->IsEnabled(LogLevel::Warning));
    EXPECT_TRUE(quietChild->IsEnabled(LogLevel::Trace));
    // No filter covers this logger and it has a provider, yet None is still refused as a level to
    // log at.
    EXPECT_FALSE(plain->IsEnabled(LogLevel::None));

    // No filter matches App.Page, so the new minimum applies to the logger already handed out: the
    // warning is dropped and the error kept.
    factory->SetMinimumLevel(LogLevel::Error);
    plain->LogWarning("dropped");
    plain->LogError("kept");
    EXPECT_EQ(memory->Messages(), std::vector<std::string>{"kept"});
}

TEST(LoggingTests, DisabledLevelsSkipRenderingAndNullLoggerWritesNothing) {
    int renders = 0;
    LoggingTestTypes::Counted counted{&renders};
    auto factory = vt::LoggerFactory::Create(LogLevel::Warning);
    auto memory = std::make_shared<MemoryLoggerProvider>();
    factory->AddProvider(memory);
    auto logger = factory->CreateLogger("X");
    // Debug is below the Warning threshold. The level has to be tested before the arguments are
    // rendered, or the counter would move for a message nobody receives.
    logger->LogDebug("{A}", counted);
    EXPECT_TRUE(memory->Entries().empty());
    EXPECT_EQ(renders, 0);
    logger->LogWarning("{A}", counted);
    EXPECT_EQ(memory->Messages(), std::vector<std::string>{"counted"});

    auto null = vt::NullLogger::Instance();
    EXPECT_FALSE(null->IsEnabled(LogLevel::Critical));
    // Even Critical is disabled here, so the value is not rendered and the count stays at 1 from
    // the earlier warning.
    null->LogCritical("nothing {A}", counted);
    // The scope from the null logger is held to the end of the test, so closing it is exercised as
    // well.
    auto scope = null->BeginScope("s");
    EXPECT_EQ(renders, 1);
}

TEST(LoggingTests, AThrowingValueNeverEscapesLog) {
    Fixture f;
    auto logger = f.factory->CreateLogger("X");
    std::vector<std::string> traced;
    // The list is declared before the subscription and so is destroyed after it, which keeps the
    // callback's reference valid for as long as it can be called.
    auto subscription = vt::Trace::Listeners().Subscribe(
        [&](const vt::TraceEventType&, const std::string& text) { traced.push_back(text); });
    EXPECT_NO_THROW(logger->LogInformation("{A}", LoggingTestTypes::Throwing{}));
    // An entry that cannot be rendered is dropped entirely; its error text goes to the trace, and
    // the caller sees no exception.
    EXPECT_TRUE(f.memory->Entries().empty());
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("no text today"), std::string::npos);
}

TEST(LoggingTests, FactoryReturnsOneLoggerPerCategoryAndLaterProvidersJoin) {
    auto factory = vt::LoggerFactory::Create();
    auto logger = factory->CreateLogger("Same");
    // Asking twice for a category yields the same logger object, not merely an equal one.
    EXPECT_EQ(logger, factory->CreateLogger("Same"));
    EXPECT_FALSE(logger->IsEnabled(LogLevel::Critical)); // no provider yet
    auto memory = std::make_shared<MemoryLoggerProvider>();
    factory->AddProvider(memory);
    // The logger was created before the provider was added, yet it reaches it: providers must not
    // be fixed when a logger is created.
    logger->LogInformation("after");
    EXPECT_EQ(memory->Messages(), std::vector<std::string>{"after"});
    factory->Dispose();
    // After disposal, an existing logger quietly discards its messages, so late log calls do no
    // harm, while asking for a new category throws.
    logger->LogInformation("after dispose");
    EXPECT_EQ(memory->Messages().size(), 1u);
    EXPECT_THROW(factory->CreateLogger("Other"), vt::ObjectDisposedException);
}

TEST(LoggingTests, TypedLoggerUsesTheTypesDotNetName) {
    Fixture f;
    // The logger takes the factory by reference, and the fixture that owns it is declared first
    // and outlives it.
    vt::Logger<LoggingTestTypes::OrdersPage> logger(*f.factory);
    logger.LogInformation("hello");
    EXPECT_EQ(f.memory->Entries().at(0).Category, "LoggingTestTypes.OrdersPage");
}

// A provider whose loggers accept all levels and then throw on writing. IsEnabled has to return
// true, otherwise Write would not be reached and the failure would go untested.
class ThrowingProvider final : public vt::ILoggerProvider {
public:
    class ThrowingLogger final : public vt::ILogger {
    public:
        bool IsEnabled(LogLevel) const override { return true; }
        void Write(const vt::LogEntry&) override { throw std::runtime_error("disk full"); }
        std::unique_ptr<vt::IDisposable> BeginScopeCore(const std::string&,
                                                        std::span<const vt::LogAttribute>) override {
            return nullptr;
        }
    };
    std::shared_ptr<vt::ILogger> CreateLogger(const std::string&) override {
        return std::make_shared<ThrowingLogger>();
    }
    void Dispose() override {}
};

TEST(LoggingTests, AFailingProviderIsIsolatedAndReportedOnTheTrace) {
    auto factory = vt::LoggerFactory::Create();
    auto memory = std::make_shared<MemoryLoggerProvider>();
    // Added ahead of the memory provider: if the exception were not contained, it could end the
    // delivery before the second provider had its turn.
    factory->AddProvider(std::make_shared<ThrowingProvider>());
    factory->AddProvider(memory);
    std::vector<std::string> traced;
    auto subscription =
        vt::Trace::Listeners().Subscribe([&](const vt::TraceEventType& type, const std::string& text) {
            // Only Error events are kept, so the single one expected below shows both the severity
            // and that the failure is reported once.
            if (type == vt::TraceEventType::Error) traced.push_back(text);
        });
    auto logger = factory->CreateLogger("Cat");
    EXPECT_NO_THROW(logger->LogError("still delivered"));
    EXPECT_EQ(memory->Messages(), std::vector<std::string>{"still delivered"});
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("disk full"), std::string::npos);
}

TEST(LoggingTests, ScopesFollowTheThreadAndCloseInAnyOrder) {
    Fixture f;
    auto logger = f.factory->CreateLogger("S");
    {
        auto outer = logger->BeginScope("Order {Id}", 5);
        auto inner = logger->BeginScope("Step {Name}", "load");
        logger->LogInformation("inside");
        // The new thread starts without scopes, because they belong to the thread that opened
        // them. Joining at once fixes the order of the entries, so index 1 is this one.
        std::thread([&] { logger->LogInformation("other thread"); }).join();
        // Closes the outer scope while the inner one is still open; only "Order 5" may disappear.
        // The variable is still destroyed at the end of the block, and the last entry shows that
        // no scope is left behind.
        outer.Dispose(); // out of order
        logger->LogInformation("inner only");
    }
    logger->LogInformation("outside");
    auto entries = f.memory->Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Scopes are listed from the outermost inwards, with their templates already rendered.
    EXPECT_EQ(entries[0].Scopes, (std::vector<std::string>{"Order 5", "Step load"}));
    EXPECT_TRUE(entries[1].Scopes.empty());
    EXPECT_EQ(entries[2].Scopes, std::vector<std::string>{"Step load"});
    EXPECT_TRUE(entries[3].Scopes.empty());
}

TEST(LoggingTests, ConsoleWritesOneLinePerEntryWithTheExceptionBelow) {
    std::vector<std::string> written;
    auto factory = vt::LoggerFactory::Create();
    // The callback takes the place of the real console, and one call is one string, so the size of
    // the list counts the entries written.
    factory->AddProvider(std::make_shared<vt::ConsoleLoggerProvider>(vt::ConsoleLoggerOptions{
        .IncludeScopes = true, .Output = [&](std::string_view text) { written.emplace_back(text); }}));
    auto logger = factory->CreateLogger("Vantrel.Host");
    logger->LogWarning(vt::EventId(12), "Slow frame {Ms} ms", 40);
    {
        auto scope = logger->BeginScope("Tab {N}", 2);
        logger->LogError(std::make_exception_ptr(vt::TimeoutException()), "Gave up");
    }
    ASSERT_EQ(written.size(), 2u);
    // The event id stands in brackets after the category; the error below has none and shows 0.
    EXPECT_EQ(written[0], "warn: Vantrel.Host[12] Slow frame 40 ms\n");
    // rfind with position 0 can match only at the very start, so this is a starts-with test. What
    // follows the exception message is left open, and the full text is printed on failure.
    EXPECT_EQ(written[1].rfind("fail: Vantrel.Host[0] => Tab 2 Gave up\n"
                               "      System.TimeoutException: The operation has timed out.",
                               0),
              0u)
        << written[1];
}

TEST(LoggingTests, SinkProviderDeliversEntriesAtItsLevel) {
    struct Sink final : vt::ILogSink {
        std::vector<vt::LogRecord> records;
        // The entry arrives by reference, so a LogRecord is built from it for reading after the
        // call has returned.
        void Emit(const vt::LogEntry& entry) override { records.push_back(vt::LogRecord::From(entry)); }
    };
    auto sink = std::make_shared<Sink>();
    auto factory = vt::LoggerFactory::Create(LogLevel::Trace);
    // The factory lets through everything from Trace up; the provider's own Warning threshold is
    // what stops "below".
    factory->AddProvider(std::make_shared<vt::SinkLoggerProvider>(sink, LogLevel::Warning));
    auto logger = factory->CreateLogger("Monitor");
    logger->LogInformation("below");
    logger->LogWarning("at {Level}", "warning");
    ASSERT_EQ(sink->records.size(), 1u);
    EXPECT_EQ(sink->records[0].Message, "at warning");
    EXPECT_EQ(sink->records[0].Category, "Monitor");
    EXPECT_EQ(sink->records[0].Attribute("Level"), "warning");

    // A suppression scope keeps this thread's entries out of the sink (nested scopes too), not the
    // console's, and not another thread's.
    std::vector<std::string> console;
    factory->AddProvider(std::make_shared<vt::ConsoleLoggerProvider>(
        vt::ConsoleLoggerOptions{.Output = [&](std::string_view text) { console.emplace_back(text); }}));
    logger = factory->CreateLogger("Monitor");
    {
        vt::LogSuppressionScope outer;
        {
            // Closing this inner scope must not lift the suppression while the outer one is open;
            // the message "outer" depends on that.
            vt::LogSuppressionScope inner;
            logger->LogWarning("inner");
        }
        logger->LogWarning("outer");
        // Logged and joined while the outer scope is still active on the main thread, which proves
        // that suppression is tied to a thread.
        std::thread([&] { logger->LogWarning("elsewhere"); }).join();
    }
    logger->LogWarning("after");
    ASSERT_EQ(sink->records.size(), 3u);
    EXPECT_EQ(sink->records[1].Message, "elsewhere");
    EXPECT_EQ(sink->records[2].Message, "after");
    // The console receives inner, outer, elsewhere and after. The sink holds "at warning" from
    // before plus elsewhere and after, which makes three.
    EXPECT_EQ(console.size(), 4u);
    EXPECT_FALSE(vt::LogSuppressionScope::IsActive());
}

TEST(LoggingTests, TraceIsSilentUntilSomethingListens) {
    EXPECT_NO_THROW(vt::Trace::TraceWarning("nobody hears this"));
    std::vector<std::pair<vt::TraceEventType, std::string>> heard;
    {
        // The inner block ends the subscription, so "after" is sent with no listener left and the
        // list stays at three.
        auto subscription = vt::Trace::Listeners().Subscribe(
            [&](const vt::TraceEventType& type, const std::string& text) { heard.emplace_back(type, text); });
        vt::Trace::TraceWarning("w");
        vt::Trace::TraceInformation("i");
        vt::Trace::TraceError("e");
    }
    vt::Trace::TraceError("after");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], std::make_pair(vt::TraceEventType::Warning, std::string("w")));
    EXPECT_EQ(heard[1].first, vt::TraceEventType::Information);
    EXPECT_EQ(heard[2].first, vt::TraceEventType::Error);
}

} // namespace
