#include "Toolkit/Core/UiElement.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <fmt/format.h>

namespace Vantrel {

namespace {

bool EmptyBothWays(const Gfx::Rect& rect) {
    return rect.Width() <= 0 && rect.Height() <= 0;
}

// The innermost scroll view's visible area on this thread while it draws its content.
thread_local const void* t_visibleArea = nullptr;

// What the clipping elements around a hit or focus search show, in scene coordinates, while one is
// open on this thread.
thread_local bool t_searchClipOpen = false;
thread_local Gfx::Rect t_searchClip;

} // namespace

// --- ElementCollection ----------------------------------------------------------------------------

void ElementCollection::Add(Item child) {
    if (!child) throw vt::ArgumentNullException("child");
    m_items.push_back(std::move(child));
    ++m_version;
}

void ElementCollection::Insert(int32_t index, Item child) {
    if (!child) throw vt::ArgumentNullException("child");
    if (index < 0 || index > Count())
        throw vt::ArgumentOutOfRangeException(
            "index", fmt::format("The child index {} is outside the element's {} children.", index, Count()));
    m_items.insert(m_items.begin() + index, std::move(child));
    ++m_version;
}

bool ElementCollection::Remove(const UiElement* child) {
    auto index = IndexOf(child);
    if (index < 0) return false;
    m_items.erase(m_items.begin() + index);
    ++m_version;
    return true;
}

void ElementCollection::RemoveAt(int32_t index) {
    if (index < 0 || index >= Count())
        throw vt::ArgumentOutOfRangeException(
            "index", fmt::format("The child index {} is outside the element's {} children.", index, Count()));
    m_items.erase(m_items.begin() + index);
    ++m_version;
}

void ElementCollection::Clear() {
    m_items.clear();
    ++m_version;
}

int32_t ElementCollection::IndexOf(const UiElement* child) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == child) return static_cast<int32_t>(i);
    return -1;
}

const ElementCollection::Item& ElementCollection::operator[](size_t index) const {
    if (index >= m_items.size())
        throw vt::ArgumentOutOfRangeException(
            "index", fmt::format("The child index {} is outside the element's {} children.", index, Count()));
    return m_items[index];
}

// --- UiElement ------------------------------------------------------------------------------------

void UiElement::ThrowChildrenChanged() {
    throw vt::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}

void UiElement::SetBounds(const Gfx::Rect& value) {
    m_bounds = value;
    if (!m_placing) m_parkedByApp = EmptyBothWays(value);
}

void UiElement::WriteBounds(const Gfx::Rect& rect) {
    m_placing = true;
    SetBounds(rect);
    m_placing = false;
}

bool UiElement::IsParked() const {
    if (!EmptyBothWays(m_bounds)) return false;
    return m_parkedByApp || m_sizeRequest.Width != 0 || m_sizeRequest.Height != 0;
}

void UiElement::LatchSizeRequest() {
    if (m_placementLatched && m_bounds.Size() == m_placedSize) return;
    // Application code wrote Bounds since the last placement (or nothing placed it yet).
    m_sizeRequest = m_bounds.Size();
    m_appSize = m_sizeRequest;
    m_placementLatched = false;
}

void UiElement::Place(const Gfx::Rect& rect) {
    LatchSizeRequest();
    WriteBounds(rect);
    m_placedSize = rect.Size();
    m_placementLatched = true;
}

void UiElement::SelfSize(const Gfx::Rect& rect) {
    LatchSizeRequest();
    // An element that sizes itself while being laid out moves what its parent placed beside it, which
    // only the next pass sees: ask for that pass, or the screen keeps the stale places until the
    // pointer moves. A layout that has settled sizes nothing anew and asks for nothing; nor does a
    // parent that places the element at some other size every pass while its own size stays the same
    // (asking then would draw frame after frame for ever).
    auto differs = [&rect](Gfx::Size size) {
        return std::abs(size.Width - rect.Width()) >= 0.5f || std::abs(size.Height - rect.Height()) >= 0.5f;
    };
    if (differs(Bounds().Size()) && (!m_selfSized || differs(*m_selfSized))) RequestFrame();
    m_selfSized = rect.Size();
    WriteBounds(rect);
    // A percentage request stays a percentage: the element sized itself within it.
    if (m_widthUnit != SizeUnit::Percent) m_sizeRequest.Width = rect.Width();
    if (m_heightUnit != SizeUnit::Percent) m_sizeRequest.Height = rect.Height();
    m_placedSize = rect.Size();
    m_placementLatched = true;
}

Gfx::Size UiElement::ResolveSize(Gfx::Size slot) {
    LatchSizeRequest();
    float width =
        m_widthUnit == SizeUnit::Percent ? m_sizeRequest.Width * slot.Width / 100.0f : m_sizeRequest.Width;
    float height = m_heightUnit == SizeUnit::Percent ? m_sizeRequest.Height * slot.Height / 100.0f
                                                     : m_sizeRequest.Height;
    return {width, height};
}

Gfx::Rect UiElement::AlignInSlot(const Gfx::Rect& slot) {
    if (m_horizontalAlignment == Alignment::Stretch && m_verticalAlignment == Alignment::Stretch) return slot;
    auto size = ResolveSize(slot.Size());
    auto along = [](Alignment alignment, float start, float end, float wanted, float& origin, float& extent) {
        extent = alignment == Alignment::Stretch ? end - start : wanted;
        switch (alignment) {
        case Alignment::Center:
            origin = start + (end - start - extent) * 0.5f;
            break;
        case Alignment::End:
            origin = end - extent;
            break;
        default:
            origin = start;
            break;
        }
    };
    float x = 0, width = 0, y = 0, height = 0;
    along(m_horizontalAlignment, slot.Left, slot.Right, size.Width, x, width);
    along(m_verticalAlignment, slot.Top, slot.Bottom, size.Height, y, height);
    return {x, y, x + width, y + height};
}

void UiElement::RequestFrameIn(float seconds) const {
    if (auto scene = m_scene.lock()) scene->RequestFrameIn(seconds);
}

void UiElement::Update(float dt) {
    m_isArranged = false;
    ForEachChild([dt](UiElement& child) { child.Update(dt); });
}

void UiElement::Layout() {
    ForEachChild([](UiElement& child) { child.Layout(); });
}

UiElement::VisibleArea::VisibleArea(const Gfx::Canvas& canvas)
    : Canvas(&canvas), Local(canvas.LocalClipBounds()), Transform(canvas.TotalMatrix()),
      m_previous(static_cast<const VisibleArea*>(t_visibleArea)) {
    t_visibleArea = this;
}

UiElement::VisibleArea::~VisibleArea() {
    t_visibleArea = m_previous;
}

bool UiElement::IsOutsideVisibleArea(const Gfx::Canvas& canvas) const {
    const auto* area = static_cast<const VisibleArea*>(t_visibleArea);
    // Drawn elsewhere (an offscreen canvas) nothing is known of what shows.
    if (!area || area->Canvas != &canvas) return false;
    const auto reach = m_bounds.Inflate(DrawReach, DrawReach);
    // Under the view's own transform the bounds compare as they are; under another (a zoom, an
    // entrance animation) the canvas maps them to the device first.
    if (canvas.TotalMatrix() == area->Transform) return !reach.Intersects(area->Local);
    return canvas.QuickReject(reach);
}

void UiElement::Draw(Gfx::Canvas& canvas) {
    if (EmptyBothWays(m_bounds) || !m_isVisible || IsOutsideVisibleArea(canvas)) return;
    OnDraw(canvas);
    ForEachChild([&canvas](UiElement& child) { child.Draw(canvas); });
}

bool UiElement::HitTest(Gfx::Point point) const {
    return m_isVisible && m_isHitTestVisible && m_bounds.Contains(point.X, point.Y);
}

bool UiElement::CopyToClipboard(std::string text) const {
    const auto scene = Scene();
    if (!scene || !scene->Clipboard()) return false;
    scene->Clipboard()->SetText(std::move(text));
    return true;
}

void UiElement::OnDescendantPointerDown(const PointerEvent&) {}

UiElement::SearchClip::SearchClip(const UiElement& clipping)
    : m_wasOpen(t_searchClipOpen), m_previous(t_searchClip) {
    t_searchClip = m_wasOpen ? m_previous.Intersect(clipping.m_bounds) : clipping.m_bounds;
    t_searchClipOpen = true;
}

UiElement::SearchClip::~SearchClip() {
    t_searchClipOpen = m_wasOpen;
    t_searchClip = m_previous;
}

bool UiElement::IsOutsideSearchClip() const {
    return t_searchClipOpen && !m_bounds.Inflate(DrawReach, DrawReach).Intersects(t_searchClip);
}

template <class Find> std::shared_ptr<UiElement> UiElement::FindInChildren(Gfx::Point point, Find&& find) {
    const bool clips = ClipsChildren();
    // Nothing it shows lies outside a clipping element's bounds.
    if (clips && !m_bounds.Contains(point.X, point.Y)) return nullptr;
    std::optional<SearchClip> clip;
    if (clips) clip.emplace(*this);
    for (auto i = m_children.size(); i-- > 0;) {
        if (auto found = find(*m_children[i])) return found;
    }
    return nullptr;
}

std::shared_ptr<UiElement> UiElement::FindElementAt(Gfx::Point point) {
    if (!m_isVisible || IsOutsideSearchClip()) return nullptr;
    if (auto found = FindInChildren(point, [point](UiElement& child) { return child.FindElementAt(point); }))
        return found;
    return HitTest(point) ? shared_from_this() : nullptr;
}

std::shared_ptr<UiElement> UiElement::FindFocusableAt(Gfx::Point point) {
    if (!m_isEffectivelyEnabled || IsOutsideSearchClip()) return nullptr;
    if (auto found =
            FindInChildren(point, [point](UiElement& child) { return child.FindFocusableAt(point); }))
        return found;
    return m_isFocusable && HitTest(point) ? shared_from_this() : nullptr;
}

void UiElement::OnPointerDown(const PointerEvent&) {}
void UiElement::OnPointerUp(const PointerEvent&) {}
void UiElement::OnPointerMove(const PointerEvent&) {}
bool UiElement::OnScroll(float, float) {
    return false;
}
bool UiElement::OnScroll(float dy, float dx, KeyModifiers) {
    return OnScroll(dy, dx);
}
bool UiElement::OnKeyDown(const KeyEvent&) {
    return false;
}
void UiElement::OnKeyUp(Key) {}
void UiElement::OnTextInput(char16_t) {}
bool UiElement::OnContextRequested(const PointerEvent&) {
    return false;
}

const ThemeData& UiElement::SceneLessTheme() {
    return *ThemeData::Default();
}

} // namespace Vantrel
