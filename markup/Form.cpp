/*
 * Hosts one content element beneath an animation island and a reveal overlay, and can bring the
 * content in with a reveal once its layout has settled. Layout places the three children, hashes
 * the content's bounds on successive passes, and starts the reveal when two passes agree. The
 * dividers and blocks it measures from the content tree give the reveal its geometry. Draw then
 * reads the reveal's opacity to decide whether the content is hidden, faded, wiped through an
 * offscreen surface or drawn directly.
 */
#include "Markup/Form.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SplitPane.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Controls/Viewbox.h"
#include "Toolkit/Core/WrapPanel.h"
#include "vt/environment.h"
#include "vt/exception.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeindex>

namespace Vantrel::Markup {

namespace {

bool Positive(const Gfx::Rect& rect) {
    return rect.Width() > 0 && rect.Height() > 0;
}

// Hashes the exact bit pattern, so the smallest change in a coordinate counts as movement.
// Shifting the integer makes the byte order of the hash the same on every platform.
uint32_t Mix(uint32_t hash, float value) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    // FNV-1a over the four bytes.
    for (int i = 0; i < 4; ++i) {
        hash ^= (bits >> (8 * i)) & 0xFFu;
        hash *= 16777619u;
    }
    return hash;
}

// Depth-first over the whole subtree. Only bounds take part, so changes such as colour do not
// delay the reveal.
uint32_t SignatureOf(const UiElement& element, uint32_t hash) {
    const auto& b = element.Bounds();
    hash = Mix(Mix(Mix(Mix(hash, b.Left), b.Top), b.Right), b.Bottom);
    for (const auto& child : element.Children())
        hash = SignatureOf(*child, hash);
    return hash;
}

// An element without area is dropped together with its subtree. The root and layout containers are
// looked through and never reported themselves; any other element is a candidate as a whole, and
// its children are not examined.
void CollectBlocks(const UiElement& element, bool isRoot, float minWidth, float minHeight,
                   std::vector<Gfx::Rect>& out) {
    const auto& b = element.Bounds();
    if (!Positive(b)) return;
    if (isRoot || Form::IsLayoutContainer(element)) {
        for (const auto& child : element.Children())
            CollectBlocks(*child, false, minWidth, minHeight, out);
        return;
    }
    if (b.Width() >= minWidth && b.Height() >= minHeight) out.push_back(b);
}

// The content fills the form on every axis it stretches along, and takes its requested size, placed by
// its alignment, on the others.
void Arrange(UiElement& content, const Gfx::Rect& bounds) {
    const auto size = content.ResolveSize(bounds.Size());
    // With start 0, extent 400 and a wanted length of 100, Center gives 150 and End gives 300. A
    // length larger than the extent overflows evenly when centred: 140 in 100 starts at -20.
    auto axis = [](Alignment alignment, float start, float extent, float wanted, float& from, float& length) {
        length = alignment == Alignment::Stretch ? extent : wanted;
        from = start;
        if (alignment == Alignment::Center) from = start + (extent - length) * 0.5f;
        if (alignment == Alignment::End) from = start + extent - length;
    };
    float x, w, y, h;
    axis(content.HorizontalAlignment(), bounds.Left, bounds.Width(), size.Width, x, w);
    axis(content.VerticalAlignment(), bounds.Top, bounds.Height(), size.Height, y, h);
    content.Place({x, y, x + w, y + h});
}

} // namespace

// Compares the exact class, so a subclass of Grid is not a layout container here and CollectBlocks
// treats it as one block.
bool Form::IsLayoutContainer(const UiElement& element) {
    static const std::unordered_set<std::type_index> containers{
        typeid(Panel),      typeid(StackPanel), typeid(WrapPanel), typeid(Grid), typeid(SplitPane),
        typeid(ScrollView), typeid(PageHost),   typeid(Viewbox),   typeid(Form)};
    return containers.contains(std::type_index(typeid(element)));
}

// The seed is the low 32 bits of the tick count, taken once so that all frames of a form's wipe
// use the same value. The island is added before the reveal, which puts the reveal on top.
Form::Form() : m_wipeSeed(static_cast<int32_t>(static_cast<uint32_t>(vt::Environment::TickCount64()))) {
    m_island = std::make_shared<AnimationView>();
    // Like the reveal, the island only draws over the form: clicks go through it to the form's elements.
    m_island->SetIsHitTestVisible(false);
    Children().Add(m_island);
    m_reveal = std::make_shared<Reveal::FormReveal>();
    // The reveal only draws over the form: clicks go through it to the form's elements.
    m_reveal->SetIsHitTestVisible(false);
    Children().Add(m_reveal);
}

// Passing null clears the content. The old element is removed before m_content is overwritten,
// since that pointer is what identifies it.
void Form::SetContent(std::shared_ptr<UiElement> value) {
    if (value == m_content) return;
    if (m_content) Children().Remove(m_content.get());
    m_content = std::move(value);
    // Index 0 keeps the content below the island and the reveal in child order.
    if (m_content && !Children().Contains(m_content.get())) Children().Insert(0, m_content);
}

// Unlike SetContent, which replaces, a second child from markup is an error.
void Form::AddMarkupChild(std::shared_ptr<UiElement> child) {
    if (m_content) throw vt::InvalidOperationException(std::string(SecondChildMessage));
    SetContent(std::move(child));
}

std::vector<std::shared_ptr<UiElement>> Form::MarkupChildren() const {
    if (!m_content) return {};
    return {m_content};
}

// The overlays get an empty rectangle while they have nothing to show. If the content hashes to A,
// B, B over three passes, the reveal begins on the third.
void Form::Layout() {
    if (m_content) Arrange(*m_content, Bounds());
    m_island->Place(m_island->AlignInSlot(HasAnimation() ? Bounds() : Gfx::Rect{}));
    m_island->SetIsArranged(true);
    m_reveal->Place(m_revealOnLoad ? Bounds() : Gfx::Rect{});
    UiElement::Layout();
    if (!m_revealOnLoad || !m_content) return;
    // A form that has no area yet (a page built before it is shown) has not been laid out: its
    // layout cannot have settled.
    if (!m_revealBegun && !Positive(Bounds())) return;
    // Until the reveal begins, each frame compares the layout with the last; the frame loop sleeps
    // when nothing asks, so the form asks for the frames that tell it the layout has settled.
    if (!m_revealBegun) RequestFrame();
    if (!m_revealBegun) {
        const int32_t signature = Signature(*m_content);
        if (signature == m_previousSignature) {
            m_revealBegun = true;
            const auto dividers = Dividers(*m_content);
            const auto blocks = Blocks(*m_content);
            m_reveal->Begin(m_content->Bounds(), dividers, blocks);
        }
        // Stored on each pass before the reveal begins, so the next pass compares against its
        // immediate predecessor.
        m_previousSignature = signature;
    } else if (m_reveal->IsRunning()) {
        // The layout may still change during the reveal, for example on a resize, so the running
        // reveal is given freshly measured geometry.
        const auto dividers = Dividers(*m_content);
        const auto blocks = Blocks(*m_content);
        m_reveal->Reaim(m_content->Bounds(), dividers, blocks);
    }
}

int32_t Form::Signature(const UiElement& root) {
    return static_cast<int32_t>(SignatureOf(root, 2166136261u));
}

// Finds horizontal lines between the root's direct children. A child at most 4 high is itself a
// divider and yields its centre; two taller neighbours yield the middle of their gap, so rows
// ending at 100 and starting at 110 give 105. Side-by-side children overlap vertically and give
// none.
std::vector<Reveal::Segment> Form::Dividers(const UiElement& root) {
    std::vector<const UiElement*> children;
    for (const auto& child : root.Children())
        if (Positive(child->Bounds())) children.push_back(child.get());
    std::stable_sort(children.begin(), children.end(), [](const UiElement* a, const UiElement* b) {
        return a->Bounds().Top < b->Bounds().Top;
    });
    std::vector<float> ys;
    for (size_t i = 0; i < children.size(); ++i) {
        const auto& b = children[i]->Bounds();
        if (b.Height() <= 4) {
            ys.push_back(b.Top + b.Height() * 0.5f);
        } else if (i + 1 < children.size()) {
            const auto& next = children[i + 1]->Bounds();
            if (next.Height() > 4 && next.Top >= b.Bottom) ys.push_back((b.Bottom + next.Top) * 0.5f);
        }
    }
    std::sort(ys.begin(), ys.end());
    std::vector<Reveal::Segment> lines;
    // Negative infinity lets the first line through. Later lines must lie more than 4 below the
    // last one kept: 100, 103, 106 becomes 100, 106.
    float last = -std::numeric_limits<float>::infinity();
    const auto& r = root.Bounds();
    for (float y : ys) {
        if (y - last <= 4) continue;
        lines.push_back({{r.Left, y}, {r.Right, y}});
        last = y;
    }
    return lines;
}

std::vector<Gfx::Rect> Form::Blocks(const UiElement& root) {
    std::vector<Gfx::Rect> blocks;
    // A block must reach a quarter of the root in both directions. In an 800 by 600 root, 200 by
    // 150 qualifies and 400 by 100 does not.
    CollectBlocks(root, true, root.Bounds().Width() * 0.25f, root.Bounds().Height() * 0.25f, blocks);
    std::stable_sort(blocks.begin(), blocks.end(), [](const Gfx::Rect& a, const Gfx::Rect& b) {
        return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
    });
    return blocks;
}

// Draws only childless elements at most 4 high, so rules can appear while the rest of the content
// is still hidden.
void Form::DrawRules(UiElement& element, Gfx::Canvas& canvas) {
    const auto& b = element.Bounds();
    if (b.Width() <= 0 && b.Height() <= 0) return;
    if (!element.Children().empty()) {
        for (const auto& child : element.Children())
            DrawRules(*child, canvas);
        return;
    }
    if (b.Height() > 0 && b.Height() <= 4) element.Draw(canvas);
}

// Renders the content at device resolution into a surface, then lets the painter reveal the image
// according to progress.
void Form::DrawContentWiped(Gfx::Canvas& canvas, float progress) {
    if (!m_content) return;
    float s = canvas.TotalMatrix().ScaleX;
    if (s <= 0) s = 1;
    const auto& b = Bounds();
    // Rounding up keeps the partial pixel at the edge: 100.5 at scale 1.5 is 150.75 and becomes
    // 151. The clamp below comes before the cast because converting an out-of-range double to int
    // is undefined.
    const double wd = std::ceil(static_cast<double>(b.Width()) * s);
    const double hd = std::ceil(static_cast<double>(b.Height()) * s);
    const int w = static_cast<int>(std::min<double>(wd, std::numeric_limits<int32_t>::max()));
    const int h = static_cast<int>(std::min<double>(hd, std::numeric_limits<int32_t>::max()));
    if (w <= 0 || h <= 0) return;
    // The offscreen copy of the content is kept between frames of the wipe and remade only when the
    // form's device size changes.
    if (!m_offscreen || m_offscreen->Width() != w || m_offscreen->Height() != h)
        m_offscreen = Gfx::Surface::MakeRaster(w, h);
    // Without a surface the content is drawn whole, skipping the wipe rather than leaving the form
    // blank.
    if (!m_offscreen) {
        m_content->Draw(canvas);
        return;
    }
    auto& offscreen = m_offscreen->GetCanvas();
    // The surface is reused, so its matrix is restored afterwards and the previous frame's pixels
    // are cleared before drawing. The scale and translation bring the form's top-left corner to
    // pixel 0, 0.
    offscreen.Save();
    offscreen.ResetMatrix();
    offscreen.Clear(Gfx::Colors::Transparent);
    offscreen.Scale(s, s);
    offscreen.Translate(-b.Left, -b.Top);
    m_content->Draw(offscreen);
    offscreen.Restore();
    const auto image = m_offscreen->Snapshot();
    m_painter.Paint(canvas, *image, b, progress, m_wipeStyle, s, m_wipeDirection, m_wipeSeed);
}

void Form::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.Width() <= 0 && b.Height() <= 0) return;
    if (!m_revealOnLoad) {
        UiElement::Draw(canvas);
        return;
    }
    Panel::OnDraw(canvas);
    // Until the reveal begins the content is not drawn at all, which hides the passes in which the
    // layout is still moving.
    if (m_content && m_revealBegun) {
        const float x = m_reveal->ContentOpacity();
        if (x >= 1) {
            m_content->Draw(canvas);
        } else {
            if (x > 0) {
                if (m_wipeStyle != Reveal::WipeStyle::Fade) {
                    DrawContentWiped(canvas, x);
                } else {
                    // The opacity is truncated to a byte, so 0.5 becomes 127. The layer fades the
                    // content as one picture, so overlapping elements do not show through each
                    // other.
                    canvas.SaveLayerAlpha(std::nullopt, static_cast<uint8_t>(static_cast<int>(x * 255)));
                    m_content->Draw(canvas);
                    canvas.Restore();
                }
            }
            // Rules go over the partly visible content at full strength, and are drawn even while
            // the content's opacity is 0.
            if (m_reveal->ChromeOpacity() >= 1) DrawRules(*m_content, canvas);
        }
    }
    for (const auto& child : Children())
        if (child != m_content) child->Draw(canvas);
}

} // namespace Vantrel::Markup
