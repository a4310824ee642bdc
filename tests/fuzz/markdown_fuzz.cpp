// Parses arbitrary bytes as markdown, whole and as a stream that grows at a split point: no run is
// empty or mergeable with its neighbour, tables are rectangular, lists start at 1 or above, and the
// streamed result equals the whole parse block for block.
#include "Toolkit/Views/Markdown/MarkdownParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Vantrel::Markdown;

namespace {

// Ends the run by abort, so a caller needs no return after it and the checks that follow may rely
// on the condition having held.
void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Adjacent runs with the same style and link should have been merged by the parser. For example,
// "ab" held as two plain runs "a" and "b" stops the run, while a plain run beside a bold one
// passes.
void CheckRuns(const MdInlines& runs) {
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].Text.empty()) Fail("an empty run");
        if (i > 0 && runs[i].Style == runs[i - 1].Style && runs[i].LinkUrl == runs[i - 1].LinkUrl)
            Fail("two neighbouring runs of one style");
        if (runs[i].Color) Fail("a run with a colour");
    }
}

bool SameRuns(const MdInlines& a, const MdInlines& b) {
    return a.Vector() == b.Vector();
}

// Declared ahead because quotes and list items hold blocks of their own, so SameBlock and
// SameBlocks call each other.
bool SameBlocks(const MdBlocks& a, const MdBlocks& b);

bool SameBlock(const MdBlock& a, const MdBlock& b) {
    // The type names must match before anything else is compared: the casts of b below are
    // unchecked and rely on it.
    if (a.TypeShortName() != b.TypeShortName() || a.Source != b.Source) return false;
    if (const auto* h = dynamic_cast<const MdHeading*>(&a))
        return h->Level == static_cast<const MdHeading&>(b).Level && SameRuns(h->Inlines, static_cast<const MdHeading&>(b).Inlines);
    if (const auto* p = dynamic_cast<const MdParagraph*>(&a))
        return SameRuns(p->Inlines, static_cast<const MdParagraph&>(b).Inlines);
    if (const auto* q = dynamic_cast<const MdBlockquote*>(&a))
        return SameBlocks(q->Blocks, static_cast<const MdBlockquote&>(b).Blocks);
    if (const auto* l = dynamic_cast<const MdList*>(&a)) {
        const auto& m = static_cast<const MdList&>(b);
        // The item counts are compared here so that the loop below can index both lists with one
        // counter.
        if (l->Ordered != m.Ordered || l->Start != m.Start || l->Items.size() != m.Items.size()) return false;
        for (size_t i = 0; i < l->Items.size(); ++i)
            if (!SameBlocks(l->Items[i].Blocks, m.Items[i].Blocks)) return false;
        return true;
    }
    if (const auto* t = dynamic_cast<const MdTable*>(&a)) {
        const auto& u = static_cast<const MdTable&>(b);
        if (t->Alignments.Vector() != u.Alignments.Vector() || t->Rows.size() != u.Rows.size()) return false;
        for (size_t c = 0; c < t->HeaderCells.size(); ++c)
            if (!SameRuns(t->HeaderCells[c], u.HeaderCells[c])) return false;
        for (size_t r = 0; r < t->Rows.size(); ++r)
            for (size_t c = 0; c < t->Rows[r].size(); ++c)
                if (!SameRuns(t->Rows[r][c], u.Rows[r][c])) return false;
        return true;
    }
    // Block kinds without a branch above are left to their own Equals.
    return a.Equals(b);
}

bool SameBlocks(const MdBlocks& a, const MdBlocks& b) {
    // Unequal lengths return early, which keeps b[i] in range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameBlock(*a[i], *b[i])) return false;
    return true;
}

// Goes down into quotes and list items, so nested blocks keep the same rules as top-level ones.
// Kinds not named here pass without a check.
void Check(const MdBlocks& blocks) {
    for (const auto& block : blocks) {
        if (const auto* h = dynamic_cast<const MdHeading*>(block.get())) {
            if (h->Level < 1 || h->Level > 6) Fail("a heading level outside 1 to 6");
            CheckRuns(h->Inlines);
        } else if (const auto* p = dynamic_cast<const MdParagraph*>(block.get())) {
            CheckRuns(p->Inlines);
        } else if (const auto* q = dynamic_cast<const MdBlockquote*>(block.get())) {
            Check(q->Blocks);
        } else if (const auto* l = dynamic_cast<const MdList*>(block.get())) {
            // An ordered list may start at any number from 1 up, but an unordered one must hold
            // exactly 1: a bullet list with a start of 4 fails here too.
            if (l->Start < 1 || (!l->Ordered && l->Start != 1)) Fail("a list start below 1");
            for (const auto& item : l->Items)
                Check(item.Blocks);
        } else if (const auto* t = dynamic_cast<const MdTable*>(block.get())) {
            // The header sets the width: with three header cells there must be three alignments,
            // and three cells in each row below.
            if (t->Alignments.size() != t->HeaderCells.size()) Fail("alignments and header differ in count");
            for (const auto& cell : t->HeaderCells)
                CheckRuns(cell);
            for (const auto& row : t->Rows) {
                if (row.size() != t->HeaderCells.size()) Fail("a table row of another width");
                for (const auto& cell : row)
                    CheckRuns(cell);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto whole = MarkdownParser::Parse(text);
    Check(whole.Blocks);
    if (size > 0) {
        // The modulus is size + 1 so that the split can be anything from 0 (nothing yet) to size
        // (all of it). Ten bytes beginning with '#' (35) split at 35 % 11 = 2. The first byte
        // stays part of the text, and the split never passes 255.
        const size_t split = data[0] % (size + 1);
        MarkdownStream stream;
        stream.Update(text.substr(0, split));
        // The second update is given the text from its beginning, not just the part after the
        // split.
        if (!SameBlocks(stream.Update(text).Blocks, whole.Blocks)) Fail("the streamed parse differs from the whole");
    }
    return 0;
}
