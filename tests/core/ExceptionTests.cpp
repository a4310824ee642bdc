/*
 * Checks the vt exception types by what a caller can read from them: full type name, message,
 * inner exceptions and stack trace. Most checks compare complete texts, so a changed word or line
 * break in a message fails here. Exceptions are often held as std::exception_ptr and read through
 * helpers such as TypeFullNameOf and MessageOf, which work without knowing the concrete type. Wrap
 * brings standard and foreign exceptions into the same family.
 */
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The macro takes the class, its base and the full type name. No default message is given, so a
// default-constructed one shows the message of its base, as the table below expects.
VT_EXCEPTION(ModuleRefusedException, vt::InvalidOperationException, "Vantrel.Test.ModuleRefusedException")

TEST(ExceptionTests, DefaultMessagesAndTypeNames) {
    struct Case {
        std::exception_ptr error;
        std::string typeName;
        std::string message;
    };
    // Exception pointers let unrelated types share one table without being sliced to a common
    // base.
    std::vector<Case> cases{
        {std::make_exception_ptr(vt::Exception()), "System.Exception", "Exception of type 'System.Exception' was thrown."},
        {std::make_exception_ptr(vt::InvalidOperationException()), "System.InvalidOperationException",
         "Operation is not valid due to the current state of the object."},
        {std::make_exception_ptr(vt::TaskCanceledException()), "System.Threading.Tasks.TaskCanceledException",
         "A task was canceled."},
        {std::make_exception_ptr(vt::KeyNotFoundException()), "System.Collections.Generic.KeyNotFoundException",
         "The given key was not present in the dictionary."},
        {std::make_exception_ptr(ModuleRefusedException()), "Vantrel.Test.ModuleRefusedException",
         "Operation is not valid due to the current state of the object."},
        {std::make_exception_ptr(ModuleRefusedException("No.")), "Vantrel.Test.ModuleRefusedException", "No."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vt::TypeFullNameOf(c.error), c.typeName);
        EXPECT_EQ(vt::MessageOf(c.error), c.message);
    }
}

TEST(ExceptionTests, ArgumentMessagesNameTheParameter) {
    vt::ArgumentNullException nullArg("services");
    EXPECT_EQ(nullArg.Message(), "Value cannot be null. (Parameter 'services')");
    EXPECT_EQ(nullArg.ParamName(), "services");

    vt::ArgumentOutOfRangeException range("index", "5", "Index was out of range.");
    // The parameter is appended to the message on the same line, while the actual value follows on
    // a line of its own.
    EXPECT_EQ(range.Message(), "Index was out of range. (Parameter 'index')\nActual value was 5.");

    vt::ObjectDisposedException disposed("UiScene");
    EXPECT_EQ(disposed.Message(), "Cannot access a disposed object.\nObject name: 'UiScene'.");
    // TypeName is the short name; TypeFullName would carry the namespace in front.
    EXPECT_EQ(disposed.TypeName(), "ObjectDisposedException");
}

TEST(ExceptionTests, CatchableThroughTheirBases) {
    try {
        throw vt::FileNotFoundException("Could not find file '/p'.");
    } catch (const vt::IOException& e) {
        // Caught by reference to the base, the object still reports the type it was thrown as.
        EXPECT_EQ(e.TypeFullName(), "System.IO.FileNotFoundException");
    }
}

TEST(ExceptionTests, AggregateMessageFlattenAndBase) {
    auto a = std::make_exception_ptr(vt::Exception("A"));
    auto b = std::make_exception_ptr(vt::Exception("B"));
    auto nested = std::make_exception_ptr(vt::AggregateException({b}));
    vt::AggregateException outer({a, nested});
    // Each inner message follows in parentheses. The nested aggregate contributes its whole
    // message, so (B) ends up inside the second pair.
    EXPECT_EQ(outer.Message(), "One or more errors occurred. (A) (One or more errors occurred. (B))");
    auto flat = outer.Flatten();
    // Flatten replaces a nested aggregate by what it holds: [A, [B]] becomes [A, B].
    ASSERT_EQ(flat.InnerExceptions().size(), 2u);
    EXPECT_EQ(vt::MessageOf(flat.InnerExceptions()[1]), "B");
    // The base of an aggregate with a single inner exception is found by going through it, so B
    // comes back and not the aggregate.
    EXPECT_EQ(vt::MessageOf(vt::GetBaseException(nested)), "B");
}

TEST(ExceptionTests, ToStringChainsInnerExceptions) {
    vt::InvalidOperationException outer("Outer.", std::make_exception_ptr(vt::FormatException("Inner.")));
    auto text = outer.ToString();
    // Searching backwards from position 0 can match only there, so this is a starts-with test. The
    // text after it holds stack frames, which differ between builds.
    EXPECT_EQ(text.rfind("System.InvalidOperationException: Outer. ---> System.FormatException: Inner.", 0), 0u);
    EXPECT_NE(text.find("--- End of inner exception stack trace ---"), std::string::npos);
}

// Traces are named on one thread of the process's; asked for from many threads at once, each gets the
// whole trace, the same as when asked alone.
TEST(ExceptionTests, TracesAskedFromManyThreadsAtOnceReadAsWhenAskedAlone) {
    const vt::InvalidOperationException made("Traced.");
    const std::string alone = made.StackTrace();
    // The test body is called through this gtest function, so finding it proves that frames are
    // resolved to names. Without it, the comparisons below could pass on equally useless traces.
    ASSERT_NE(alone.find("testing::Test::Run()"), std::string::npos) << alone;
    EXPECT_EQ(alone.rfind("   at ", 0), 0u);

    // One slot for each thread, and the vector is never resized, so the threads write side by side
    // without a lock.
    std::vector<std::string> traces(8);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < traces.size(); ++index)
        threads.emplace_back([&made, &traces, index] {
            for (int round = 0; round < 3; ++round) traces[index] = made.StackTrace();
        });
    for (auto& thread : threads) thread.join();
    for (const auto& trace : traces) EXPECT_EQ(trace, alone);
}

TEST(ExceptionTests, ForeignExceptionsAreWrapped) {
    struct Case {
        std::exception_ptr foreign;
        std::string typeName;
    };
    // The closest System type is chosen for known standard exceptions. A plain runtime_error, and
    // even a thrown int, which has no what(), end up as System.Exception.
    std::vector<Case> cases{
        {std::make_exception_ptr(std::bad_alloc()), "System.OutOfMemoryException"},
        {std::make_exception_ptr(std::out_of_range("x")), "System.ArgumentOutOfRangeException"},
        {std::make_exception_ptr(std::invalid_argument("x")), "System.ArgumentException"},
        {std::make_exception_ptr(std::runtime_error("boom")), "System.Exception"},
        {std::make_exception_ptr(42), "System.Exception"},
    };
    for (const auto& c : cases) EXPECT_EQ(vt::TypeFullNameOf(vt::Exception::Wrap(c.foreign)), c.typeName);
    // The text of what() becomes the message of the wrapper.
    EXPECT_EQ(vt::MessageOf(vt::Exception::Wrap(std::make_exception_ptr(std::runtime_error("boom")))), "boom");
}

TEST(ExceptionTests, JsonExceptionSaysWhere) {
    vt::JsonException e("'x' is an invalid start of a value.", "$.a[0]", 0, 7);
    // The constructor appends the path, line and byte position to the message it is given.
    EXPECT_EQ(e.Message(), "'x' is an invalid start of a value. Path: $.a[0] | LineNumber: 0 | BytePositionInLine: 7.");
}

} // namespace
