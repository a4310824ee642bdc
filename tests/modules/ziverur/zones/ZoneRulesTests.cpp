/*
 * Fixes the sentences and decisions of the zone rules: which other zones hold a code, the state
 * shown for a zone, and whether a zone may be deleted. The rules are called as static functions on
 * values built by two small helpers, so no test needs setup or leaves anything behind. Boundary
 * counts of 0, 1 and below zero get their own cases, because wording and outcome change there.
 */
#include "Ziverur/Application/ZoneRules.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;

// The order of the initializers matters: they are evaluated left to right, so the id is built from
// the name before the name is moved away.
Zone Named(std::string name, ZoneKind kind = ZoneKind::Zone) {
    return Zone{.Id = "z-" + name, .Name = std::move(name), .Kind = kind};
}

// Keeps the given order, which the expected sentences depend on.
vt::ReadOnlyList<Zone> Zones(std::vector<std::string> names) {
    std::vector<Zone> zones;
    for (auto& name : names)
        zones.push_back(Named(std::move(name)));
    return zones;
}

// Holders are joined with commas and a final "and" without a comma before it; codes are separated
// by "; " and one full stop ends the whole. With no codes, only the full stop remains.
TEST(ZoneRulesAlsoHeld, NamesEveryCodeWithItsOtherHolders) {
    struct Case {
        std::vector<CodeHolders> held;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "."},
        {{{.Code = "90802", .Holders = Zones({"North"})}}, "90802 is also in North."},
        {{{.Code = "90802", .Holders = Zones({"North", "East"})}}, "90802 is also in North and East."},
        {{{.Code = "A", .Holders = Zones({"North"})},
          {.Code = "B", .Holders = Zones({"North", "East", "South"})}},
         "A is also in North; B is also in North, East and South."},
        {{{.Code = "A", .Holders = Zones({"W", "X", "Y", "Z"})}}, "A is also in W, X, Y and Z."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoneRules::AlsoHeld(vt::ReadOnlyList<CodeHolders>(c.held)), c.expected);
    }
}

TEST(ZoneRulesAlsoHeld, CodeWithoutHoldersReadsEmptyInsteadOfFailing) {
    // An entry whose holders list is empty or missing names nobody; it must not reach for a last zone.
    auto held = vt::ReadOnlyList<CodeHolders>({{.Code = "A", .Holders = vt::ReadOnlyList<Zone>::Empty()},
                                               {.Code = "B", .Holders = nullptr},
                                               {.Code = "C", .Holders = Zones({"North"})}});
    // Both the empty and the null holders list produce the word "Empty", and the entry after them
    // is still written normally.
    EXPECT_EQ(ZoneRules::AlsoHeld(held), "A is also in Empty; B is also in Empty; C is also in North.");
}

TEST(ZoneRulesAlsoHeld, NullListIsRefusedNamingHeld) {
    try {
        (void)ZoneRules::AlsoHeld(nullptr);
        // Reached only if nothing was thrown. An exception of another type passes the handler and
        // fails the test as well.
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "held");
    }
}

// Any count other than zero gives "Active", even -1. Only at zero does isNew decide, between
// "Draft" and "Empty".
TEST(ZoneRulesHeaderState, CodesDecideFirstThenWhetherTheZoneIsNew) {
    struct Case {
        bool isNew;
        int32_t codes;
        const char* expected;
    };
    const Case cases[] = {
        {true, 1, "Active"},  {false, 1, "Active"}, {false, 250, "Active"},
        {true, -1, "Active"}, {true, 0, "Draft"},   {false, 0, "Empty"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoneRules::HeaderState(c.isNew, c.codes), c.expected) << c.isNew << " " << c.codes;
    }
}

// The kind is checked before the lanes, so a fallback gets the same sentence with 0 lanes as with
// 7. For the other kinds, no value means that deletion may go ahead, and a negative count is
// treated like zero. The method is given lanes only, so its sentence reports 0 rates.
TEST(ZoneRulesDeleteRefusal, FallbackIsNeverDeletedAndLanesBlockTheRest) {
    const std::string fallback = "The fallback is the system\u2019s floor. It is never edited or deleted.";
    EXPECT_EQ(ZoneRules::DeleteRefusal(Named("Floor", ZoneKind::Fallback), 0), fallback);
    EXPECT_EQ(ZoneRules::DeleteRefusal(Named("Floor", ZoneKind::Fallback), 7), fallback);

    for (auto kind : {ZoneKind::Zone, ZoneKind::Override}) {
        EXPECT_EQ(ZoneRules::DeleteRefusal(Named("North", kind), 0), std::nullopt);
        EXPECT_EQ(ZoneRules::DeleteRefusal(Named("North", kind), -3), std::nullopt);
        EXPECT_EQ(ZoneRules::DeleteRefusal(Named("North", kind), 1),
                  "1 lane and 0 rates name this zone. Repoint them before deleting it.");
        EXPECT_EQ(ZoneRules::DeleteRefusal(Named("North", kind), 3),
                  "3 lanes and 0 rates name this zone. Repoint them before deleting it.");
    }
}

// Singular and plural are chosen separately for lanes and rates. Large counts get no thousands
// separator: 12345, not 12,345.
TEST(ZoneRulesLanesNameIt, CountsInPlainDigitsWithTheWordsForEachCount) {
    EXPECT_EQ(ZoneRules::LanesNameIt(1, 1),
              "1 lane and 1 rate name this zone. Repoint them before deleting it.");
    EXPECT_EQ(ZoneRules::LanesNameIt(12345, 0),
              "12345 lanes and 0 rates name this zone. Repoint them before deleting it.");
}

} // namespace
