/*
 * Lets the user pick postal codes from a list grouped by state and city, filtered by two combo
 * boxes and a search text. The chosen codes live in m_codes; the chips and the check marks are
 * copies of it, refreshed by WriteChips and Rebuild. User changes come in through Toggle, called
 * by the list, or through the token box, and both end in Mark and CodesChanged. Rebuild turns the
 * rows and filters into display lines and is called from layout as well as from the list, so it
 * returns early when its key has not changed. Two flags keep the picker's own writes to its child
 * controls from being taken for user input.
 */
#include "Toolkit/Controls/PostalCodePicker.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/PostalCodePickerParts.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/TokenBox.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr std::string_view AllStates = "All states";
constexpr std::string_view AllCities = "All cities";
constexpr float FilterHeight = 28;
constexpr float FilterTop = 6;
constexpr float FilterGap = 8;
constexpr float StatesWidth = 110;
constexpr float CitiesWidth = 190;
constexpr float SearchMaxWidth = 320;
constexpr float SearchMinWidth = 120;
constexpr float SummaryWidth = 90;

bool OrdinalLess(const std::string& a, const std::string& b) {
    return vt::text::CompareOrdinal(a, b) < 0;
}

bool Contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::vector<std::string> DistinctSorted(std::vector<std::string> values) {
    std::sort(values.begin(), values.end(), OrdinalLess);
    // Works because of the sort before it: std::unique drops equal values only when they are
    // neighbours.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

// Replaces the box's items with "All ..." and the values only when they differ, keeping the
// selection on the same text where it is still offered. Returns the chosen value, none for "All ...".
std::optional<std::string> RefreshBox(ComboBox& box, std::string_view allText,
                                      const std::vector<std::string>& values) {
    std::vector<std::string> items;
    items.reserve(values.size() + 1);
    items.emplace_back(allText);
    items.insert(items.end(), values.begin(), values.end());
    if (items != box.Items()) {
        const auto previous = box.SelectedItem();
        box.Items() = std::move(items);
        // Stays -1 when the old text is no longer offered, which clears the selection. Otherwise
        // the index follows the text: if a new value sorts in front of the chosen one at index 2,
        // the selection moves to 3.
        int32_t index = -1;
        if (previous) {
            const auto found = std::find(box.Items().begin(), box.Items().end(), *previous);
            if (found != box.Items().end()) index = static_cast<int32_t>(found - box.Items().begin());
        }
        box.SetSelectedIndex(index);
    }
    auto chosen = box.SelectedItem();
    // No selection and the "All ..." entry mean the same to the caller: no filter.
    if (!chosen || *chosen == allText) return std::nullopt;
    return chosen;
}

// The picker's own writes to the token box raise TokensChanged; the flag tells the handler apart.
class SyncScope {
public:
    explicit SyncScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Sets the flag to false and does not restore an earlier value, so two scopes on the same flag
    // must not be nested.
    ~SyncScope() { m_flag = false; }
    SyncScope(const SyncScope&) = delete;
    SyncScope& operator=(const SyncScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

// A Holders list that is set wins even when it is empty; HeldBy counts only when the list is null,
// and then as a list of one. With neither, the result is an empty list and not a null one.
vt::ReadOnlyList<std::string> PostalCodeRow::AllHolders() const {
    if (!Holders.IsNull()) return Holders;
    if (HeldBy && !HeldBy->empty()) return vt::ReadOnlyList<std::string>({*HeldBy});
    return vt::ReadOnlyList<std::string>::Empty();
}

PostalCodePicker::PostalCodePicker() {
    m_frame = std::make_shared<Frame>();
    m_list = std::make_shared<CodeList>(*this);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_list);
    m_states = std::make_shared<ComboBox>();
    m_states->SetPlaceholder(std::string(AllStates));
    m_states->SetFontSize(12.5f);
    m_cities = std::make_shared<ComboBox>();
    m_cities->SetPlaceholder(std::string(AllCities));
    m_cities->SetFontSize(12.5f);
    m_search = std::make_shared<SearchBox>();
    m_search->SetPlaceholder("Postal code, city or county\u2026");
    m_summary = std::make_shared<Label>();
    m_summary->SetFontSize(11);
    m_summary->SetMono(true);
    m_selectedLabel = std::make_shared<Label>("Selected");
    m_selectedLabel->SetFontSize(12);
    m_count = std::make_shared<Label>();
    m_count->SetFontSize(11);
    m_count->SetMono(true);
    m_selected = std::make_shared<TokenBox>();
    m_selected->SetAllowsEntry(false);

    for (const std::shared_ptr<UiElement>& part :
         std::initializer_list<std::shared_ptr<UiElement>>{m_frame, m_scroll, m_states, m_cities, m_search,
                                                           m_summary, m_selectedLabel, m_count, m_selected})
        Children().Add(part);

    // The handlers capture the raw pointer: the picker owns the parts, so they never outlive it.
    m_states->SelectionChanged.Add([this](int32_t) {
        // A rebuild that moves the selection to follow its text is no new choice of state.
        if (!m_rebuilding) m_cities->SetSelectedIndex(-1);
        Mark();
    });
    m_cities->SelectionChanged.Add([this](int32_t) { Mark(); });
    m_search->TextChanged.Add([this](const std::string&) { Mark(); });
    m_selected->TokensChanged.Add([this] { OnChipsChanged(); });
}

PostalCodePicker::~PostalCodePicker() = default;

void PostalCodePicker::SetShowSelectedList(bool value) {
    m_showSelectedList = value;
    if (!value) {
        // Only the token box leaves the children. The label and the count stay in the list and are
        // hidden by Layout, and m_selected keeps the box alive so that it can be added again.
        Children().Remove(m_selected);
    } else if (!Children().Contains(m_selected.get())) {
        Children().Add(m_selected);
    }
}

// Takes the codes in the given order and drops later duplicates, so A, B, A becomes A, B. Codes
// are not checked against the rows, and CodesChanged is not raised, since the caller made the
// change. A null pointer throws before anything is touched.
void PostalCodePicker::SetCodes(const std::vector<std::string>* codes) {
    if (!codes) throw vt::ArgumentNullException("codes");
    std::vector<std::string> taken;
    for (const auto& code : *codes)
        if (!Contains(taken, code)) taken.push_back(code);
    m_codes = std::move(taken);
    WriteChips();
    Mark();
}

bool PostalCodePicker::Toggle(std::string_view code) {
    // A code without a row is refused, also when it is selected, so such a code can be dropped
    // through its chip but not here.
    if (m_isReadOnly || !IsEffectivelyEnabled() || !Find(code)) return false;
    const auto found = std::find(m_codes.begin(), m_codes.end(), code);
    if (found != m_codes.end()) {
        m_codes.erase(found);
    } else {
        m_codes.emplace_back(code);
    }
    // Chips and mark are brought up to date before the event, so a handler that reads the picker
    // finds the new selection.
    WriteChips();
    Mark();
    CodesChanged.Raise();
    return true;
}

// The result points into m_rows and is valid only until those rows change.
const PostalCodeRow* PostalCodePicker::Find(std::string_view code) const {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [code](const PostalCodeRow& row) { return row.Code == code; });
    return found == m_rows.end() ? nullptr : &*found;
}

void PostalCodePicker::WriteChips() {
    // SetTokens raises TokensChanged; without the flag OnChipsChanged would treat this write as an
    // edit by the user.
    SyncScope scope(m_syncing);
    m_selected->SetTokens(m_codes);
}

void PostalCodePicker::OnChipsChanged() {
    if (m_syncing) return;
    const auto& tokens = m_selected->Tokens();
    const auto before = m_codes.size();
    // Chips can only take codes away: a code with no matching token is dropped, while a token that
    // matches no code is ignored. The comparison ignores case, so a chip that differs from its
    // code only in case still keeps it.
    std::erase_if(m_codes, [&tokens](const std::string& code) {
        return std::none_of(tokens.begin(), tokens.end(), [&code](const std::string& token) {
            return vt::text::EqualsIgnoreCase(token, code);
        });
    });
    // Since the step above can only remove, an equal size means that nothing changed, and no event
    // is raised.
    if (m_codes.size() == before) return;
    Mark();
    CodesChanged.Raise();
}

// Lists who else holds the code, in the order given, without blanks, repeats or the picker's own
// zone. With m_zone "A", the holders A, B, B give just B.
std::vector<std::string> PostalCodePicker::OtherHolders(const PostalCodeRow& row) const {
    std::vector<std::string> others;
    for (const auto& holder : row.AllHolders())
        if (!holder.empty() && holder != m_zone && !Contains(others, holder)) others.push_back(holder);
    return others;
}

std::string PostalCodePicker::HeldNote(const PostalCodeRow& row) const {
    const auto others = OtherHolders(row);
    if (others.empty()) return {};
    std::string note = "held by " + Join(others, " \u00B7 ");
    // HeldSince belongs to the row and not to a holder, so it is added only when a single other
    // holder is left for it to refer to.
    if (others.size() == 1 && row.HeldSince && !row.HeldSince->empty()) note += " since " + *row.HeldSince;
    return note;
}

void PostalCodePicker::Rebuild() {
    // Joins the inputs that the display lines depend on. The list calls this method whenever it
    // measures, draws or handles a click, and with an equal key such a call costs no more than
    // building this string.
    std::string key = std::to_string(m_rows.size()) + "|" + std::to_string(m_states->SelectedIndex()) + "|" +
                      std::to_string(m_cities->SelectedIndex()) + "|" + m_search->Text() + "|" +
                      Join(m_codes, ",") + "|" + (m_isReadOnly ? "True" : "False") + "|" + m_zone;
    if (m_rebuildKey == key) return;
    // While this is set, a state selection that moves inside RefreshBox does not clear the chosen
    // city.
    SyncScope rebuilding(m_rebuilding);

    std::vector<std::string> states;
    for (const auto& row : m_rows)
        states.push_back(row.State);
    const auto state = RefreshBox(*m_states, AllStates, DistinctSorted(std::move(states)));

    std::vector<std::string> cities;
    // Only cities of the chosen state are offered. A chosen city that is missing from the new list
    // loses its selection in RefreshBox, so the city filter falls away with it.
    for (const auto& row : m_rows)
        if (!state || row.State == *state) cities.push_back(row.City);
    const auto city = RefreshBox(*m_cities, AllCities, DistinctSorted(std::move(cities)));

    const std::string search = vt::text::Trim(m_search->Text());
    // Holds pointers into m_rows, which must not change until the lines below have been built from
    // them.
    std::vector<const PostalCodeRow*> matching;
    for (const auto& row : m_rows) {
        if (state && row.State != *state) continue;
        if (city && row.City != *city) continue;
        // The three fields are searched as one text, so a search may run across them: "101 ak"
        // finds code 44101 in Akron. The state is not part of that text.
        if (!search.empty() &&
            !vt::text::ContainsIgnoreCase(row.Code + " " + row.City + " " + row.County.value_or(""), search))
            continue;
        matching.push_back(&row);
    }
    // Grouped by state, then city; the source order stays within a city, so "the city's first row"
    // is the first one the source gave.
    std::stable_sort(matching.begin(), matching.end(), [](const PostalCodeRow* a, const PostalCodeRow* b) {
        if (const int c = vt::text::CompareOrdinal(a->State, b->State); c != 0) return c < 0;
        return vt::text::CompareOrdinal(a->City, b->City) < 0;
    });

    std::vector<PostalCodePickerRow> lines;
    // Walks the sorted rows in runs: the outer loop takes one state at a time, the inner one the
    // cities within it. Two codes in Akron and one in Dayton, both in Ohio, give six lines: the
    // state, Akron, its two codes, Dayton and its code. Both indexes jump to the end of their run,
    // which is at least one row further, so the loops end.
    for (size_t s = 0; s < matching.size();) {
        size_t stateEnd = s;
        size_t picked = 0;
        while (stateEnd < matching.size() && matching[stateEnd]->State == matching[s]->State) {
            // Counts only rows that pass the filters, so a state's "selected" figure can be lower
            // than the total in m_count.
            if (Contains(m_codes, matching[stateEnd]->Code)) ++picked;
            ++stateEnd;
        }
        lines.push_back(
            {PostalCodePickerRowKind::State,
             matching[s]->State,
             std::to_string(stateEnd - s) + " postal \u00B7 " + std::to_string(picked) + " selected",
             std::nullopt,
             false,
             false,
             {}});
        for (size_t c = s; c < stateEnd;) {
            size_t cityEnd = c;
            while (cityEnd < stateEnd && matching[cityEnd]->City == matching[c]->City)
                ++cityEnd;
            // Comes from the city's first row in source order, so it is read from matching and not
            // from the copy that is sorted by code below.
            const auto& county = matching[c]->County;
            const std::string count = std::to_string(cityEnd - c);
            lines.push_back({PostalCodePickerRowKind::City,
                             matching[c]->City,
                             county && !county->empty() ? *county + " Co. \u00B7 " + count : count,
                             std::nullopt,
                             false,
                             false,
                             {}});
            std::vector<const PostalCodeRow*> codes(matching.begin() + static_cast<std::ptrdiff_t>(c),
                                                    matching.begin() + static_cast<std::ptrdiff_t>(cityEnd));
            std::stable_sort(codes.begin(), codes.end(), [](const PostalCodeRow* a, const PostalCodeRow* b) {
                return vt::text::CompareOrdinal(a->Code, b->Code) < 0;
            });
            for (const auto* row : codes) {
                std::string note = HeldNote(*row);
                // A code counts as held only when someone other than the picker's own zone holds
                // it, because HeldNote is empty otherwise.
                const bool held = !note.empty();
                lines.push_back({PostalCodePickerRowKind::Code,
                                 row->Code,
                                 {},
                                 row->Code,
                                 Contains(m_codes, row->Code),
                                 held,
                                 std::move(note)});
            }
            c = cityEnd;
        }
        s = stateEnd;
    }

    m_displayRows = std::move(lines);
    m_summary->SetText(std::to_string(matching.size()) + " shown");
    m_count->SetText(std::to_string(m_codes.size()));
    // The key still has the indexes read at the start. If RefreshBox moved a selection, the next
    // call finds a different key and builds once more, now with settled boxes.
    m_rebuildKey = std::move(key);
}

void PostalCodePicker::Layout() {
    Rebuild();
    m_selected->SetIsEnabled(!m_isReadOnly);

    const auto b = Bounds();
    const float x = b.Left;
    const float y = b.Top;
    const float w = b.Width();
    // The list grows with its rows up to m_maxListHeight and scrolls beyond that. MinListHeight is
    // applied last, so it wins over a smaller maximum.
    const float listHeight = std::max(MinListHeight, std::min(m_maxListHeight, m_list->ContentHeight()));
    // The extra pixel leaves room for the frame's bottom outline, which the scroll area would
    // otherwise cover; the sides are inset by one pixel for the same reason.
    const float frameBottom = y + listHeight + HeaderHeight + 1;
    m_frame->Place({x, y, x + w, frameBottom});

    // The filter row gives way from the right: first the search box, then the summary.
    const float left = x + 10;
    const float right = x + w - 10;
    const float rowTop = y + FilterTop;
    const float rowBottom = rowTop + FilterHeight;
    const float statesWidth = std::max(0.0f, std::min(StatesWidth, right - left));
    m_states->Place({left, rowTop, left + statesWidth, rowBottom});
    const float citiesLeft = left + statesWidth + FilterGap;
    const float spaceLeft = right - citiesLeft;
    // The summary is shown only if the city box keeps its full width beside it. At w = 500, 362
    // are left after the state box; less 190 and a gap of 8 that is 164, so the summary gets its
    // 90. It goes away below w = 426.
    const float summaryWidth = spaceLeft - CitiesWidth - FilterGap >= SummaryWidth ? SummaryWidth : 0;
    const float citiesWidth =
        std::max(0.0f, std::min(CitiesWidth, spaceLeft - (summaryWidth > 0 ? summaryWidth + FilterGap : 0)));
    m_cities->Place({citiesLeft, rowTop, citiesLeft + citiesWidth, rowBottom});
    const float searchLeft = citiesLeft + citiesWidth + FilterGap;
    // Can be small or negative, hence the visibility test and the clamp below. At w = 500 it is
    // 490 - 90 - 8 - 326 = 66, under the minimum of 120, so the search box is hidden; it appears
    // from w = 554.
    const float searchWidth = std::min(SearchMaxWidth, right - summaryWidth - FilterGap - searchLeft);
    m_search->SetIsVisible(searchWidth >= SearchMinWidth);
    m_search->Place({searchLeft, rowTop, searchLeft + std::max(0.0f, searchWidth), rowBottom});
    m_summary->SetIsVisible(summaryWidth > 0);
    m_summary->Place({right - summaryWidth, rowTop, right, rowBottom});

    m_scroll->Place({x + 1, y + HeaderHeight, x + w - 1, y + HeaderHeight + listHeight});

    const float selectedTop = frameBottom + 10;
    m_selectedLabel->SetIsVisible(m_showSelectedList);
    m_count->SetIsVisible(m_showSelectedList);
    m_selectedLabel->Place({x, selectedTop, x + 60, selectedTop + 16});
    m_count->Place({x + 60, selectedTop, x + 120, selectedTop + 16});
    if (m_showSelectedList) {
        // Starts from the height the token box already has, so a box that has grown over several
        // lines of chips is not pressed back to one.
        const float height = std::max(TokenBox::MinHeight, m_selected->Bounds().Height());
        m_selected->Place({x, selectedTop + 20, x + w, selectedTop + 20 + height});
    }
    for (const auto& child : Children())
        child->SetIsArranged(true);

    UiElement::Layout();

    if (!IsParked()) {
        // Read after the base layout, so that a token box that changed its height there is fully
        // included in the picker's own size.
        const float bottom = m_showSelectedList ? m_selected->Bounds().Bottom : frameBottom;
        SelfSize({x, y, x + w, bottom});
    }
}

// Empty on purpose: the frame, the list and the other parts are children and draw themselves.
void PostalCodePicker::OnDraw(Gfx::Canvas&) {}

} // namespace Vantrel
