/*
 * Checks how a list of captured failures becomes at most one notice, with a title and a message
 * for the user. The tests build relay faults with Fault and mostly pass them through the local For
 * helper, which fixes the environment to 'prod', then compare the whole notice or just its title.
 * An empty optional means that the list held nothing to tell the user about. Later tests cover
 * list order, faults wrapped in other exceptions, a missing install name, refused arguments and
 * the notice's value semantics.
 */
#include "Application/Relay/RelayException.h"
#include "Desktop/EnvironmentNotice.h"

#include <gtest/gtest.h>

namespace {

using Vantrel::Application::Relay::RelayException;
using Vantrel::Application::Relay::RelayFault;
using Vantrel::Desktop::EnvironmentNotice;

// The fault's own message is "refused", which none of the expected texts contain, so a notice has
// to be built from the code, the environment and the install name.
std::exception_ptr Fault(std::string code) {
    return std::make_exception_ptr(RelayException(RelayFault{.Code = std::move(code), .Message = "refused"}));
}

// Tests that leave out the name get the host quoted in the expected texts.
std::optional<EnvironmentNotice> For(std::vector<std::exception_ptr> failures,
                                     std::string name = "acme.example.com") {
    return EnvironmentNotice::For(std::string("prod"), std::move(name),
                                  vt::ReadOnlyList(std::move(failures)));
}

TEST(EnvironmentNotice, EachKnownCodeGivesItsNotice) {
    struct Case {
        const char* code;
        EnvironmentNotice expected;
    };
    // Codes may share a notice: contract_mismatch and unknown_method both report a version
    // difference, and forbidden, not_permitted and unauthorized all report missing access. A
    // change to a shared text has to be made in each of its rows.
    const Case cases[] = {
        {"unknown_environment",
         {"No environment 'prod'",
          "acme.example.com has no environment named 'prod', so nothing here can load or "
          "save. Ask your administrator to add it, or choose another environment."}},
        {"contract_mismatch",
         {"This app and the install don't match",
          "acme.example.com runs a different version than this app, so some screens can't load. The install "
          "needs updating."}},
        {"unknown_method",
         {"This app and the install don't match",
          "acme.example.com runs a different version than this app, so some screens can't load. The install "
          "needs updating."}},
        {"forbidden",
         {"No access to 'prod'",
          "You're signed in, but acme.example.com doesn't let you use this environment. "
          "Ask your administrator for access."}},
        {"not_permitted",
         {"No access to 'prod'",
          "You're signed in, but acme.example.com doesn't let you use this environment. "
          "Ask your administrator for access."}},
        {"unauthorized",
         {"No access to 'prod'",
          "You're signed in, but acme.example.com doesn't let you use this environment. "
          "Ask your administrator for access."}},
        {"unavailable",
         {"acme.example.com isn't ready",
          "It answered but couldn't check the 'prod' environment. Try again in a "
          "moment."}},
        {"unreachable",
         {"Can't reach acme.example.com",
          "The 'prod' environment isn't answering, so nothing here can load or "
          "save. Check your connection."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(For({Fault(c.code)}), c.expected);
    }
}

TEST(EnvironmentNotice, TheFirstKnownFaultDecides) {
    EXPECT_FALSE(For({}));
    // Neither a plain exception nor a relay fault with an unlisted code gives a notice, so the
    // search runs off the end of the list.
    EXPECT_FALSE(For({std::make_exception_ptr(vt::InvalidOperationException("plain")), Fault("failed")}));
    EXPECT_FALSE(For({Fault("Unreachable")})) << "codes are compared exactly";
    // Order in the list decides, not severity: 'failed' has no notice and is passed over,
    // 'unreachable' is the first with one, and 'forbidden' behind it changes nothing.
    EXPECT_EQ(For({Fault("failed"), Fault("unreachable"), Fault("forbidden")})->Title,
              "Can't reach acme.example.com");
}

TEST(EnvironmentNotice, FindsRelayFaultsInsideOtherFailures) {
    // The relay fault is the inner exception here, so looking at the outer type alone would miss
    // it.
    auto wrapped =
        std::make_exception_ptr(vt::InvalidOperationException("module failed", Fault("unavailable")));
    EXPECT_EQ(For({wrapped})->Title, "acme.example.com isn't ready");

    // In an aggregate the first relay failure found decides; a later one in the same aggregate is not
    // consulted when that first one's code is unknown.
    auto aggregate = std::make_exception_ptr(vt::AggregateException(
        {std::make_exception_ptr(vt::TimeoutException("slow")), Fault("failed"), Fault("unreachable")}));
    // As separate list entries the same two codes do give a notice, as the test above shows;
    // packed into one aggregate they don't.
    EXPECT_FALSE(For({aggregate}));
    // Two layers to get through: the aggregate holds an ordinary exception, which in turn holds
    // the fault.
    auto nested = std::make_exception_ptr(vt::AggregateException(
        {std::make_exception_ptr(vt::InvalidOperationException("outer", Fault("forbidden")))}));
    EXPECT_EQ(For({nested})->Title, "No access to 'prod'");
}

TEST(EnvironmentNotice, AnEmptyInstallNameIsTheInstall) {
    EXPECT_EQ(For({Fault("unreachable")}, "")->Title, "Can't reach The install");
    EXPECT_EQ(
        EnvironmentNotice::For(std::string("prod"), std::nullopt, vt::ReadOnlyList({Fault("unavailable")}))
            ->Title,
        "The install isn't ready");
}

TEST(EnvironmentNotice, RefusesAMissingEnvironmentOrFailureList) {
    // The failure list passed below is valid though empty, so the environment is the one argument
    // that can be at fault.
    for (std::optional<std::string> environment :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        try {
            (void)EnvironmentNotice::For(environment, std::string("x"),
                                         vt::ReadOnlyList<std::exception_ptr>::Empty());
            FAIL();
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "environment");
        }
    }
    // A null list is an error, whereas an empty list is a normal input that gives no notice.
    try {
        (void)EnvironmentNotice::For(std::string("prod"), std::string("x"), nullptr);
        FAIL();
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "failures");
    }
}

TEST(EnvironmentNotice, IsARecord) {
    EnvironmentNotice a{"T", "M"};
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // between the braces.
    EXPECT_EQ(a, (EnvironmentNotice{"T", "M"}));
    EXPECT_NE(a, (EnvironmentNotice{"T", "N"}));
    EXPECT_EQ(ToString(a), "EnvironmentNotice { Title = T, Message = M }");
}

} // namespace
