/*
 * Pins down the container rules: how a typed number is normalised, which status may follow which,
 * when a container may be deleted, and how containers look in JSON. The tests build their values
 * in place and call static rules or the Write and Read helpers, so nothing is shared or changed
 * between them. Lists and refusal sentences are compared in full, so a reordered list or a
 * reworded sentence fails just as a wrong rule does. The wire tests tie member order, enum numbers
 * and defaults to the declared types.
 */
#include "WireForm.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;
using S = ContainerStatus;

// Unwraps the list so that EXPECT_EQ compares the statuses one by one. The list's own == asks
// whether both sides are the same list, which a freshly built expectation could not satisfy.
std::vector<S> Items(const vt::ReadOnlyList<S>& list) {
    return list.Vector();
}

// Spelled out here instead of being taken from ContainerRules, so that a change of wording there
// makes the deletion tests fail.
constexpr const char* OnOpenOrder =
    "The container is on an open order. It cannot be deleted while that order is open.";

TEST(ZiverurContainerNormalise, RemovesEveryWhiteSpaceAndUpperCasesInvariantly) {
    struct Case {
        // A nullopt is text that was never given; it must come out as an empty string, just as
        // blank input does.
        std::optional<std::string_view> typed;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"  \t ", ""},
        {"abcu 123\t4567", "ABCU1234567"},
        // Punctuation stays in place; only white space goes.
        {" msc-u 12.34/5 ", "MSC-U12.34/5"},
        // Line breaks, vertical tab, form feed, next line, no-break and other Unicode spaces.
        {"a\r\nb\vc\fd\u0085e\u00A0f\u2003g\u2028h\u3000i", "ABCDEFGHI"},
        // Invariant casing of letters outside ASCII; no locale-dependent mapping.
        {"\u00e9t\u00e9 i", "\u00C9T\u00C9I"},
    };
    // The message prints nullopt as "null", since otherwise it could not be told from the
    // empty-string case.
    for (const Case& c : cases)
        EXPECT_EQ(Container::Normalise(c.typed), c.expected) << (c.typed ? std::string(*c.typed) : "null");
}

TEST(ZiverurLifecycle, NextFollowsTheTableInOrder) {
    struct Case {
        S status;
        std::vector<S> next;
    };
    // The order within each list is part of the rule: Held comes last wherever it is offered.
    // Returned is the end of the road and offers nothing. Held itself has no row because its
    // answer depends on the prior status, which the next test covers.
    const Case cases[] = {
        {S::OnVessel, {S::Available, S::Held}},    {S::Available, {S::ApptSet, S::Held}},
        {S::ApptSet, {S::OutGated, S::Held}},      {S::OutGated, {S::AtCustomer, S::Held}},
        {S::AtCustomer, {S::EmptyReady, S::Held}}, {S::EmptyReady, {S::Returned, S::PastReturnBy, S::Held}},
        {S::PastReturnBy, {S::Returned, S::Held}}, {S::Returned, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Items(Lifecycle::Next(c.status, std::nullopt)), c.next) << vt::EnumName(c.status);
        // The prior status matters only on hold.
        EXPECT_EQ(Items(Lifecycle::Next(c.status, S::AtCustomer)), c.next) << vt::EnumName(c.status);
    }
}

TEST(ZiverurLifecycle, HoldIsReleasedToThePriorStatusOrAvailable) {
    EXPECT_EQ(Items(Lifecycle::Next(S::Held, std::nullopt)), std::vector<S>{S::Available});
    // A prior status of Held would release the container straight back into the hold, so it is
    // treated like a missing one and gives Available.
    EXPECT_EQ(Items(Lifecycle::Next(S::Held, S::Held)), std::vector<S>{S::Available});
    EXPECT_EQ(Items(Lifecycle::Next(S::Held, S::AtCustomer)), std::vector<S>{S::AtCustomer});
    EXPECT_EQ(Items(Lifecycle::Next(S::Held, S::OnVessel)), std::vector<S>{S::OnVessel});
    // Releasing a hold follows the same rule for a person as for Next. It is also the one way
    // PersonMoves offers PastReturnBy, which it gives from no other status.
    EXPECT_EQ(Items(Lifecycle::PersonMoves(S::Held, S::PastReturnBy)), std::vector<S>{S::PastReturnBy});
    EXPECT_EQ(Items(Lifecycle::PersonMoves(S::Held, S::Held)), std::vector<S>{S::Available});
    EXPECT_EQ(Items(Lifecycle::PersonMoves(S::Held, std::nullopt)), std::vector<S>{S::Available});
}

TEST(ZiverurLifecycle, PersonMovesOnlyHoldOrMakeAvailable) {
    // Next offers Available and Held from OnVessel too, but further on the two part: from
    // Available, Next gives ApptSet and Held while PersonMoves gives Held alone.
    EXPECT_EQ(Items(Lifecycle::PersonMoves(S::OnVessel, std::nullopt)),
              (std::vector<S>{S::Available, S::Held}));
    for (S status : {S::Available, S::ApptSet, S::OutGated, S::AtCustomer, S::EmptyReady, S::PastReturnBy})
        EXPECT_EQ(Items(Lifecycle::PersonMoves(status, std::nullopt)), std::vector<S>{S::Held})
            << vt::EnumName(status);
    // Empty and null are different states of a list. The two checks together demand a real list
    // without items, which a caller can loop over without testing for null.
    EXPECT_TRUE(Lifecycle::PersonMoves(S::Returned, std::nullopt).empty());
    EXPECT_FALSE(Lifecycle::PersonMoves(S::Returned, std::nullopt).IsNull());
}

TEST(ZiverurLifecycle, AStatusOutsideTheNineIsAMissingKey) {
    // Held, the last status, is written as 8 in the wire test below, so 9 is the first value past
    // the end, and -1 tries the other side of the range.
    const auto undefined = static_cast<S>(9);
    EXPECT_THROW(Lifecycle::Next(undefined, std::nullopt), vt::KeyNotFoundException);
    EXPECT_THROW(Lifecycle::PersonMoves(undefined, std::nullopt), vt::KeyNotFoundException);
    EXPECT_THROW(Lifecycle::Next(static_cast<S>(-1), std::nullopt), vt::KeyNotFoundException);
}

TEST(ZiverurLifecycle, ByTripLeavesTheContainerWhereTheTripEnds) {
    struct Case {
        TripType type;
        TripEndKind end;
        S expected;
    };
    // Among these rows the kind of end matters only for EmptyReturn: a yard leaves the container
    // EmptyReady, while a terminal, port or site makes it Returned. A pull gives OutGated and a
    // delivery AtCustomer at either end tried.
    const Case cases[] = {
        {TripType::PullFromTerminal, TripEndKind::Yard, S::OutGated},
        {TripType::PullFromTerminal, TripEndKind::Site, S::OutGated},
        {TripType::DeliverToConsignee, TripEndKind::Site, S::AtCustomer},
        {TripType::DeliverToConsignee, TripEndKind::Yard, S::AtCustomer},
        {TripType::EmptyReturn, TripEndKind::Yard, S::EmptyReady},
        {TripType::EmptyReturn, TripEndKind::Terminal, S::Returned},
        {TripType::EmptyReturn, TripEndKind::Port, S::Returned},
        {TripType::EmptyReturn, TripEndKind::Site, S::Returned},
        {TripType::RailZiverur, TripEndKind::Terminal, S::AtCustomer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lifecycle::ByTrip(c.type, c.end), c.expected)
            << vt::EnumName(c.type) << " to " << vt::EnumName(c.end);
}

TEST(ZiverurLifecycle, ByTripRefusesAnUndefinedTripType) {
    // A try block is used because the exception's contents are checked as well as its type. FAIL
    // is reached only if the call returns normally.
    try {
        Lifecycle::ByTrip(static_cast<TripType>(7), TripEndKind::Yard);
        FAIL() << "expected ArgumentOutOfRangeException";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "type");
        // The undefined value is reported as its number in text, since it has no enum name.
        EXPECT_EQ(e.ActualValue(), std::optional<std::string>("7"));
    }
}

TEST(ZiverurContainerRules, DeleteRefusal) {
    const vt::ReadOnlyList<Order> none = vt::ReadOnlyList<Order>::Empty();
    const vt::ReadOnlyList<Order> one{Order{.Ref = "WO-1", .BookingRef = "BK-1"}};
    const vt::ReadOnlyList<Order> two{Order{.Ref = "WO-1"}, Order{.Ref = "WO-2"}};

    // A returned container goes whatever orders still name it, even a null list.
    EXPECT_EQ(ContainerRules::DeleteRefusal(Container{.Num = "A", .Status = S::Returned}, one), std::nullopt);
    // The status has to be settled before the list is looked at. If the null check came first,
    // this call would throw as the Available container does in the next test.
    EXPECT_EQ(ContainerRules::DeleteRefusal(Container{.Num = "A", .Status = S::Returned}, nullptr),
              std::nullopt);
    EXPECT_EQ(ContainerRules::DeleteRefusal(Container{.Num = "A", .Status = S::Available}, none),
              std::nullopt);
    // Covers each status but Returned. Being on hold or still on the vessel makes no difference
    // once an order is present.
    for (S status : {S::OnVessel, S::Available, S::ApptSet, S::OutGated, S::AtCustomer, S::EmptyReady,
                     S::PastReturnBy, S::Held}) {
        const Container container{.Num = "ABCU1234567", .Status = status};
        EXPECT_EQ(ContainerRules::DeleteRefusal(container, one), OnOpenOrder) << vt::EnumName(status);
        // More than one order gives the same sentence as one; neither the count nor the order
        // references appear in it.
        EXPECT_EQ(ContainerRules::DeleteRefusal(container, two), OnOpenOrder) << vt::EnumName(status);
    }
}

TEST(ZiverurContainerRules, DeleteRefusalOfANullOrderListNamesIt) {
    try {
        // A null list must not pass for an empty one: with no orders an Available container may be
        // deleted, so a list that was never loaded would permit the deletion.
        ContainerRules::DeleteRefusal(Container{.Num = "A", .Status = S::Available}, nullptr);
        FAIL() << "expected ArgumentNullException";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "orders");
    }
}

TEST(ZiverurContainerRules, SizesAreTheFiveCodesInPickerOrder) {
    // The last check compares identity, not contents; two separately built lists with the same
    // five codes would fail it.
    const auto& sizes = ContainerRules::Sizes();
    EXPECT_EQ(sizes.Vector(), (std::vector<std::string>{"20GP", "40GP", "40HC", "45HC", "40RH"}));
    // Built once: every call hands out the same list.
    EXPECT_TRUE(ContainerRules::Sizes() == sizes);
}

TEST(ZiverurContainerSaved, StoredOnlyWhenAContainerCameBack) {
    // Stored is worked out from the presence of a container and not from the absence of a refusal,
    // so a result with neither counts as not stored.
    EXPECT_FALSE(ContainerSaved{}.Stored());
    EXPECT_FALSE(ContainerSaved{.Refusal = "No."}.Stored());
    EXPECT_TRUE(ContainerSaved{.Container = Container{.Num = "ABCU1234567"}}.Stored());
}

TEST(ZiverurContainerWire, WritesEveryMemberInOrderAndReadsItBack) {
    // The values cover the different wire forms: an empty string in Genset, missing optionals in
    // ChangedAt and ReturnBy, plain dates, and a decimal with a trailing zero.
    const Container container{.Num = "ABCU1234567",
                              .Size = "40HC",
                              .SteamshipLineOrganizationId = "ORG-MSC",
                              .Mbl = "MEDU123",
                              .CustomerOrganizationId = "ORG-ACME",
                              .TerminalId = "T4",
                              .LastFreeDay = vt::DateOnly(2025, 3, 4),
                              .PerDiem = vt::Decimal::ParseInvariant("125.50"),
                              .Chassis = "CH-9",
                              .Genset = "",
                              .Status = S::Held,
                              .ChangedAt = std::nullopt,
                              .PriorStatus = S::OutGated,
                              .OutGatedOn = vt::DateOnly(2025, 3, 2),
                              .ReturnBy = std::nullopt};
    const std::string json = Write(container);
    // Missing values are written as null and not left out, while the empty Genset stays "". Held
    // becomes 8 and OutGated 3, and 125.50 keeps its last zero, so the amount must not pass
    // through a double on its way out.
    EXPECT_EQ(json, "{\"num\":\"ABCU1234567\",\"size\":\"40HC\",\"steamshipLineOrganizationId\":\"ORG-MSC\","
                    "\"mbl\":\"MEDU123\",\"customerOrganizationId\":\"ORG-ACME\",\"terminalId\":\"T4\","
                    "\"lastFreeDay\":\"2025-03-04\",\"perDiem\":125.50,\"chassis\":\"CH-9\",\"genset\":\"\","
                    "\"status\":8,\"changedAt\":null,\"priorStatus\":3,\"outGatedOn\":\"2025-03-02\","
                    "\"returnBy\":null}");
    EXPECT_EQ(Read<Container>(json), container);
}

TEST(ZiverurContainerWire, MissingMembersTakeTheirDeclaredDefaults) {
    const auto container = Read<Container>("{\"num\":\"ABCU1234567\",\"size\":\"20GP\"}");
    // This comparison alone would miss a changed default, because both sides would change
    // together. The checks after it therefore name the expected defaults outright.
    EXPECT_EQ(container, (Container{.Num = "ABCU1234567", .Size = "20GP"}));
    EXPECT_EQ(container.Status, S::Available);
    EXPECT_EQ(container.PerDiem, vt::Decimal(0));
    EXPECT_EQ(container.PriorStatus, std::nullopt);
    // Enums travel as numbers only.
    EXPECT_THROW(Read<Container>("{\"num\":\"A\",\"status\":\"Held\"}"), vt::JsonException);
}

TEST(ZiverurContainerWire, SavedWritesStoredAndNeverReadsIt) {
    const ContainerSaved refused{.Refusal = "Held by customs."};
    EXPECT_EQ(Write(refused), "{\"container\":null,\"refusal\":\"Held by customs.\",\"stored\":false}");
    // The JSON claims to be stored but carries no container. Stored must still answer false,
    // because it is derived after reading and the incoming value is skipped.
    const auto read = Read<ContainerSaved>("{\"container\":null,\"stored\":true}");
    EXPECT_FALSE(read.Stored());
    EXPECT_EQ(read.Refusal, std::nullopt);
}

TEST(ZiverurContainerRow, ReadsTheInstallsRow) {
    const auto row = Read<ContainerRow>("{\"container\":{\"num\":\"ABCU1234567\",\"status\":4},\"line\":null,"
                                        "\"customer\":null,\"terminal\":null,\"lfdDays\":0,"
                                        "\"orders\":[{\"ref\":\"WO-1\",\"bookingRef\":\"BK-1\"}]}");
    EXPECT_EQ(row.Container.Status, S::AtCustomer);
    // Zero days must stay distinct from no value at all, which is why the comparison is made with
    // an optional holding 0.
    EXPECT_EQ(row.LfdDays, std::optional<int32_t>(0));
    // ASSERT ends the test here if the list is short, so that Orders[0] is not read out of range.
    ASSERT_EQ(row.Orders.size(), 1u);
    EXPECT_EQ(row.Orders[0].Ref, "WO-1");
    // The container and orders of a row that was just read go straight into the deletion rule, so
    // the screen's data is enough to decide.
    EXPECT_EQ(ContainerRules::DeleteRefusal(row.Container, row.Orders), OnOpenOrder);
}

} // namespace
