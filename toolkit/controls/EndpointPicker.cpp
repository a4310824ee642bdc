/*
 * Edits a value made of a kind and an optional id, using one box for the kind and a lookup box for
 * the id, with a line of text below. The held value is m_value: SetValue and SetKinds push it into
 * the boxes through Show, and the user's choices come back through the two selection handlers,
 * which update it and raise ValueChanged. The picker's own box changes run under a
 * ProgrammaticScope, which makes those handlers return early. A value whose kind is not on offer
 * is kept and explained as a refusal, not dropped.
 */
#include "Toolkit/Controls/EndpointPicker.h"

#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float BoxGap = 8;
constexpr float LineGap = 4;
constexpr float LineFontSize = 11.5f;
constexpr const char* DefaultIdField = "_id";

// Marks the picker's own changes to its boxes so that their selection events are not taken as the
// user's; restores the earlier state so nested changes stay marked.
class ProgrammaticScope {
public:
    explicit ProgrammaticScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~ProgrammaticScope() { m_flag = m_previous; }
    ProgrammaticScope(const ProgrammaticScope&) = delete;
    ProgrammaticScope& operator=(const ProgrammaticScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

// A missing id prints as empty text, so it looks the same as an empty id.
std::string EndpointValue::ToString() const {
    return "EndpointValue { Kind = " + m_kind + ", Id = " + m_id.value_or("") +
           ", IsComplete = " + (IsComplete() ? "True" : "False") + " }";
}

EndpointKind::EndpointKind(std::string kind, std::string label, std::vector<LookupRow> rows,
                           std::string displayTemplate, std::string idField)
    : m_kind(std::move(kind)), m_label(std::move(label)), m_rows(std::move(rows)),
      m_displayTemplate(std::move(displayTemplate)), m_idField(std::move(idField)) {
    // Tests the member because the parameter of similar name has already been moved from. The
    // label falls back to the key and the id field to its default, so neither is left empty.
    if (m_kind.empty())
        throw vt::ArgumentException("An endpoint kind needs a non-empty key; the kind given was empty.",
                                    "kind");
    if (m_label.empty()) m_label = m_kind;
    if (m_idField.empty()) m_idField = DefaultIdField;
}

EndpointPicker::EndpointPicker()
    : m_kindBox(std::make_shared<KindComboBox>()), m_lookup(std::make_shared<LookupBox>()),
      m_derived(std::make_shared<TextBlock>()) {
    m_kindBox->SetPlaceholder("Kind");
    m_lookup->SetPlaceholder("Select...");
    // Stays disabled until Swap is given a kind, since there are no rows to choose from before
    // that.
    m_lookup->SetIsEnabled(false);
    m_derived->SetFontSize(LineFontSize);
    m_derived->SetIsHitTestVisible(false);
    m_derived->SetIsVisible(false);
    Children().Add(m_kindBox);
    Children().Add(m_lookup);
    Children().Add(m_derived);
    // The boxes are children: a raw capture cannot outlive the picker through them.
    m_kindBox->SelectionChanged.Add([this](const int32_t& index) { OnKindSelected(index); });
    m_lookup->SelectionChanged.Add([this](const int32_t&) { OnLookupSelected(); });
}

void EndpointPicker::SetKinds(std::vector<EndpointKind> kinds) {
    m_kinds = std::move(kinds);
    // Has to be in place before the items are cleared, so that selection events caused by the
    // rebuild are ignored.
    ProgrammaticScope scope(m_programmatic);
    auto& items = m_kindBox->Items();
    items.clear();
    for (const auto& k : m_kinds)
        items.push_back(k.Label());
    // The held value is judged again against the new list: a kind refused earlier may now be
    // accepted, and the other way round.
    Show(m_value);
}

void EndpointPicker::SetRows(const std::string& kind, std::vector<LookupRow> rows) {
    auto it =
        std::find_if(m_kinds.begin(), m_kinds.end(), [&](const EndpointKind& k) { return k.Kind() == kind; });
    // Rows for an unknown kind are discarded. For a known kind they are stored in any case, but
    // the lookup box is touched only if that kind is the one held.
    if (it == m_kinds.end()) return;
    it->m_rows = std::move(rows);
    if (!m_value || m_value->Kind() != kind) return;
    ProgrammaticScope scope(m_programmatic);
    m_lookup->Rows() = it->m_rows;
    // The held id is applied again after the rows change, so rows that arrive later than the value
    // can still be matched to it.
    m_lookup->SetSelectedId(m_value->Id());
    m_lookup->Sync();
}

const EndpointKind* EndpointPicker::KindOf(const std::optional<std::string>& kind) const {
    if (!kind) return nullptr;
    for (const auto& k : m_kinds)
        if (k.Kind() == *kind) return &k;
    return nullptr;
}

void EndpointPicker::SetValue(std::optional<EndpointValue> value) {
    // An empty kind means no value at all. Setting a value from code does not raise ValueChanged.
    if (value && value->Kind().empty()) value.reset();
    m_value = std::move(value);
    ProgrammaticScope scope(m_programmatic);
    Show(m_value);
}

LookupRow EndpointPicker::SelectedRow() const {
    // An empty row stands for no choice: a refused kind, nothing selected, or an index beyond the
    // current rows.
    if (m_refusal) return {};
    const int32_t index = m_lookup->SelectedIndex();
    const auto& rows = m_lookup->Rows();
    if (index < 0 || index >= static_cast<int32_t>(rows.size())) return {};
    return rows[static_cast<size_t>(index)];
}

void EndpointPicker::Swap(const EndpointKind* kind) {
    // The old selection goes before the rows do, so an id of the previous kind cannot linger over
    // the new rows. Callers must already hold a ProgrammaticScope, as none is opened here.
    m_lookup->SetSelectedId(std::nullopt);
    m_lookup->Sync();
    m_lookup->SetSelectedIndex(-1);
    m_lookup->Rows().clear();
    if (kind) {
        m_lookup->SetDisplayTemplate(kind->DisplayTemplate());
        m_lookup->SetIdField(kind->IdField());
        m_lookup->Rows() = kind->Rows();
    }
    m_lookup->SetIsEnabled(kind != nullptr);
}

void EndpointPicker::Show(const std::optional<EndpointValue>& value) {
    if (!value) {
        m_refusal.reset();
        m_kindBox->SetHeldText(std::nullopt);
        m_kindBox->SetSelectedIndex(-1);
        Swap(nullptr);
        return;
    }
    const auto it = std::find_if(m_kinds.begin(), m_kinds.end(),
                                 [&](const EndpointKind& k) { return k.Kind() == value->Kind(); });
    // The value itself is left alone; only the display explains the problem. With kinds labelled
    // Users and Teams, a value of kind host gives "'host' is not a kind this field offers (Users,
    // Teams)."
    if (it == m_kinds.end()) {
        if (m_kinds.empty()) {
            m_refusal = "'" + value->Kind() + "' cannot be shown \u2014 this field offers no kinds yet.";
        } else {
            std::string labels;
            for (const auto& k : m_kinds)
                labels += (labels.empty() ? "" : ", ") + k.Label();
            m_refusal = "'" + value->Kind() + "' is not a kind this field offers (" + labels + ").";
        }
        m_kindBox->SetSelectedIndex(-1);
        // The box has no matching item to select, so the unknown kind is shown as held text.
        m_kindBox->SetHeldText(value->Kind());
        Swap(nullptr);
    } else {
        m_refusal.reset();
        m_kindBox->SetHeldText(std::nullopt);
        m_kindBox->SetSelectedIndex(static_cast<int32_t>(it - m_kinds.begin()));
        Swap(&*it);
    }
    // Runs for a refused kind as well, so the lookup box is still given the id although Swap has
    // left it empty and disabled.
    m_lookup->SetSelectedId(value->Id());
    m_lookup->Sync();
    m_lookup->SetSelectedIndex(value->Id() ? m_lookup->Resolve(*value->Id()) : -1);
}

void EndpointPicker::OnKindSelected(int32_t index) {
    if (m_programmatic || index < 0 || index >= static_cast<int32_t>(m_kinds.size())) return;
    const auto& k = m_kinds[static_cast<size_t>(index)];
    // Choosing the kind already held returns early, which keeps its id from being wiped.
    if (m_value && m_value->Kind() == k.Kind() && !m_refusal) return;
    {
        ProgrammaticScope scope(m_programmatic);
        m_refusal.reset();
        m_kindBox->SetHeldText(std::nullopt);
        Swap(&k);
    }
    // The id belonged to the previous kind, so the new value starts without one. The event is
    // raised after the scope has closed, with the boxes and m_value already in step.
    m_value = EndpointValue(k.Kind(), std::nullopt);
    ValueChanged.Raise(m_value);
}

void EndpointPicker::OnLookupSelected() {
    if (m_programmatic || !m_value || m_refusal) return;
    auto id = m_lookup->SelectedId();
    // An event that leaves the id unchanged is not passed on as a change.
    if (id == m_value->Id()) return;
    m_value = EndpointValue(m_value->Kind(), std::move(id));
    ValueChanged.Raise(m_value);
}

void EndpointPicker::Update(float dt) {
    const bool error = m_isError || m_refusal.has_value();
    m_kindBox->SetIsError(error);
    m_lookup->SetIsError(error);
    // A refusal takes the place of the derived text, and only a refusal gets the failure colour.
    // It also marks both boxes as errors, just as m_isError does.
    const std::string& text = m_refusal ? *m_refusal : m_derivedText;
    m_derived->SetText(text);
    m_derived->SetIsVisible(!text.empty());
    m_derived->SetColor(m_refusal ? std::optional<Gfx::Color>(Theme().Colors.StatusFail) : std::nullopt);
    UiElement::Update(dt);
}

void EndpointPicker::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        // The extra height is added only when there is a line to show, so an empty line leaves no
        // gap under the boxes.
        const bool line = m_derived->IsVisible() || !m_derived->Text().empty();
        SelfSize({b.Left, b.Top, b.Right, b.Top + StandardHeight + (line ? DerivedLineHeight : 0)});
    }
    const auto& b = Bounds();
    const float w = b.Width();
    // The kind box gives way only when the picker is too narrow, and the gap is reserved first.
    // With a width of 100 and a kind width of 120, the kind box gets 92 and the lookup 0, never a
    // negative width.
    const float kw = std::min(m_kindWidth, std::max(0.0f, w - BoxGap));
    const float rb = b.Top + std::min(StandardHeight, b.Bottom - b.Top);
    m_kindBox->Place({b.Left, b.Top, b.Left + kw, rb});
    const float lookupLeft = b.Left + kw + BoxGap;
    m_lookup->Place({lookupLeft, b.Top, lookupLeft + std::max(0.0f, w - kw - BoxGap), rb});
    m_derived->Place({b.Left, rb + LineGap, b.Right, rb + LineGap + 16});
    m_kindBox->SetIsArranged(true);
    m_lookup->SetIsArranged(true);
    m_derived->SetIsArranged(true);
    UiElement::Layout();
}

} // namespace Vantrel
