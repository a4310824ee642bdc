/*
 * Checks yard records and rules: labels, position ids, counts, the header and summary texts, the
 * refusal to delete an occupied yard, the JSON forms and the holder of the last opened yard. Two
 * kinds of count are kept apart throughout: positions come from the configured block sizes, while
 * occupied counts come from tiles or from a map by block. Small helpers build tiles and yards so
 * that a case names only what it tests. The wire tests send false computed values on purpose to
 * show that they are worked out again from stored members. Only the last test starts a second
 * thread.
 */
#include "WireForm.h"
#include "Ziverur/Application/Yard.h"
#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Application/YardRules.h"
#include "Ziverur/Application/YardSelection.h"
#include "Ziverur/Application/Yards.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Leaves Unit unset, which is the one thing that makes a tile open.
YardTile Free(std::string position) {
    return YardTile{.Position = std::move(position)};
}
// Passing "" still sets Unit, so the tile counts as taken; one test relies on that.
YardTile Taken(std::string position, std::string unit = "ABCU1234567") {
    return YardTile{.Position = std::move(position), .Unit = std::move(unit), .DaysInPosition = 2};
}

// The header tests expect the name "Carson", so changing it here breaks their text.
Yard Sized(std::vector<YardBlockSize> blocks) {
    return Yard{.Id = "Y1", .Name = "Carson", .PlaceLocode = "USLGB", .Blocks = std::move(blocks)};
}

TEST(Yards, LabelsAndPositionIds) {
    EXPECT_EQ(Yards::Label(YardBlock::A), "Import loaded");
    EXPECT_EQ(Yards::Label(YardBlock::B), "Storage");
    EXPECT_EQ(Yards::Label(YardBlock::C), "Empties");
    EXPECT_EQ(Yards::Label(YardBlock::D), "Chassis and gensets");
    EXPECT_EQ(Yards::Label(static_cast<YardBlock>(7)), "7");

    struct Case {
        YardBlock block;
        int32_t position;
        const char* id;
    };
    // The number is padded to at least two digits and never cut: 7 gives "07" and 100 stays "100".
    // There is no range check, so -5 gives "-05" after the separating dash, hence "B--05". INT_MIN
    // is included because its positive counterpart does not fit in 32 bits, which would break
    // formatting that negates first.
    const Case cases[] = {
        {YardBlock::A, 7, "A-07"},
        {YardBlock::A, 12, "A-12"},
        {YardBlock::A, 100, "A-100"},
        {YardBlock::D, 3, "D-03"},
        {YardBlock::D, 0, "D-00"},
        {YardBlock::B, -5, "B--05"},
        {YardBlock::C, INT_MIN, "C--2147483648"},
        {static_cast<YardBlock>(9), 1, "9-01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Yards::PositionId(c.block, c.position), c.id) << c.id;
}

TEST(Yards, YardPositionsSumTheConfiguredBlocks) {
    // A yard that was never given blocks counts as zero, the same as one with an empty list.
    EXPECT_EQ(Yard{}.Positions(), 0);
    EXPECT_EQ(Sized({}).Positions(), 0);
    EXPECT_EQ(Sized({{YardBlock::A, 40}, {YardBlock::B, 20}, {YardBlock::C, 10}}).Positions(), 70);
    // A size past the 32-bit range is refused instead of wrapping to a negative count.
    EXPECT_THROW(Sized({{YardBlock::A, INT_MAX}, {YardBlock::B, 1}}).Positions(), vt::OverflowException);

    EXPECT_EQ((YardPosition{.YardId = "Y1", .Position = "A-07"}.Id()), "Y1:A-07");
    // The colon is written even when both parts are empty, so an id of ":" means an unfilled
    // record.
    EXPECT_EQ(YardPosition{}.Id(), ":");
}

// Open looks at whether a unit is present, not at its text.
TEST(Yards, TileIsOpenExactlyWithoutAUnit) {
    EXPECT_TRUE(Free("A-01").Open());
    EXPECT_FALSE(Taken("A-01").Open());
    // An empty unit text is still a unit.
    EXPECT_FALSE(Taken("A-01", "").Open());
}

// The summary joins the tile count and the occupied count. "storage accruing" is added only for
// block B and only with at least one unit: B with none lacks it, and so does A with two.
// "position" is singular for exactly one tile.
TEST(Yards, BlockSummary) {
    struct Case {
        YardBlock block;
        std::vector<YardTile> tiles;
        int32_t occupied;
        const char* summary;
    };
    const Case cases[] = {
        {YardBlock::B, {Free("B-01"), Free("B-02")}, 0, "2 positions \u00B7 0 occupied"},
        {YardBlock::B,
         {Free("B-01"), Taken("B-02")},
         1,
         "2 positions \u00B7 1 occupied \u00B7 storage accruing"},
        {YardBlock::A, {Taken("A-01"), Taken("A-02"), Free("A-03")}, 2, "3 positions \u00B7 2 occupied"},
        {YardBlock::C, {Taken("C-01")}, 1, "1 position \u00B7 1 occupied"},
        {YardBlock::D, {}, 0, "0 positions \u00B7 0 occupied"},
    };
    for (const auto& c : cases) {
        const YardBlockView view{.Block = c.block, .Tiles = c.tiles};
        // The count is taken from the tiles on each view, so a case that changes its tiles must
        // change both the number and the text.
        EXPECT_EQ(view.Occupied(), c.occupied) << c.summary;
        EXPECT_EQ(view.Summary(), c.summary);
    }
    // A null tile list counts as empty.
    EXPECT_EQ(YardBlockView{.Block = YardBlock::B}.Summary(), "0 positions \u00B7 0 occupied");
}

TEST(Yards, BoardHeaderCountsConfiguredPositionsAndBoardUnits) {
    const vt::ReadOnlyList<YardBlockView> blocks{
        YardBlockView{.Block = YardBlock::A, .Tiles = {Taken("A-01"), Free("A-02")}},
        YardBlockView{.Block = YardBlock::B, .Tiles = {Taken("B-01"), Taken("B-02")}},
    };
    // The yard is configured for 70 positions though only four tiles came.
    const Yard yard = Sized({{YardBlock::A, 40}, {YardBlock::B, 20}, {YardBlock::C, 10}});
    // The two numbers in the header have different sources: 40 + 20 + 10 = 70 from the yard's
    // configuration, and 1 + 2 = 3 from tiles that hold a unit.
    const YardBoard board{.Yards = {yard}, .Yard = yard, .Blocks = blocks};
    EXPECT_EQ(board.Occupied(), 3);
    EXPECT_EQ(board.Header(),
              "Carson \u00B7 70 positions \u00B7 3 occupied \u00B7 storage accrues per day in position");

    const YardBoard single{.Yard = Sized({{YardBlock::A, 1}}), .Blocks = {}};
    // The header uses "positions" for one as well, so its wording differs from that of a block
    // summary.
    EXPECT_EQ(single.Header(),
              "Carson \u00B7 1 positions \u00B7 0 occupied \u00B7 storage accrues per day in position");

    const YardBoard noYard{.Blocks = blocks};
    // Without a yard there is no name or size to show, so the header is empty, but the tiles are
    // still counted.
    EXPECT_EQ(noYard.Header(), "");
    EXPECT_EQ(noYard.Occupied(), 3);
    EXPECT_EQ(YardBoard{}.Occupied(), 0);
}

TEST(Yards, RowCountsAndDeleteRefusal) {
    const Yard yard = Sized({{YardBlock::A, 40}, {YardBlock::C, 10}});
    // A row takes its positions from its yard, here 40 + 10, and needs no occupancy map for that.
    EXPECT_EQ(YardRow{.Yard = yard}.Positions(), 50);

    struct Case {
        vt::ReadOnlyMap<YardBlock, int32_t> occupiedBy;
        int32_t occupied;
        std::optional<std::string> refusal;
    };
    // Refusal depends on the sum over all blocks, not on whether the map has entries: a null map,
    // an empty map and one holding only zeros all allow the delete. One unit gets the singular
    // sentence; 2 + 5 gives "7 units".
    const Case cases[] = {
        {nullptr, 0, std::nullopt},
        {vt::ReadOnlyMap<YardBlock, int32_t>::Empty(), 0, std::nullopt},
        {{{YardBlock::A, 0}, {YardBlock::B, 0}}, 0, std::nullopt},
        {{{YardBlock::C, 1}}, 1, "1 unit is in this yard. Gate it out before deleting it."},
        {{{YardBlock::A, 2}, {YardBlock::D, 5}},
         7,
         "7 units are in this yard. Gate them out before deleting it."},
        // The install never sends a negative count; if it does, the yard is not held back by it.
        {{{YardBlock::A, -3}}, -3, std::nullopt},
    };
    for (const auto& c : cases) {
        const YardRow row{.Yard = yard, .Place = "USLGB \u00B7 Long Beach", .OccupiedBy = c.occupiedBy};
        EXPECT_EQ(row.Occupied(), c.occupied);
        EXPECT_EQ(YardRules::DeleteRefusal(row), c.refusal);
    }
    // The sentence is built by its own function, so other callers can refuse with the same words
    // from a bare count.
    EXPECT_EQ(YardRules::YardOccupied(12), "12 units are in this yard. Gate them out before deleting it.");
}

TEST(Yards, ListAndMapMembersCompareByIdentity) {
    const vt::ReadOnlyList<YardBlockSize> blocks{{YardBlock::A, 40}};
    const vt::ReadOnlyList<YardBlockSize> sameItems{{YardBlock::A, 40}};
    const Yard yard{.Id = "Y1", .Name = "Carson", .Blocks = blocks};
    // With an edit that does nothing, the copy still shares the original's list and stays equal.
    EXPECT_EQ(yard, vt::With(yard, [](auto&) {}));
    // The items are the same, but the list is another object, so the yards differ.
    EXPECT_NE(yard, vt::With(yard, [&](auto& y) { y.Blocks = sameItems; }));

    const vt::ReadOnlyMap<YardBlock, int32_t> byBlock{{YardBlock::A, 2}};
    const vt::ReadOnlyMap<YardBlock, int32_t> sameEntries{{YardBlock::A, 2}};
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas inside them.
    EXPECT_EQ((YardRow{.Yard = yard, .OccupiedBy = byBlock}), (YardRow{.Yard = yard, .OccupiedBy = byBlock}));
    EXPECT_NE((YardRow{.Yard = yard, .OccupiedBy = byBlock}),
              (YardRow{.Yard = yard, .OccupiedBy = sameEntries}));
}

TEST(Yards, WireFormWritesComputedMembersAndReadsOnlyStoredOnes) {
    const Yard yard{.Id = "Y1",
                    .Name = "Carson <north>",
                    .PlaceLocode = "USLGB",
                    .Blocks = {{YardBlock::A, 40}, {YardBlock::B, 20}},
                    .ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::Zero())};
    const std::string json = Write(yard);
    // The last member is computed as 40 + 20. Angle brackets in the name are written as escapes,
    // and blocks inside the list are numbers, not letters.
    EXPECT_EQ(json, R"({"id":"Y1","name":"Carson \u003Cnorth\u003E","placeLocode":"USLGB",)"
                    R"("blocks":[{"block":0,"positions":40},{"block":1,"positions":20}],)"
                    R"("changedAt":"2025-03-04T08:30:00+00:00","positions":60})");
    const Yard back = Read<Yard>(json);
    // Members are compared singly because the list read back is a new object, and whole yards
    // compare lists by identity.
    EXPECT_EQ(back.Name, yard.Name);
    EXPECT_EQ(back.ChangedAt, yard.ChangedAt);
    ASSERT_EQ(back.Blocks.size(), 2u);
    EXPECT_EQ(back.Blocks[1], (YardBlockSize{YardBlock::B, 20}));

    // A sent "positions" is skipped: the count always comes from the blocks; a missing change time is null.
    const Yard sparse =
        Read<Yard>(R"({"id":"Y2","name":"East","placeLocode":"USOAK","blocks":[],"positions":99})");
    EXPECT_EQ(sparse.Positions(), 0);
    EXPECT_FALSE(sparse.ChangedAt.has_value());
    // An empty array stays an empty list and does not turn into null.
    EXPECT_FALSE(sparse.Blocks.IsNull());

    // Letters are accepted for a block only as map keys; as a member value it must be a number.
    EXPECT_THROW(Read<Yard>(R"({"id":"Y1","blocks":[{"block":"A","positions":1}]})"), vt::JsonException);
}

TEST(Yards, RowMapIsKeyedByBlockLetters) {
    const YardRow row{.Yard = Sized({{YardBlock::A, 40}}),
                      .Place = "Long Beach",
                      .OccupiedBy = {{YardBlock::A, 2}, {YardBlock::D, 1}}};
    const std::string json = Write(row);
    // The map uses letters as keys, and the row ends with its computed counts: 40 positions from
    // the yard and 2 + 1 = 3 occupied.
    EXPECT_NE(json.find(R"("occupiedBy":{"A":2,"D":1},"positions":40,"occupied":3})"), std::string::npos)
        << json;

    const YardRow back = Read<YardRow>(json);
    ASSERT_EQ(back.OccupiedBy.size(), 2u);
    EXPECT_EQ(back.OccupiedBy.At(YardBlock::A), 2);
    EXPECT_EQ(back.OccupiedBy.At(YardBlock::D), 1);
    // Blocks missing from the text get no zero entry, so a reader has to check for the key before
    // asking for its count.
    EXPECT_FALSE(back.OccupiedBy.ContainsKey(YardBlock::C));
    EXPECT_EQ(back.Occupied(), 3);
    EXPECT_EQ(back.Positions(), 40);
}

TEST(Yards, BoardAndSaveOnTheWire) {
    const YardTile tile{.Position = "B-01",
                        .Unit = "ABCU1234567",
                        .Detail = "Storage day 3",
                        .Dot = YardDot::Warn,
                        .GatedInAt = vt::DateTimeOffset(2025, 3, 1, 7, 0, 0, vt::TimeSpan::FromHours(-8)),
                        .DaysInPosition = 3};
    // The offset of -08:00 is kept as given and not converted to UTC.
    EXPECT_EQ(Write(tile), R"({"position":"B-01","unit":"ABCU1234567","detail":"Storage day 3","dot":1,)"
                           R"("gatedInAt":"2025-03-01T07:00:00-08:00","daysInPosition":3,"open":false})");
    // An open tile still writes all its members, with null for the unit, the gate-in time and the
    // days.
    EXPECT_EQ(Write(Free("B-02")), R"({"position":"B-02","unit":null,"detail":"","dot":0,"gatedInAt":null,)"
                                   R"("daysInPosition":null,"open":true})");

    // "open" from the wire never overrides the unit.
    const auto read = Read<YardTile>(R"({"position":"B-02","unit":null,"open":false})");
    EXPECT_TRUE(read.Open());

    // The text claims zero occupied and a summary of "ignored"; both are dropped, and the one tile
    // with a unit gives the real count.
    const auto view = Read<YardBlockView>(R"({"block":1,"tiles":[{"position":"B-01","unit":"X"}],)"
                                          R"("occupied":0,"summary":"ignored"})");
    EXPECT_EQ(view.Summary(), "1 position \u00B7 1 occupied \u00B7 storage accruing");
    const std::string viewJson = Write(view);
    // Cuts the text from the first computed member to the end, so the order and the closing brace
    // are checked as well. The doubled backslash makes the expected text contain the escape
    // itself.
    EXPECT_EQ(viewJson.substr(viewJson.find("\"occupied\"")),
              "\"occupied\":1,\"summary\":\"1 position \\u00B7 1 occupied \\u00B7 storage accruing\"}");

    const auto empty = Read<YardBoard>(R"({"yards":[],"yard":null,"blocks":[]})");
    EXPECT_FALSE(empty.Yard.has_value());
    // With no yard the computed header is written as empty text, not as null.
    EXPECT_EQ(Write(empty), R"({"yards":[],"yard":null,"blocks":[],"occupied":0,"header":""})");

    // A save has no "stored" member.
    const YardSaved refused{.Refusal = "Each block appears once. Pick another letter or remove the row."};
    EXPECT_EQ(Write(refused),
              R"({"yard":null,"refusal":"Each block appears once. Pick another letter or remove the row."})");
    // The refused save carries no yard, so no list takes part and the whole record can be
    // compared.
    EXPECT_EQ(Read<YardSaved>(Write(refused)), refused);

    const YardPosition position{.YardId = "Y1",
                                .Position = "A-07",
                                .UnitNum = "TRLU7654321",
                                .Kind = YardUnitKind::Equipment,
                                .GatedInAt =
                                    vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::FromHours(1))};
    // The computed id comes last, built from the yard id and the position. Kind 1 is Equipment.
    EXPECT_EQ(Write(position), R"({"yardId":"Y1","position":"A-07","unitNum":"TRLU7654321","kind":1,)"
                               R"("gatedInAt":"2025-03-04T08:30:00+01:00","id":"Y1:A-07"})");
    EXPECT_EQ(Read<YardPosition>(Write(position)), position);
}

TEST(YardSelectionTests, StartsNullAndKeepsTheLastValue) {
    YardSelection selection;
    EXPECT_FALSE(selection.LastOpenedYardId().has_value());
    selection.SetLastOpenedYardId("Y1");
    EXPECT_EQ(selection.LastOpenedYardId(), "Y1");
    // Setting null clears the choice, so there is no separate call for that.
    selection.SetLastOpenedYardId(std::nullopt);
    EXPECT_FALSE(selection.LastOpenedYardId().has_value());
}

TEST(YardSelectionTests, ReadersOnOtherThreadsSeeWholeValues) {
    // A reader racing a writer sees one of the written ids or null, never a torn text.
    YardSelection selection;
    // At 64 characters the ids are too long for the buffer that common std::string implementations
    // keep inside the object, so the text sits on the heap, where an unguarded read could see a
    // half-changed value. Using one repeated letter per id makes any mixture visible.
    const std::string first(64, 'a');
    const std::string second(64, 'b');
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            selection.SetLastOpenedYardId(i % 2 == 0 ? first : second);
    });
    for (int i = 0; i < 2000; ++i) {
        // Read once per round and kept, because a second call could return a different id than the
        // one just checked.
        const auto seen = selection.LastOpenedYardId();
        // The reader may run before the first write, so null is a valid result and is not counted
        // as a failure.
        if (seen) {
            // A non-fatal check matters here: a fatal one would return while the writer is still
            // joinable, and destroying such a thread ends the program.
            EXPECT_TRUE(*seen == first || *seen == second);
        }
    }
    // The writer uses selection and both strings by reference, so it has to finish before they go
    // out of scope.
    writer.join();
}

} // namespace
