/*
 * Shows a long list through a small pool of reusable row elements, so the number of elements
 * follows the visible height and not the item count. EnsureMetrics turns item heights into cached
 * running tops, IndexAt searches these for the rows in view, and LayoutRows places and binds pool
 * slots for them. Layout places the inner host, whose own Layout calls back into LayoutRows.
 * Clicks and keys go through SetSelectedIndex, which raises the change before it scrolls.
 */
#include "ViewChrome.h"

#include "Toolkit/Views/ListView.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/UiScene.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace Vantrel {

namespace {

constexpr float AccentBarWidth = 3;
constexpr float AccentBarHeight = 16;
// LayoutRows starts RowsAbove rows early and takes last - first + ExtraRows rows. With rows 10 to
// 19 in view that is start 8 and 14 rows, 8 to 21: two spare on either side.
constexpr int32_t RowsAbove = 2;
constexpr int32_t ExtraRows = 5;

} // namespace

// The cached row geometry and the scrolling, kept apart from the header so that it stays short.
struct ListView::State {
    // Row tops (count + 1 entries, the last being the content height) and heights.
    std::vector<double> Tops;
    std::vector<float> Heights;
    // From here to Version: the inputs the cached tops and heights were computed from.
    // EnsureMetrics compares them with the list's present values.
    bool HasMetrics = false;
    size_t Count = 0;
    float ItemHeight = 0;
    float ItemSpacing = 0;
    uint64_t MeasureVersion = 0;
    uint64_t Version = 0;
    // The template whose elements fill the pool now.
    std::shared_ptr<const ItemTemplate> Applied;
    // How many slots the last LayoutRows gave to items; the pool may hold more.
    int32_t Realised = 0;
};

class ListView::RowSlot : public UiElement {
public:
    RowSlot(ListView& owner, std::shared_ptr<UiElement> content) : m_owner(&owner), m_content(content) {
        Children().Add(std::move(content));
    }

    UiElement& Content() { return *m_content; }
    // The item and list version the content was last bound to. The starting values match no row,
    // so a new slot is bound on first use.
    int32_t BoundIndex = -1;
    uint64_t BoundVersion = static_cast<uint64_t>(-1);

    void Layout() override {
        m_content->Place(Bounds());
        m_content->SetIsArranged(true);
        // A text row cut at the list's edge shows its whole text on hover.
        if (const auto* text = dynamic_cast<const ItemTemplate::TextItemElement*>(m_content.get())) {
            const bool cut = text->IsCut();
            if (cut) SetTooltip(text->Text());
            else if (m_cutTooltip) SetTooltip(std::nullopt);
            m_cutTooltip = cut;
        }
        UiElement::Layout();
    }
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& c = theme.Colors;
        const auto& b = Bounds();
        const bool enabled = IsEffectivelyEnabled();
        if (m_owner->SelectedIndex() == BoundIndex) {
            ViewChrome::FillRow(canvas, b, c.Selection);
            const float cy = b.CenterY();
            canvas.DrawRoundRect(Gfx::Rect::FromLTRB(b.Left, cy - AccentBarHeight / 2,
                                                     b.Left + AccentBarWidth, cy + AccentBarHeight / 2),
                                 1.5f, 1.5f, Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, true));
        } else if (IsHovered() && enabled) {
            ViewChrome::FillRow(canvas, b, ViewChrome::HoverFill(theme));
        }
    }
    void OnClick() override {
        // Copied first: a SelectionChanged handler may cause a layout that binds this slot to
        // another row before ItemInvoked is raised.
        const int32_t index = BoundIndex;
        m_owner->SetSelectedIndex(index);
        if (m_owner->ActivateOnClick() && index >= 0) m_owner->ItemInvoked.Raise(index);
    }

private:
    ListView* m_owner;
    std::shared_ptr<UiElement> m_content;
    // True while the tooltip is one that Layout set. Only then does a row that is no longer cut
    // clear it, which leaves a tooltip from elsewhere alone.
    bool m_cutTooltip = false;
};

class ListView::ItemsHost : public UiElement {
public:
    explicit ItemsHost(ListView& owner) : m_owner(&owner) {}

    std::vector<std::shared_ptr<RowSlot>> Pool;

    void OnDraw(Gfx::Canvas&) override {}
    void Layout() override {
        // The rows get their bounds here, so this must come before the base class lays out the
        // children.
        m_owner->LayoutRows(*this);
        UiElement::Layout();
    }

private:
    ListView* m_owner;
};

ListView::ListView() : m_state(std::make_shared<State>()) {
    SetCornerRadius(ListRadius);
    SetIsFocusable(true);
    m_host = std::make_shared<ItemsHost>(*this);
    Children().Add(m_host);
}

void ListView::SetMeasureItem(MeasureFunction value) {
    m_measureItem = std::move(value);
    // Two functions cannot be compared, so a counter tells EnsureMetrics that the heights are out
    // of date.
    ++m_measureVersion;
}

int32_t ListView::PoolSize() const {
    return static_cast<int32_t>(m_host->Pool.size());
}
int32_t ListView::RealisedCount() const {
    return m_state->Realised;
}

ViewItem ListView::SelectedItem() const {
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int32_t>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(m_selectedIndex)];
}

void ListView::EnsureMetrics() {
    auto& s = *m_state;
    // With unchanged inputs a call costs a few comparisons, so callers need not track whether it
    // ran. Item changes that keep the count show only through m_version.
    if (s.HasMetrics && s.Count == m_items.size() && s.ItemHeight == m_itemHeight &&
        s.ItemSpacing == m_itemSpacing && s.MeasureVersion == m_measureVersion && s.Version == m_version)
        return;
    const size_t count = m_items.size();
    s.Tops.resize(count + 1);
    s.Heights.resize(count);
    // Summed in double because a float cannot hold every whole number past 16,777,216, about
    // 700,000 rows of 24.
    double y = 0;
    for (size_t i = 0; i < count; ++i) {
        s.Tops[i] = y;
        float h = m_itemHeight;
        if (m_measureItem) h = m_measureItem(m_items[i], static_cast<int32_t>(i));
        // NaN counts as 0 too: a row must never make the prefix array unsorted.
        s.Heights[i] = h > 0 ? h : 0;
        y += s.Heights[i] + m_itemSpacing;
    }
    // The loop adds spacing after the last row too, so it is taken off again. Three rows of 20
    // with spacing 4 give tops 0, 24, 48 and a content height of 72 - 4 = 68.
    s.Tops[count] = count == 0 ? 0 : y - m_itemSpacing;
    s.HasMetrics = true;
    s.Count = count;
    s.ItemHeight = m_itemHeight;
    s.ItemSpacing = m_itemSpacing;
    s.MeasureVersion = m_measureVersion;
    s.Version = m_version;
}

double ListView::ContentHeight() {
    EnsureMetrics();
    // Tops has count + 1 entries, so back() is valid for an empty list too.
    return m_state->Tops.back();
}

double ListView::ExtentHeight() {
    return m_items.empty() ? 0 : ContentHeight() + 2.0 * m_padding;
}

// Binary search for the last row whose top is not past y, with y measured from the first row's
// top, without padding. Tops 0, 24, 48 and y = 30 give row 1. A y in the gap below a row counts as
// that row, a negative one gives 0 and one past the end gives the last row.
int32_t ListView::IndexAt(double y) {
    EnsureMetrics();
    const auto& tops = m_state->Tops;
    const auto count = static_cast<int32_t>(m_items.size());
    if (count == 0) return 0;
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo < hi) {
        // Rounding up keeps mid above lo. Rounded down, two remaining rows would give mid = lo,
        // and lo = mid would loop forever.
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (y >= tops[static_cast<size_t>(mid)]) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

float ListView::RowHeight(int32_t index) {
    EnsureMetrics();
    if (index < 0 || index >= static_cast<int32_t>(m_items.size())) return m_itemHeight;
    return m_state->Heights[static_cast<size_t>(index)];
}

void ListView::ScrollTo(int32_t index) {
    EnsureMetrics();
    const auto count = static_cast<int32_t>(m_items.size());
    // An empty list would make the upper bound -1, below the lower one, which std::clamp does not
    // allow.
    index = std::clamp(index, 0, std::max(0, count - 1));
    const double top = m_padding + (count == 0 ? 0.0 : m_state->Tops[static_cast<size_t>(index)]);
    Scroll().IntoView(top, RowHeight(index), Bounds().Height());
}

void ListView::SetSelectedIndex(int32_t value) {
    value = std::clamp(value, -1, static_cast<int32_t>(m_items.size()) - 1);
    if (value == m_selectedIndex) return;
    m_selectedIndex = value;
    SelectionChanged.Raise(value);
    // Handlers have run by now and may have changed the items; ScrollTo limits the index again.
    if (value >= 0) ScrollTo(value);
}

void ListView::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        // Done before the host is placed, so that the host fills the new height.
        SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + static_cast<float>(ExtentHeight())));
    }
    const auto& b = Bounds();
    m_host->Place(
        Gfx::Rect::FromLTRB(b.Left, b.Top, std::max(b.Left, b.Right - m_scrollbarGutter), b.Bottom));
    m_host->SetIsArranged(true);
    Panel::Layout();
}

void ListView::LayoutRows(ItemsHost& host) {
    auto& s = *m_state;
    EnsureMetrics();
    const auto& b = Bounds();
    const float viewport = b.Height();
    // Must precede the reads of Offset below: fewer items or a taller view can leave the old
    // offset past the end.
    Scroll().Clamp(ExtentHeight(), viewport);

    // A new template rebuilds every row element.
    const auto wanted = m_template ? m_template : s.Applied ? s.Applied : ItemTemplate::Text();
    // Without a template the last applied one stays in use, and the text template serves if there
    // was none. Slots cannot be carried over, since their content was created by the previous
    // template.
    if (wanted != s.Applied) {
        s.Applied = wanted;
        host.Pool.clear();
        host.Children().Clear();
    }

    const auto count = static_cast<int32_t>(m_items.size());
    int32_t start = 0;
    int32_t needed = 0;
    if (count > 0) {
        // The offset counts from above the padding, IndexAt from the first row.
        const double v = Scroll().Offset() - m_padding;
        const int32_t first = IndexAt(v);
        const int32_t last = IndexAt(v + viewport);
        start = std::max(0, first - RowsAbove);
        needed = std::min(count - start, last - first + ExtraRows);
    }
    // Rows made or bound here join the scene at once: laid out after the scene gave this frame its
    // theme, they would otherwise draw their first frame in the default one.
    std::vector<RowSlot*> joined;
    // The pool grows to the largest need so far and is emptied only for a new template. Growth
    // changes the modulo below, so rows may move to other slots and be bound again.
    while (static_cast<int32_t>(host.Pool.size()) < needed) {
        auto slot = std::make_shared<RowSlot>(*this, s.Applied->Create()());
        host.Pool.push_back(slot);
        joined.push_back(slot.get());
        host.Children().Add(std::move(slot));
    }

    const auto& hb = host.Bounds();
    // Row positions are worked out in double against the offset and only then narrowed, so that they
    // stay exact however far down the list the view is.
    const double origin = static_cast<double>(b.Top) + m_padding - Scroll().Offset();
    // Index i lives in slot i modulo the pool size, so that a row keeps its slot (and its binding)
    // while it stays in view and scrolling binds only the rows that come in.
    const size_t pool = host.Pool.size();
    s.Realised = 0;
    // Consecutive indices, as many as the pool has slots, reach each slot exactly once, so the
    // same formula finds the spare ones. With a pool of 14, rows 8 to 21 use slots 8 to 13, then 0
    // to 7. One row further down, row 22 takes slot 8 from row 8 and no other slot is bound.
    for (size_t k = 0; k < pool; ++k) {
        const int32_t index = start + static_cast<int32_t>(k);
        if (static_cast<int32_t>(k) >= needed || index >= count) {
            auto& parked = *host.Pool[static_cast<size_t>(start + static_cast<int32_t>(k)) % pool];
            parked.Place({});
            parked.SetIsArranged(true);
            parked.SetIsHitTestVisible(false);
            continue;
        }
        auto& slot = *host.Pool[static_cast<size_t>(index) % pool];
        const auto i = static_cast<size_t>(index);
        const auto top = static_cast<float>(origin + s.Tops[i]);
        slot.SetIsHitTestVisible(true);
        slot.Place(Gfx::Rect::FromLTRB(hb.Left + m_padding, top, hb.Right - m_padding, top + s.Heights[i]));
        slot.SetIsArranged(true);
        if (slot.BoundIndex != index || slot.BoundVersion != m_version) {
            // Recorded before binding, so that a failing template is tried again only when the
            // slot's row or the version changes, not on each layout.
            slot.BoundIndex = index;
            slot.BoundVersion = m_version;
            // A template that fails leaves the row empty and is reported once: layout never throws.
            try {
                s.Applied->Bind()(slot.Content(), m_items[i], index);
            } catch (const std::exception& e) {
                m_faults.Report(std::string("An item template of the list view failed: ") + e.what());
            }
            // A slot made above is listed already and must not be attached twice.
            if (std::find(joined.begin(), joined.end(), &slot) == joined.end()) joined.push_back(&slot);
        }
        ++s.Realised;
    }
    if (!joined.empty())
        if (auto scene = Scene())
            for (auto* slot : joined)
                scene->AttachJoined(host, *slot);
}

Gfx::Color ListView::ResolveBackground(const ColorTokens& colors) const {
    return ViewChrome::Background(*this, colors);
}

void ListView::OnDraw(Gfx::Canvas& canvas) {
    ViewChrome::DrawBox(canvas, *this, CornerRadius(), m_showBorder);
}

bool ListView::OnKeyDown(const KeyEvent& e) {
    const auto count = static_cast<int32_t>(m_items.size());
    if (count == 0) return false;
    if (const auto index = ViewChrome::NavigatedIndex(e.Key, m_selectedIndex, count)) {
        SetSelectedIndex(*index);
        return true;
    }
    // Enter invokes the selected row whatever ActivateOnClick says. Other keys are returned as not
    // handled.
    if (e.Key != Key::Enter || m_selectedIndex < 0) return false;
    ItemInvoked.Raise(m_selectedIndex);
    return true;
}

double ListView::ScrollExtent() {
    return ExtentHeight();
}

} // namespace Vantrel
