/*
 * Holds editable UTF-16 text with its caret, selection anchor, undo history and a cached list of
 * cluster boundaries. Edits pass through Apply, which changes the text, repairs the cache, places
 * the caret and then calls Changed. The cache is built on first use and afterwards patched around
 * each change; caret steps, word moves and hit tests read it. Positions are offsets in UTF-16
 * units. RecordStep must run before the edit it covers, because it stores the state of that
 * moment.
 */
#include "Toolkit/Core/TextEditCore.h"

#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

using TextUnits::IsHighSurrogate;
using TextUnits::IsLowSurrogate;
using TextUnits::LengthOf;

// The result begins with offset, ends with the text's end and strictly increases. A letter
// followed by a surrogate pair, at offset 5, gives 5, 6, 8.
std::vector<int32_t> TextUnits::ClusterBoundaries(std::u16string_view text, int32_t offset) {
    const int32_t end = offset + LengthOf(text);
    std::vector<int32_t> boundaries{offset};
    if (text.empty()) return boundaries;
    int32_t at = offset;
    // A lone surrogate converts to one U+FFFD, one unit long, so the positions stay in step.
    for (const auto& element : vt::text::TextElements(vt::encoding::Utf16ToUtf8(text))) {
        at += vt::text::Utf16Length(element);
        if (at > boundaries.back() && at <= end) boundaries.push_back(at);
    }
    // Closes the list at the true end even if the element lengths don't add up to it; callers rely
    // on that.
    if (boundaries.back() != end) boundaries.push_back(end);
    return boundaries;
}

// --- text ------------------------------------------------------------------------------------------

void TextEditCore::Replace(int32_t start, int32_t end, std::u16string_view with, int32_t caret,
                           int32_t anchor) {
    // Snap::None puts caret and anchor just where the caller asks, limited to the text.
    Apply(start, end, with, caret, anchor, Snap::None);
}

void TextEditCore::Apply(int32_t start, int32_t end, std::u16string_view with, int32_t caret, int32_t anchor,
                         Snap snap) {
    // The end is limited by the start already clamped, so a reversed range becomes an empty one
    // instead of a negative length.
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    m_text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);
    ++m_version;
    const Change change{start, end - start, LengthOf(with)};
    // Needs the new text beside the old boundaries, so it runs after the replacement, and before
    // snapping, which reads the cache. A cache not yet built is left to EnsureBoundaries.
    if (m_boundariesValid) Resegment(change);
    m_caret = std::clamp(caret, 0, Length());
    m_anchor = std::clamp(anchor, 0, Length());
    // An edit can merge clusters around the caret. Inserting "e" before a combining accent leaves
    // the caret at 1, inside the new cluster; Snap::After moves it to 2. Snapping also collapses
    // the selection.
    if (snap != Snap::None) {
        m_caret = m_anchor = snap == Snap::Before ? BoundaryAtOrBefore(m_caret) : BoundaryAtOrAfter(m_caret);
    }
    m_blink = 0;
    // Comes last, so the handler finds text, boundaries and caret already in agreement.
    if (Changed) Changed(change);
}

// Narrows a whole new text to the stretch that differs, so Changed and the boundary repair see a
// small edit. From "hello" to "help" the common prefix is 3, and "lo" is replaced by "p".
void TextEditCore::ReplaceAll(std::u16string_view text, int32_t caret, int32_t anchor, Snap snap) {
    const size_t oldLength = m_text.size();
    const size_t newLength = text.size();
    size_t prefix = 0;
    while (prefix < oldLength && prefix < newLength && m_text[prefix] == text[prefix])
        ++prefix;
    size_t suffix = 0;
    // The suffix must not reach into the prefix, or units would count twice: "aa" to "aaa" has
    // prefix 2 and suffix 0, so one "a" goes in at 2.
    while (suffix < oldLength - prefix && suffix < newLength - prefix &&
           m_text[oldLength - 1 - suffix] == text[newLength - 1 - suffix])
        ++suffix;
    Apply(static_cast<int32_t>(prefix), static_cast<int32_t>(oldLength - suffix),
          text.substr(prefix, newLength - suffix - prefix), caret, anchor, snap);
}

bool TextEditCore::Assign(std::u16string_view text) {
    if (text == m_text) return false;
    // Apply resets the blink phase; it is put back below, so an assigned text doesn't restart the
    // caret's blinking.
    const float blink = m_blink;
    // A high half typed before the assignment must not pair with a low half typed after it.
    m_pendingHigh = 0;
    const int32_t caret = std::min(m_caret, LengthOf(text));
    ReplaceAll(text, caret, caret, Snap::Before);
    m_blink = blink;
    return true;
}

// --- cluster boundaries ------------------------------------------------------------------------------

void TextEditCore::AppendBoundaries(int32_t from, int32_t to, std::vector<int32_t>& out) const {
    // Neighbouring segments both report their shared edge; dropping repeats keeps the list
    // strictly increasing, as the binary searches need.
    const auto push = [&out](int32_t boundary) {
        if (out.empty() || out.back() < boundary) out.push_back(boundary);
    };
    const std::u16string_view text(m_text);
    const auto segment = [&](int32_t a, int32_t b) {
        for (int32_t boundary :
             TextUnits::ClusterBoundaries(text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)), a))
            push(boundary);
    };
    push(from);
    // With line feeds apart, each one is a cluster of its own and text is segmented between them:
    // "a\r\nb" gives 0, 1, 2, 3, 4, with a boundary inside the CR LF pair that Unicode
    // segmentation would keep whole.
    if (!m_lineFeedsApart) {
        segment(from, to);
        return;
    }
    int32_t at = from;
    while (at < to) {
        const auto feed = text.find(u'\n', static_cast<size_t>(at));
        const int32_t stop =
            feed == std::u16string_view::npos ? to : std::min(to, static_cast<int32_t>(feed));
        segment(at, stop);
        if (stop == to) break;
        push(stop + 1);
        at = stop + 1;
    }
}

void TextEditCore::EnsureBoundaries() const {
    if (m_boundariesValid) return;
    m_boundaries.clear();
    AppendBoundaries(0, Length(), m_boundaries);
    m_boundariesValid = true;
}

// Whether a boundary falls at index depends only on the text before it and the one character after
// it (so a boundary before the change stands when the character after it is untouched), and no rule carries
// state across a boundary (a run of regional indicators is paired from an even count at every boundary inside
// it). So the boundaries are segmented again from the last one before the change until they meet the old ones
// again, shifted by the change; the rest is kept.
void TextEditCore::Resegment(const Change& change) {
    auto& old = m_boundaries;
    // How far everything behind the change has moved; negative when more was removed than
    // inserted.
    const int32_t delta = change.Inserted - change.Removed;
    const int32_t changedEnd = change.Start + change.Inserted;
    // The last boundary before the change whose character the change cannot touch: a lone high
    // half just before the change may pair with a low half it brings.
    int32_t untouched = change.Start;
    if (untouched > 0 && IsHighSurrogate(m_text[static_cast<size_t>(untouched - 1)])) --untouched;
    const auto firstAfter = std::lower_bound(old.begin(), old.end(), untouched);
    // The first keep boundaries stand, at least the 0 at the front. Segmentation restarts at the
    // last of them, so fresh repeats that one and the splices below begin at keep - 1.
    const int32_t keep = std::max<int32_t>(1, static_cast<int32_t>(firstAfter - old.begin()));
    const int32_t from = old[static_cast<size_t>(keep - 1)];

    std::vector<int32_t> fresh;
    // Looks 64 units past the change first and doubles until old and new boundaries meet, so the
    // cost follows the size of the disturbance rather than of the text.
    for (int32_t window = 64;; window *= 2) {
        // Added in 64 bits, since the window could carry the sum past the int32_t range.
        int32_t to = static_cast<int32_t>(std::min<int64_t>(int64_t(changedEnd) + window, Length()));
        // A window never ends between the halves of a pair.
        if (to < Length() && to > 0 && IsLowSurrogate(m_text[static_cast<size_t>(to)]) &&
            IsHighSurrogate(m_text[static_cast<size_t>(to - 1)]))
            ++to;
        fresh.clear();
        AppendBoundaries(from, to, fresh);
        // Boundaries before the window's end are settled; the end itself only at the text's end.
        for (int32_t boundary : fresh) {
            // Boundaries inside the inserted text have no counterpart in the old list.
            if (boundary < changedEnd) continue;
            // This one may come from where the window was cut rather than from a real cluster end,
            // so a larger window has to decide.
            if (boundary >= to && to < Length()) break;
            // Translated back to the old text: after a net insertion of 3 units, boundary 10 is
            // looked up as 7.
            const int32_t before = boundary - delta;
            const auto match = std::lower_bound(old.begin() + keep, old.end(), before);
            if (match == old.end() || *match != before) continue;
            // Converged: new boundaries up to here, then the old ones shifted.
            const auto matchAt = match - old.begin();
            for (auto it = match + 1; it != old.end(); ++it)
                *it += delta;
            const auto settled = std::upper_bound(fresh.begin(), fresh.end(), boundary);
            // Takes out the old entries from the restart point through the match. The match goes
            // too, because fresh already holds it at its new position, which is why the shift
            // above begins one entry later.
            old.erase(old.begin() + keep - 1, old.begin() + matchAt + 1);
            old.insert(old.begin() + keep - 1, fresh.begin(), settled);
            return;
        }
        // The whole rest of the text has been segmented without a meeting point, so fresh replaces
        // the old tail.
        if (to >= Length()) {
            old.erase(old.begin() + keep - 1, old.end());
            old.insert(old.end(), fresh.begin(), fresh.end());
            return;
        }
    }
}

const std::vector<int32_t>& TextEditCore::Boundaries() const {
    EnsureBoundaries();
    return m_boundaries;
}

int32_t TextEditCore::BoundaryAtOrBefore(int32_t index) const {
    EnsureBoundaries();
    index = std::clamp(index, 0, Length());
    const auto it = std::upper_bound(m_boundaries.begin(), m_boundaries.end(), index);
    return it == m_boundaries.begin() ? 0 : *(it - 1);
}

int32_t TextEditCore::BoundaryAtOrAfter(int32_t index) const {
    EnsureBoundaries();
    index = std::clamp(index, 0, Length());
    const auto it = std::lower_bound(m_boundaries.begin(), m_boundaries.end(), index);
    return it == m_boundaries.end() ? Length() : *it;
}

int32_t TextEditCore::PreviousBoundary(int32_t index) const {
    // Starting one unit lower makes the answer strictly smaller: with boundaries 0, 1, 3, both 2
    // and 3 give 1.
    return index <= 0 ? 0 : BoundaryAtOrBefore(index - 1);
}

int32_t TextEditCore::NextBoundary(int32_t index) const {
    // Starting one unit higher makes the answer strictly larger, so loops that step forward make
    // progress until they reach Length().
    return index >= Length() ? Length() : BoundaryAtOrAfter(index + 1);
}

// --- words and lines ---------------------------------------------------------------------------------

int TextEditCore::WordClassAt(int32_t index) const {
    // The index must lie below Length(). The classes are 0 for white space, 1 for letters, digits
    // and underscore, and 2 for the rest; a surrogate pair is judged as one character.
    const auto at = static_cast<size_t>(index);
    char32_t c = m_text[at];
    if (IsHighSurrogate(m_text[at]) && at + 1 < m_text.size() && IsLowSurrogate(m_text[at + 1]))
        c = 0x10000 + ((char32_t(m_text[at]) - 0xD800) << 10) + (char32_t(m_text[at + 1]) - 0xDC00);
    if (vt::text::IsWhiteSpace(c)) return 0;
    return c == U'_' || vt::text::IsLetterOrDigit(c) ? 1 : 2;
}

// Goes back over white space, then over one run of a single class. In "foo, bar  " the end at 10
// goes to 8 and then to 5, the start of "bar".
int32_t TextEditCore::PreviousWordStart(int32_t index) const {
    int32_t at = BoundaryAtOrBefore(index);
    while (at > 0 && WordClassAt(PreviousBoundary(at)) == 0)
        at = PreviousBoundary(at);
    if (at == 0) return 0;
    const int kind = WordClassAt(PreviousBoundary(at));
    while (at > 0 && WordClassAt(PreviousBoundary(at)) == kind)
        at = PreviousBoundary(at);
    return at;
}

// The mirror of PreviousWordStart. Punctuation is a run of its own, so in "foo, bar" position 3
// leads to 4, just after the comma.
int32_t TextEditCore::NextWordEnd(int32_t index) const {
    int32_t at = BoundaryAtOrAfter(index);
    while (at < Length() && WordClassAt(at) == 0)
        at = NextBoundary(at);
    if (at == Length()) return at;
    const int kind = WordClassAt(at);
    while (at < Length() && WordClassAt(at) == kind)
        at = NextBoundary(at);
    return at;
}

// The search starts one unit before index, so a line feed at index itself still belongs to this
// line: in "ab\ncd" index 2 gives 0 and index 3 gives 3.
int32_t TextEditCore::LineStart(int32_t index) const {
    index = std::clamp(index, 0, Length());
    if (index == 0) return 0;
    const auto feed = std::u16string_view(m_text).rfind(u'\n', static_cast<size_t>(index - 1));
    return feed == std::u16string_view::npos ? 0 : static_cast<int32_t>(feed) + 1;
}

int32_t TextEditCore::LineEnd(int32_t index) const {
    index = std::clamp(index, 0, Length());
    const auto feed = std::u16string_view(m_text).find(u'\n', static_cast<size_t>(index));
    return feed == std::u16string_view::npos ? Length() : static_cast<int32_t>(feed);
}

// --- caret and selection -------------------------------------------------------------------------------

std::u16string_view TextEditCore::Selected() const {
    return std::u16string_view(m_text).substr(static_cast<size_t>(SelectionStart()),
                                              static_cast<size_t>(SelectionEnd() - SelectionStart()));
}

// Snaps down to a boundary, so the caret doesn't split a cluster, and shows the caret at once by
// restarting the blink. Select does neither.
void TextEditCore::SetCaret(int32_t index, bool extend) {
    m_caret = BoundaryAtOrBefore(index);
    if (!extend) m_anchor = m_caret;
    m_blink = 0;
}

void TextEditCore::Select(int32_t caret, int32_t anchor) {
    m_caret = std::clamp(caret, 0, Length());
    m_anchor = std::clamp(anchor, 0, Length());
}

int32_t TextEditCore::StepTarget(int direction, bool extend) const {
    // A plain step with a selection drops it and lands on its edge in that direction, without
    // moving further.
    if (HasSelection() && !extend) return direction < 0 ? SelectionStart() : SelectionEnd();
    return direction < 0 ? PreviousBoundary(m_caret) : NextBoundary(m_caret);
}

// --- edits -------------------------------------------------------------------------------------------

void TextEditCore::Backspace() {
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_caret == 0) return;
    const int32_t start = PreviousBoundary(m_caret);
    // Takes the whole cluster before the caret. What stood on either side now touches and may
    // merge, hence the snap.
    Apply(start, m_caret, {}, start, start, Snap::Before);
}

void TextEditCore::DeleteForward() {
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_caret >= Length()) return;
    const int32_t caret = m_caret;
    Apply(caret, NextBoundary(caret), {}, caret, caret, Snap::Before);
}

void TextEditCore::DeleteSelection() {
    if (!HasSelection()) return;
    const int32_t start = SelectionStart();
    Apply(start, SelectionEnd(), {}, start, start, Snap::Before);
}

void TextEditCore::Insert(std::u16string_view s) {
    if (s.empty()) return;
    const int32_t start = SelectionStart();
    const int32_t end = start + LengthOf(s);
    Apply(start, SelectionEnd(), s, end, end, Snap::After);
}

// --- typing ------------------------------------------------------------------------------------------

std::u16string_view TextEditCore::JoinTyped(char16_t c, char16_t (&units)[2]) {
    // Surrogate halves can arrive as separate characters. The high one is held back and nothing is
    // returned; the next low one completes it. The returned view points into the caller's units
    // array and is valid no longer than that.
    if (IsHighSurrogate(c)) {
        m_pendingHigh = c;
        return {};
    }
    if (IsLowSurrogate(c)) {
        // A low half with no high half waiting is dropped.
        if (m_pendingHigh == 0) return {};
        units[0] = m_pendingHigh;
        units[1] = c;
        m_pendingHigh = 0;
        return {units, 2};
    }
    // An ordinary character ends the wait, so a stale high half can't pair with a later low one.
    m_pendingHigh = 0;
    units[0] = c;
    return {units, 1};
}

// --- clipboard ----------------------------------------------------------------------------------------

bool TextEditCore::HasClipboard(const UiElement& owner) {
    const auto scene = owner.Scene();
    return scene && scene->Clipboard();
}

bool TextEditCore::CopySelection(const UiElement& owner) const {
    if (!HasSelection() || !HasClipboard(owner)) return false;
    // HasClipboard has already checked scene and clipboard, so both dereferences rely on that test
    // coming first.
    owner.Scene()->Clipboard()->SetText(vt::encoding::Utf16ToUtf8(Selected()));
    return true;
}

std::optional<std::u16string> TextEditCore::ClipboardText(const UiElement& owner) {
    // Nullopt stands for no clipboard at all, as distinct from one whose text is empty.
    if (!HasClipboard(owner)) return std::nullopt;
    return vt::encoding::Utf8ToUtf16(owner.Scene()->Clipboard()->Text());
}

// --- focus and blink ---------------------------------------------------------------------------------

bool TextEditCore::CaretBlinkOn() const {
    // Visible in the first half of each whole unit of m_blink: 2.3 shows the caret, 2.7 hides it.
    // Setting m_blink to 0 therefore shows it at once.
    return std::fmod(m_blink, 1.0f) < 0.5f;
}

void TextEditCore::FocusLost() {
    m_anchor = m_caret;
    m_pendingHigh = 0;
}

// --- size ------------------------------------------------------------------------------------------

void TextEditCore::AutoSize(UiElement& owner, float height) {
    // A parked owner keeps its bounds, since giving it a height would undo the parking.
    if (owner.IsParked()) return;
    const auto& b = owner.Bounds();
    owner.SelfSize({b.Left, b.Top, b.Right, b.Top + height});
}

// --- undo --------------------------------------------------------------------------------------------

void TextEditCore::RecordStep(StepKind kind) {
    // Consecutive steps of the same kind, typing or deleting, share the snapshot taken before the
    // first, so one Undo takes back the whole run. Other kinds get a snapshot each time.
    const bool joins =
        (kind == StepKind::Typing || kind == StepKind::Deleting) && kind == m_lastStep && !m_undo.empty();
    if (!joins) {
        m_undo.push_back({m_text, m_caret, m_anchor});
        // The redo states lead on from a text that this new step abandons.
        m_redo.clear();
    }
    m_lastStep = kind;
}

// The list from must not be empty, which Undo and Redo check. The present state goes onto the
// other list first, so the move can be reversed.
void TextEditCore::Restore(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
    auto snapshot = std::move(from.back());
    from.pop_back();
    to.push_back({m_text, m_caret, m_anchor});
    // Without snapping, the stored selection comes back as it was; a snap would collapse it.
    ReplaceAll(snapshot.Text, snapshot.Caret, snapshot.Anchor, Snap::None);
    // Typing after an undo starts a step of its own instead of joining the one undone.
    m_lastStep = StepKind::None;
}

bool TextEditCore::Undo() {
    if (m_undo.empty()) return false;
    Restore(m_undo, m_redo);
    return true;
}

bool TextEditCore::Redo() {
    if (m_redo.empty()) return false;
    Restore(m_redo, m_undo);
    return true;
}

void TextEditCore::ClearHistory() {
    m_undo.clear();
    m_redo.clear();
    m_lastStep = StepKind::None;
}

// --- hit testing -------------------------------------------------------------------------------------

int32_t TextEditCore::NearestBoundary(int32_t from, int32_t to, std::span<const float> widths,
                                      float local) const {
    // The widths are indexed by units counted from from, and local is measured from that same
    // point.
    EnsureBoundaries();
    // Candidates: from itself, then every boundary in (from, to]. Their widths never decrease (no
    // advance is negative), so the nearest is one of the two around local.
    const auto first = std::upper_bound(m_boundaries.begin(), m_boundaries.end(), from);
    const auto last = std::upper_bound(first, m_boundaries.end(), to);
    // One more than the boundaries found, because candidate 0 is from itself.
    const auto count = static_cast<size_t>(last - first) + 1;
    const auto candidate = [&](size_t k) { return k == 0 ? from : *(first + static_cast<ptrdiff_t>(k - 1)); };
    const auto width = [&](size_t k) {
        const auto at = static_cast<size_t>(candidate(k) - from);
        // A position beyond the measured widths takes the last width, and an empty span counts as
        // width 0.
        return at < widths.size() ? widths[at] : widths.empty() ? 0.0f : widths.back();
    };
    // The first candidate at or past local.
    size_t lo = 0, hi = count;
    // Ends with lo equal to count when every candidate falls short of local.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (width(mid) < local)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The point lies at or before the line's start, so there is no earlier candidate to weigh.
    if (lo == 0) return from;
    // The earliest candidate as wide as the last one short of local.
    const float shortWidth = width(lo - 1);
    // Clusters without width repeat the one before. With widths 0, 5, 5, 9 and local 6, lo is 3
    // and this search settles on candidate 1, the earlier of the two at 5.
    size_t a = 0, b = lo - 1;
    while (a < b) {
        const size_t mid = (a + b) / 2;
        if (width(mid) < shortWidth)
            a = mid + 1;
        else
            b = mid;
    }
    // Past the last width there is no right-hand neighbour to compare with.
    if (lo == count) return candidate(a);
    // Ties keep the earlier boundary.
    return std::fabs(local - width(lo)) < std::fabs(local - shortWidth) ? candidate(lo) : candidate(a);
}

} // namespace Vantrel
