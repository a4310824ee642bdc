#pragma once

// The editing state every text input shares: the UTF-16 text, its grapheme cluster boundaries, the
// caret and the selection, the edit primitives, typing of surrogate pairs, the clipboard, the caret's
// blink clock and undo snapshots. A control holds one and keeps only what it draws and how keys map
// onto these operations; a single-line box, the multi-line editor and anything else that edits text
// (a code view, a grid cell editor, a composer) behave the same way at the character level.
//
// Cluster boundaries are kept for the whole text and updated around each edit only, so caret moves
// never re-segment the text. Hit testing uses widths measured once per text and font
// (MeasuredPrefixes) and searched by bisection, so a click costs a logarithmic search rather than a
// measurement of every prefix.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class UiElement;

namespace TextUnits {

constexpr bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

inline int32_t LengthOf(std::u16string_view text) {
    return static_cast<int32_t>(text.size());
}

// Every grapheme cluster boundary of text, its start and end included, ascending, each plus offset
// (the position of the text inside a larger one). A lone surrogate is a cluster of its own, one unit
// long.
std::vector<int32_t> ClusterBoundaries(std::u16string_view text, int32_t offset = 0);

} // namespace TextUnits

class TextEditCore {
public:
    // What one edit did: `Removed` units at `Start` were replaced by `Inserted` units.
    struct Change {
        int32_t Start = 0;
        int32_t Removed = 0;
        int32_t Inserted = 0;
    };

    // Undo steps: typing and deleting runs join into one step each; anything else is a step alone.
    enum class StepKind { None, Typing, Deleting, Other };
    struct Snapshot {
        std::u16string Text;
        int32_t Caret = 0;
        int32_t Anchor = 0;
    };

    // With lineFeedsApart, a line feed always stands alone between two boundaries (a carriage return
    // before it is a cluster of its own), so no cluster ever spans two lines of a multi-line text.
    explicit TextEditCore(bool lineFeedsApart = false) : m_lineFeedsApart(lineFeedsApart) {}

    // Raised after every change of the text, once text, caret and anchor have their new values.
    std::function<void(const Change&)> Changed;

    // --- text ------------------------------------------------------------------------------------
    const std::u16string& Text() const { return m_text; }
    int32_t Length() const { return TextUnits::LengthOf(m_text); }
    // Counts the changes of the text; a cache keyed by it knows when to measure again.
    uint64_t Version() const { return m_version; }
    // Replaces [start, end) with `with` and sets caret and anchor (each clamped, not snapped); the
    // blink restarts. Boundaries are recomputed only around the change.
    void Replace(int32_t start, int32_t end, std::u16string_view with, int32_t caret, int32_t anchor);
    // Sets the text from outside: nothing when it is equal; else a caret beyond the new end moves to
    // it (onto a boundary), the selection and a half-typed pair are dropped, and the blink clock is
    // kept. Only the range in which the texts differ counts as changed. False when it was equal.
    bool Assign(std::u16string_view text);

    // --- cluster boundaries ------------------------------------------------------------------------
    const std::vector<int32_t>& Boundaries() const;
    int32_t BoundaryAtOrBefore(int32_t index) const;
    int32_t BoundaryAtOrAfter(int32_t index) const;
    // The boundary one cluster before or after index (index itself at either end of the text).
    int32_t PreviousBoundary(int32_t index) const;
    int32_t NextBoundary(int32_t index) const;

    // --- words and lines ---------------------------------------------------------------------------
    // Word-wise moves for inputs that bind them: a word is a run of clusters that start with a
    // letter, a digit or an underscore, or a run of other visible clusters (punctuation); white space
    // between words, line feeds included, is passed over.
    int32_t PreviousWordStart(int32_t index) const;
    int32_t NextWordEnd(int32_t index) const;
    // The start of the line holding index (just after the line feed before it) and its end (at the
    // line feed after it, or the text's end), for inputs that keep no line index of their own.
    int32_t LineStart(int32_t index) const;
    int32_t LineEnd(int32_t index) const;

    // --- caret and selection -----------------------------------------------------------------------
    int32_t Caret() const { return m_caret; }
    int32_t Anchor() const { return m_anchor; }
    int32_t SelectionStart() const { return std::min(m_caret, m_anchor); }
    int32_t SelectionEnd() const { return std::max(m_caret, m_anchor); }
    bool HasSelection() const { return m_caret != m_anchor; }
    std::u16string_view Selected() const;
    // Caret to the cluster boundary at or before index (clamped); without extend the anchor follows.
    // The blink restarts.
    void SetCaret(int32_t index, bool extend);
    // Caret and anchor as given, clamped but not snapped; the blink is left alone.
    void Select(int32_t caret, int32_t anchor);
    void SelectAll() { Select(Length(), 0); }
    // The caret target of a one-step move: with a selection and no extend, the selection's edge in
    // that direction; else one cluster over.
    int32_t StepTarget(int direction, bool extend) const;

    // --- edits -----------------------------------------------------------------------------------
    // Each ends with the caret on a boundary and no selection. At the ends of the text Backspace and
    // DeleteForward change nothing.
    void Backspace();
    void DeleteForward();
    void DeleteSelection();
    // Replaces the selection with s; the caret goes after s, or after the cluster s merged into (a
    // combining mark or a joiner typed after a letter).
    void Insert(std::u16string_view s);

    // --- typing ----------------------------------------------------------------------------------
    // Pairs typed units so the text never holds half a character: a high half waits for its low
    // half, and a low half without one is dropped. Returns what to insert, kept in `units`.
    std::u16string_view JoinTyped(char16_t c, char16_t (&units)[2]);
    void DropPendingUnit() { m_pendingHigh = 0; }

    // --- clipboard (the scene's, through the owning element) ----------------------------------------
    // False when nothing was copied: no selection, no scene or no clipboard.
    bool CopySelection(const UiElement& owner) const;
    static bool HasClipboard(const UiElement& owner);
    // The clipboard's text, or nothing without a scene or a clipboard.
    static std::optional<std::u16string> ClipboardText(const UiElement& owner);

    // --- focus and blink -----------------------------------------------------------------------------
    float BlinkClock() const { return m_blink; }
    void RestartBlink() { m_blink = 0; }
    void Tick(float dt) { m_blink += dt; }
    // Seconds until the caret next shows or hides.
    float UntilBlinkChange() const { return BlinkHalfPeriod - std::fmod(m_blink, BlinkHalfPeriod); }
    static constexpr float BlinkHalfPeriod = 0.5f;
    // The caret shows in the first half of every second of the blink clock.
    bool CaretBlinkOn() const;
    void FocusGained() { m_blink = 0; }
    // The selection collapses where the caret is; a half-typed pair is dropped.
    void FocusLost();

    // --- size --------------------------------------------------------------------------------------
    // An auto-sized input takes this height from its top and leaves the width to its container;
    // nothing while it is parked.
    static void AutoSize(UiElement& owner, float height);

    // --- undo --------------------------------------------------------------------------------------
    // Records the state before an edit of the given kind, unless it continues a run of the same kind.
    void RecordStep(StepKind kind);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    int32_t UndoDepth() const { return static_cast<int32_t>(m_undo.size()); }
    int32_t RedoDepth() const { return static_cast<int32_t>(m_redo.size()); }
    bool Undo();
    bool Redo();
    void ClearHistory();

    // --- hit testing -------------------------------------------------------------------------------
    // The boundary in [from, to] whose x is nearest to `local`, the earlier one on a tie; widths[i]
    // is the x of unit from + i (widths holds to - from + 1 entries).
    int32_t NearestBoundary(int32_t from, int32_t to, std::span<const float> widths, float local) const;

private:
    // Where the caret goes after an edit: as given, or onto the boundary at or before (or after) it.
    enum class Snap { None, Before, After };
    void Apply(int32_t start, int32_t end, std::u16string_view with, int32_t caret, int32_t anchor,
               Snap snap);
    // A whole new text, applied as the one range in which it differs from the current one.
    void ReplaceAll(std::u16string_view text, int32_t caret, int32_t anchor, Snap snap);
    void EnsureBoundaries() const;
    // 0 white space, 1 word characters, 2 anything else; of the cluster starting at index.
    int WordClassAt(int32_t index) const;
    void Resegment(const Change& change);
    void AppendBoundaries(int32_t from, int32_t to, std::vector<int32_t>& out) const;
    void Restore(std::vector<Snapshot>& from, std::vector<Snapshot>& to);

    bool m_lineFeedsApart;
    std::u16string m_text;
    uint64_t m_version = 0;
    mutable std::vector<int32_t> m_boundaries;
    mutable bool m_boundariesValid = false;
    int32_t m_caret = 0;
    int32_t m_anchor = 0;
    float m_blink = 0;
    char16_t m_pendingHigh = 0;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    StepKind m_lastStep = StepKind::None;
};

} // namespace Vantrel
