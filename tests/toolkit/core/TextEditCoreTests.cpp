/*
 * Drives one line-editing model through its public calls and checks the UTF-16 indices it answers
 * with. The texts are segmented into grapheme clusters, and the expectations on caret moves,
 * deletions and hit testing are stated against those cluster boundaries. Where an answer is hard
 * to list by hand, a second way of computing it serves as the reference: segmenting the text
 * afresh, scanning the boundaries one by one, or measuring a prefix alone. The clipboard test also
 * needs an owner attached to a rendered scene, and the last tests cover the prefix widths that hit
 * testing takes as input.
 */
#include "TestElements.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Core/MeasuredPrefixes.h"
#include "Toolkit/Core/TextEditCore.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include "vt/encoding.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace Vantrel;

namespace {

using Boundaries = std::vector<int32_t>;

// The flag has to go to the constructor because it changes how Assign segments the text: with it a
// carriage return and a line feed are two clusters, without it they are one.
TextEditCore CoreWith(std::u16string_view text, bool lineFeedsApart = false) {
    TextEditCore core(lineFeedsApart);
    core.Assign(text);
    return core;
}

// --- cluster boundaries ------------------------------------------------------------------------------

struct ClusterCase {
    const char* Name;
    std::u16string Text;
    bool LineFeedsApart;
    // Indices in UTF-16 units, with 0 and the text length included, so an empty text still has the
    // one boundary 0.
    Boundaries Expected;
};

// A surrogate half without its partner counts as a character of its own: a mark after a lone low
// half joins it, giving {0, 1, 3}. A mark after a line feed joins nothing and stands alone.
TEST(TextEditCoreTest, ClusterBoundariesFollowGraphemeClusters) {
    // The literal with the lone high surrogate is split in two because a hex escape takes in as
    // many hex digits as follow, and the "b" would be read as one of them.
    const std::vector<ClusterCase> cases = {
        {"plain letters", u"abc", false, {0, 1, 2, 3}},
        {"empty text", u"", false, {0}},
        {"combining acute after e", u"e\u0301x", false, {0, 2, 3}},
        {"two combining marks", u"a\u0301\u0302b", false, {0, 3, 4}},
        {"surrogate pair", u"a\U0001F69Ab", false, {0, 1, 3, 4}},
        {"emoji with skin tone", u"\U0001F44D\U0001F3FDx", false, {0, 4, 5}},
        {"two flags", u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", false, {0, 4, 8}},
        {"joined family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467!", false, {0, 8, 9}},
        {"lone high surrogate",
         u"a\xD800"
         u"b",
         false,
         {0, 1, 2, 3}},
        {"lone low surrogate", u"a\xDC00\u0301", false, {0, 1, 3}},
        {"carriage return and line feed", u"a\r\nb", false, {0, 1, 3, 4}},
        {"line feed apart from carriage return", u"a\r\nb", true, {0, 1, 2, 3, 4}},
        {"mark after a line feed", u"a\n\u0301", true, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        const auto core = CoreWith(c.Text, c.LineFeedsApart);
        EXPECT_EQ(core.Boundaries(), c.Expected) << c.Name;
    }
}

// Pieces chosen to join with their neighbours: marks, joiners, regional indicators, halves of pairs.
const std::vector<std::u16string> TrickyPieces = {
    u"a",      u"e",      u"\u0301", u"\u200D", u"\U0001F468", u"\U0001F3FD", u"\U0001F1E9",   u"\U0001F1EA",
    u"\xD83D", u"\xDE9A", u"\n",     u"\r",     u" ",          u"xyz",        u"\u1100\u1161",
};

// Failing texts are printed as hex units, since they may hold lone surrogate halves that have no
// valid text form. "a" and a high half print as "0061 D83D ".
std::string UnitsOf(std::u16string_view text) {
    std::string out;
    for (char16_t c : text)
        out += fmt::format("{:04X} ", unsigned(c));
    return out;
}

// Every edit must leave the same boundaries as segmenting the new text from scratch.
TEST(TextEditCoreTest, EditsKeepTheBoundariesOfTheWholeText) {
    for (bool lineFeedsApart : {false, true}) {
        // The fixed seed repeats the same edits on each run and for both line feed modes, so a
        // reported step number can be reproduced.
        std::mt19937 random(20261218);
        TextEditCore core(lineFeedsApart);
        for (int step = 0; step < 1500; ++step) {
            const int32_t length = core.Length();
            // Gives 0 to most, both included. The + 1 also keeps the divisor from being zero when
            // the text is empty.
            const auto pick = [&](int32_t most) {
                return static_cast<int32_t>(random() % static_cast<uint32_t>(most + 1));
            };
            // Any unit index will do, even one inside a cluster or between the halves of a pair,
            // so edits also split clusters and make new ones.
            const int32_t start = pick(length);
            const int32_t end = start + pick(std::min(length - start, 6));
            std::u16string with;
            // Zero pieces makes the step a plain deletion, or no change at all when the range is
            // empty too.
            for (int32_t n = pick(3); n > 0; --n)
                with += TrickyPieces[random() % TrickyPieces.size()];
            // Taken before Replace, because the failure message shows the text the edit started
            // from.
            const auto before = UnitsOf(core.Text());
            core.Replace(start, end, with, start, start);
            const auto fresh = CoreWith(core.Text(), lineFeedsApart);
            // Stops at the first mismatch: each step edits the text the last one left, so later
            // steps would only repeat the same error.
            ASSERT_EQ(core.Boundaries(), fresh.Boundaries())
                << "step " << step << ": [" << start << ", " << end << ") of " << before << " became "
                << UnitsOf(with);
        }
    }
}

TEST(TextEditCoreTest, AnEditFarFromTheStartKeepsItsNeighboursBoundaries) {
    // A long run of flags pairs from its start: inserting one indicator re-pairs everything after it.
    std::u16string flags;
    for (int i = 0; i < 200; ++i)
        flags += u"\U0001F1E9\U0001F1EA";
    auto core = CoreWith(flags);
    // Index 2 lies between the two indicators of the first flag. The new one pairs with the first,
    // each later pair shifts by one indicator, and the last of the 401 is left without a partner.
    core.Replace(2, 2, u"\U0001F1EB", 0, 0);
    EXPECT_EQ(core.Boundaries(), CoreWith(core.Text()).Boundaries());
    // Takes the two units of the inserted indicator out again, so all 200 flags must pair as they
    // did at first.
    core.Replace(2, 4, u"", 0, 0);
    EXPECT_EQ(core.Boundaries(), CoreWith(flags).Boundaries());
}

// --- navigation ----------------------------------------------------------------------------------

struct MoveCase {
    const char* Name;
    std::u16string Text;
    int32_t Caret;
    int32_t Anchor;
    // -1 steps towards the start and +1 towards the end.
    int Direction;
    bool Extend;
    int32_t Expected;
};

// Without Extend a selection collapses to its lower or upper end, whichever lies in the direction
// of the step, and no cluster is crossed: caret 3 and anchor 1 going left gives 1. With Extend the
// step counts from the caret alone, so caret 4 with anchor 0 goes over the two-unit emoji to 2.
TEST(TextEditCoreTest, StepsGoOneClusterOrCollapseTheSelection) {
    const std::vector<MoveCase> cases = {
        {"right over a letter", u"abc", 1, 1, +1, false, 2},
        {"right over a pair", u"a\U0001F69Ab", 1, 1, +1, false, 3},
        {"left over a pair", u"a\U0001F69Ab", 3, 3, -1, false, 1},
        {"right over a letter with its mark", u"e\u0301x", 0, 0, +1, false, 2},
        {"left over a flag", u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 8, 8, -1, false, 4},
        {"left at the start stays", u"ab", 0, 0, -1, false, 0},
        {"right at the end stays", u"ab", 2, 2, +1, false, 2},
        {"left collapses to the start", u"abcd", 3, 1, -1, false, 1},
        {"right collapses to the end", u"abcd", 1, 3, +1, false, 3},
        {"shift left extends one cluster", u"ab\U0001F69A", 4, 0, -1, true, 2},
    };
    for (const auto& c : cases) {
        auto core = CoreWith(c.Text);
        core.Select(c.Caret, c.Anchor);
        EXPECT_EQ(core.StepTarget(c.Direction, c.Extend), c.Expected) << c.Name;
    }
}

TEST(TextEditCoreTest, WordMovesPassOverSpacesThenOneRunOfALike) {
    // "let x_1 = caf\u00e9\u0301(\U0001F69A);\n  ok"
    const auto core = CoreWith(u"let x_1 = caf\u00e9\u0301(\U0001F69A);\n  ok", true);
    // Letters, digits and the underscore form one kind of run, punctuation and symbols another,
    // and a line feed is passed over like a space. From 21, going back skips the line feed at 20
    // and then the run "(", emoji, ")", ";" to stop at 15. Index 14 lies inside a cluster and
    // gives the same answers as 15, the end of that cluster.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> cases = {
        // index, previous word start, next word end
        {0, 0, 3},
        {3, 0, 7},
        {4, 0, 7},
        {5, 4, 7},
        {8, 4, 9},
        {10, 8, 15},
        // inside "e" with its mark, then the run "(", emoji, ")", ";" and the line break
        {14, 10, 20},
        {15, 10, 20},
        {16, 15, 20},
        {19, 15, 20},
        {21, 15, 25},
        {25, 23, 25},
    };
    for (const auto& [index, previous, next] : cases) {
        EXPECT_EQ(core.PreviousWordStart(index), previous) << "from " << index;
        EXPECT_EQ(core.NextWordEnd(index), next) << "from " << index;
    }
}

TEST(TextEditCoreTest, LinesEndAtLineFeeds) {
    const auto core = CoreWith(u"ab\n\ncd", true);
    // The end of a line is the index of its line feed, which is not part of the line, so the empty
    // line at 3 starts and ends at 3. Indices outside the text count as its nearest end: -3
    // answers like 0 and 99 like 6.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> cases = {
        {0, 0, 2}, {2, 0, 2}, {3, 3, 3}, {4, 4, 6}, {6, 4, 6}, {-3, 0, 2}, {99, 4, 6},
    };
    for (const auto& [index, start, end] : cases) {
        EXPECT_EQ(core.LineStart(index), start) << "at " << index;
        EXPECT_EQ(core.LineEnd(index), end) << "at " << index;
    }
}

// The boundaries here are 0, 2 and 4. An index inside a cluster goes down to the start of that
// cluster, and one outside the text goes to the nearer end. Only a call that extends leaves the
// anchor where it was.
TEST(TextEditCoreTest, TheCaretRestsOnlyOnBoundaries) {
    auto core = CoreWith(u"e\u0301\U0001F69A");
    core.SetCaret(1, false);
    EXPECT_EQ(core.Caret(), 0);
    core.SetCaret(3, false);
    EXPECT_EQ(core.Caret(), 2);
    core.SetCaret(99, true);
    EXPECT_EQ(core.Caret(), 4);
    EXPECT_EQ(core.Anchor(), 2);
    core.SetCaret(-5, false);
    EXPECT_EQ(core.Caret(), 0);
    EXPECT_EQ(core.Anchor(), 0);
}

// --- edits -------------------------------------------------------------------------------------------

TEST(TextEditCoreTest, DeletionsRemoveWholeClusters) {
    // Nine units but four clusters: the flag takes four units, the emoji two, the "e" with its
    // mark two and the "a" one.
    auto core = CoreWith(u"ae\u0301\U0001F69A\U0001F1E9\U0001F1EA");
    core.SetCaret(core.Length(), false);
    core.Backspace();
    EXPECT_EQ(core.Text(), u"ae\u0301\U0001F69A");
    core.Backspace();
    EXPECT_EQ(core.Text(), u"ae\u0301");
    core.SetCaret(1, false);
    core.DeleteForward();
    EXPECT_EQ(core.Text(), u"a");
    EXPECT_EQ(core.Caret(), 1);
    core.DeleteForward(); // at the end: nothing
    core.SetCaret(0, false);
    core.Backspace(); // at the start: nothing
    EXPECT_EQ(core.Text(), u"a");

    // Removing a line feed lets a mark join the letter before it; the caret does not stay inside.
    auto lines = CoreWith(u"a\n\u0301", true);
    lines.SetCaret(2, false);
    // The caret would come to rest at 1, which is now between the letter and its mark, so it goes
    // down to 0.
    lines.Backspace();
    EXPECT_EQ(lines.Text(), u"a\u0301");
    EXPECT_EQ(lines.Caret(), 0);
}

TEST(TextEditCoreTest, AMarkTypedAfterALetterPutsTheCaretAfterTheCluster) {
    auto core = CoreWith(u"ex");
    core.SetCaret(1, false);
    // The mark makes no cluster of its own, yet the caret belongs after what was typed: from 1 it
    // goes to 2, the end of the joined cluster.
    core.Insert(u"\u0301");
    EXPECT_EQ(core.Text(), u"e\u0301x");
    EXPECT_EQ(core.Caret(), 2);
    // Typing replaces the selection and leaves the caret after what was typed.
    core.Select(3, 0);
    core.Insert(u"\U0001F69A");
    EXPECT_EQ(core.Text(), u"\U0001F69A");
    EXPECT_EQ(core.Caret(), 2);
    EXPECT_FALSE(core.HasSelection());
}

TEST(TextEditCoreTest, ChangesAreReportedWithTheNewCaretInPlace) {
    auto core = CoreWith(u"hello world");
    std::vector<std::pair<TextEditCore::Change, int32_t>> seen;
    // Set after CoreWith has assigned the first text, so that assignment is not among the changes
    // seen. The caret is read inside the callback to record where it stands at the moment of the
    // report.
    core.Changed = [&](const TextEditCore::Change& change) { seen.push_back({change, core.Caret()}); };
    // The caret is at the upper end and the anchor at the lower one; the reported Start must be
    // the lower, 6, whichever way the selection was made.
    core.Select(11, 6);
    core.Insert(u"there");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first.Start, 6);
    EXPECT_EQ(seen[0].first.Removed, 5);
    EXPECT_EQ(seen[0].first.Inserted, 5);
    EXPECT_EQ(seen[0].second, 11);
    // Assigning only reports the range that differs, and nothing for an equal text.
    EXPECT_TRUE(core.Assign(u"hello thereafter"));
    EXPECT_EQ(seen.back().first.Start, 11);
    EXPECT_EQ(seen.back().first.Removed, 0);
    EXPECT_EQ(seen.back().first.Inserted, 5);
    EXPECT_FALSE(core.Assign(u"hello thereafter"));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(TextEditCoreTest, AssigningKeepsTheBlinkAndMovesACaretBeyondTheEnd) {
    auto core = CoreWith(u"abcdef");
    // Caret 6 lies beyond the new text's three units. Both ends go to 3, so no selection is left,
    // even though the anchor at 2 was within the new length.
    core.Select(6, 2);
    core.Tick(0.7f);
    core.Assign(u"a\U0001F69A");
    EXPECT_EQ(core.Caret(), 3);
    EXPECT_EQ(core.Anchor(), 3);
    // Assigning does not restart the blink: the clock still reads 0.7, which falls in the hidden
    // part. Moving the caret does show it again.
    EXPECT_FLOAT_EQ(core.BlinkClock(), 0.7f);
    EXPECT_FALSE(core.CaretBlinkOn());
    core.SetCaret(0, false);
    EXPECT_TRUE(core.CaretBlinkOn());
}

TEST(TextEditCoreTest, TypedSurrogateHalvesArePairedOrDropped) {
    TextEditCore core;
    // Room for both halves of a pair, since one call can hand back two units.
    char16_t units[2];
    // A high half gives nothing yet; it is held until the next unit shows whether it has a
    // partner.
    EXPECT_TRUE(core.JoinTyped(u'\xD83D', units).empty());
    EXPECT_EQ(core.JoinTyped(u'\xDE9A', units), std::u16string_view(u"\U0001F69A"));
    EXPECT_TRUE(core.JoinTyped(u'\xDE9A', units).empty()); // a low half alone
    EXPECT_TRUE(core.JoinTyped(u'\xD83D', units).empty());
    core.FocusLost(); // drops the waiting half
    EXPECT_TRUE(core.JoinTyped(u'\xDE9A', units).empty());
    EXPECT_EQ(core.JoinTyped(u'a', units), std::u16string_view(u"a"));
}

TEST(TextEditCoreTest, UndoStepsJoinRunsOfTypingAndDeleting) {
    TextEditCore core;
    for (char16_t c : std::u16string(u"hello")) {
        // Has to come before the edit, because undoing returns to the text as it was when the step
        // was recorded.
        core.RecordStep(TextEditCore::StepKind::Typing);
        core.Insert(std::u16string(1, c));
    }
    core.RecordStep(TextEditCore::StepKind::Deleting);
    core.Backspace();
    core.RecordStep(TextEditCore::StepKind::Deleting);
    core.Backspace();
    // Seven recorded edits make two steps: five of typing and two of deleting. A change of kind
    // starts a new step.
    EXPECT_EQ(core.UndoDepth(), 2);
    ASSERT_TRUE(core.Undo());
    EXPECT_EQ(core.Text(), u"hello");
    EXPECT_EQ(core.Caret(), 5);
    ASSERT_TRUE(core.Undo());
    EXPECT_EQ(core.Text(), u"");
    EXPECT_FALSE(core.Undo());
    ASSERT_TRUE(core.Redo());
    EXPECT_EQ(core.Text(), u"hello");
    // Redo has to bring back the boundaries along with the text, or later moves would work on
    // those of the empty text.
    EXPECT_EQ(core.Boundaries(), (Boundaries{0, 1, 2, 3, 4, 5}));
    // At this point one step can be undone and one redone, so both checks below have something to
    // clear.
    core.ClearHistory();
    EXPECT_FALSE(core.CanUndo());
    EXPECT_FALSE(core.CanRedo());
}

// --- clipboard -----------------------------------------------------------------------------------

class MemoryClipboard : public IClipboard {
public:
    std::string Content;
    std::string Text() override { return Content; }
    void SetText(std::string value) override { Content = std::move(value); }
};

TEST(TextEditCoreTest, TheClipboardIsTheOwnersScenes) {
    auto core = CoreWith(u"caf\u00e9 au lait");
    core.Select(4, 0);
    auto owner = std::make_shared<Testing::Probe>();
    // The owner is in no scene yet, so there is no clipboard to reach: copying reports false and
    // reading gives no value, which differs from an empty text.
    EXPECT_FALSE(core.CopySelection(*owner));
    EXPECT_FALSE(TextEditCore::ClipboardText(*owner).has_value());

    auto scene = std::make_shared<UiScene>();
    auto clipboard = std::make_shared<MemoryClipboard>();
    scene->SetClipboard(clipboard);
    scene->SetRoot(owner);
    auto surface = Gfx::Surface::MakeRaster(20, 20);
    scene->Render(surface->GetCanvas(), 0); // attaches the owner
    EXPECT_TRUE(core.CopySelection(*owner));
    EXPECT_EQ(clipboard->Content, "caf\u00e9");
    // The clipboard holds UTF-8 while the core works in UTF-16, so this checks the conversion in
    // both directions.
    EXPECT_EQ(TextEditCore::ClipboardText(*owner), std::u16string(u"caf\u00e9"));
    core.Select(2, 2);
    EXPECT_FALSE(core.CopySelection(*owner)); // nothing selected
}

// --- hit testing ---------------------------------------------------------------------------------

TEST(TextEditCoreTest, AClickFindsTheNearestClusterEdgeAndTheEarlierOnATie) {
    // "a", "e" with a combining mark, "b": the mark adds no width, and 2 is inside a cluster.
    const auto core = CoreWith(u"ae\u0301b");
    // One entry for each unit index from 0 to the length, five for four units. Entries 2 and 3 are
    // equal because the mark has no width.
    const std::vector<float> widths{0, 10, 20, 20, 30};
    // At 15 the edges at 10 and 20 are equally far, and the earlier one, index 1, wins; 15.5 is
    // nearer to 20, which is index 3 and never 2. A position that is not a number gives the start
    // of the range.
    const std::vector<std::pair<float, int32_t>> cases = {
        {-4, 0}, {4, 0},  {5, 0},  {6, 1},  {15, 1}, {15.5f, 3},
        {19, 3}, {24, 3}, {25, 3}, {26, 4}, {99, 4}, {NAN, 0},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(core.NearestBoundary(0, 4, widths, x), expected) << "x = " << x;
}

TEST(TextEditCoreTest, HitTestingARowStartsAtTheRowAndStopsAtItsEnd) {
    const auto core = CoreWith(u"one\ntwo e\u0301", true);
    // The row "two e\u0301" (4 to 10), widths from its start.
    const std::vector<float> widths{0, 8, 16, 24, 28, 36, 36};
    EXPECT_EQ(core.NearestBoundary(4, 10, widths, -3), 4);
    EXPECT_EQ(core.NearestBoundary(4, 10, widths, 33), 10);
    EXPECT_EQ(core.NearestBoundary(4, 10, widths, 500), 10);
    EXPECT_EQ(core.NearestBoundary(4, 10, widths, 12), 5);
}

// Agrees with measuring the distance to every boundary, on widths with zero-width clusters.
TEST(TextEditCoreTest, HitTestingAgreesWithTryingEveryBoundary) {
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += i % 7 == 3 ? u"e\u0301" : i % 11 == 5 ? u"\U0001F69A" : u"w";
    const auto core = CoreWith(text);
    std::mt19937 random(7);
    std::vector<float> widths{0};
    // Steps of 0, 2.5, 5 or 7.5 are exact in a float, and a step of 0 lets neighbouring boundaries
    // share one position.
    for (size_t i = 1; i <= text.size(); ++i)
        widths.push_back(widths.back() + float(random() % 4) * 2.5f);
    // Steps of a quarter are exact too, so x lands right on the midpoints between edges and the
    // ties are really tried. The strict comparison below keeps the earlier boundary on a tie, as
    // NearestBoundary must.
    for (float x = -5; x < widths.back() + 5; x += 0.25f) {
        int32_t best = 0;
        float bestDistance = std::fabs(x);
        for (int32_t b : core.Boundaries())
            if (b > 0 && std::fabs(x - widths[size_t(b)]) < bestDistance) {
                bestDistance = std::fabs(x - widths[size_t(b)]);
                best = b;
            }
        ASSERT_EQ(core.NearestBoundary(0, core.Length(), widths, x), best) << "x = " << x;
    }
}

TEST(TextEditCoreTest, FallbackWidthsAreTheMeasuredWidthsOfEveryPrefix) {
    const auto font = ThemeData::Default()->Typography.Font(13);
    // Latin, a mask dot, an emoji and CJK: some of it drawn in faces that stand in for the UI font.
    const std::u16string text = u"Ab \u25CF\u25CF caf\u00e9 \U0001F69A \u6F22\u5B57 e\u0301 ok";
    std::vector<float> widths;
    MeasuredPrefixes::FallbackWidths(font, text, widths);
    ASSERT_EQ(widths.size(), text.size() + 1);
    const auto core = CoreWith(text);
    // Only boundaries are compared: a prefix cut between the halves of a pair could not be turned
    // into valid UTF-8. The widths must be equal, not just close, to those of measuring each
    // prefix alone.
    for (int32_t b : core.Boundaries())
        EXPECT_EQ(widths[size_t(b)],
                  GlyphFallback::Measure(vt::encoding::Utf16ToUtf8(text.substr(0, size_t(b))), font))
            << "prefix of " << b << " units";
}

TEST(TextEditCoreTest, MeasuredPrefixesMeasureAgainOnlyForANewTextOrFont) {
    int measured = 0;
    // Wraps the real measuring with a counter, so the test sees when widths are computed and when
    // kept ones are handed out.
    MeasuredPrefixes prefixes([&](const Gfx::Font& font, std::u16string_view text, std::vector<float>& out) {
        ++measured;
        MeasuredPrefixes::FallbackWidths(font, text, out);
    });
    const auto font = ThemeData::Default()->Typography.Font(13);
    prefixes.Widths(font, u"abc");
    prefixes.Widths(font, u"abc");
    EXPECT_EQ(measured, 1);
    prefixes.Widths(font, u"abd");
    EXPECT_EQ(measured, 2);
    const auto larger = ThemeData::Default()->Typography.Font(20);
    const float large = prefixes.Widths(larger, u"abd").back();
    // Only the latest font and text are kept. The larger font makes the third measurement, and
    // going back to the smaller one with the same text makes the fourth.
    const float small = prefixes.Widths(font, u"abd").back();
    EXPECT_GT(large, small);
    EXPECT_EQ(measured, 4);
}

} // namespace
