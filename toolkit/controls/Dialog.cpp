/*
 * Centres a titled panel in its scene, with a content body, an optional close button and footer
 * buttons grouped left and right, and handles Enter, closing and the first focus. Layout rebuilds
 * the child list when its count differs from the parts set, then fits the panel to the window,
 * taking height from the body and not from the title or footer. Update notices a fresh opening and
 * moves the focus in once the expected children are there. Layout and OnDraw work out the title
 * height and padding separately and must agree.
 */
#include "Toolkit/Controls/Dialog.h"

#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <vector>

namespace Vantrel {

namespace {

constexpr float GlyphStroke = 1.6f;
constexpr float TitleGlyphEdge = 18;
constexpr float TitleGlyphAdvance = 28;
constexpr float TitleFontSize = 17;
constexpr float CloseGlyphInset = 5;

// The title bar's close button: a bare glyph that brightens under the pointer and closes its dialog.
class DialogCloseButton final : public UiElement {
public:
    DialogCloseButton() { SetCursor(CursorType::Hand); }

    // Weak because the dialog owns this button: a shared pointer back would form a cycle and keep
    // both alive.
    std::weak_ptr<Dialog> Owner;

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& colors = Theme().Colors;
        IconRenderer::Draw(canvas, IconGlyph::Close, Bounds().Inflate(-CloseGlyphInset, -CloseGlyphInset),
                           IsHovered() ? colors.Text : colors.TextMuted, GlyphStroke);
    }
    void OnClick() override {
        // Once the dialog is gone the lock fails and the click does nothing.
        if (auto owner = Owner.lock()) owner->Close();
    }
};

} // namespace

Dialog::Dialog() : m_titleCloseButton(std::make_shared<DialogCloseButton>()) {}

// Has to count exactly what SyncChildren adds. A close button, a content element, one left button
// and two right ones make 5; if the two methods disagreed, Layout would rebuild on each pass and
// Update would never give focus.
int32_t Dialog::ExpectedChildCount() const {
    return (m_showClose ? 1 : 0) + (m_content ? 1 : 0) + static_cast<int32_t>(m_leftButtons.size()) +
           static_cast<int32_t>(m_buttons.size());
}

void Dialog::SyncChildren() {
    static_cast<DialogCloseButton&>(*m_titleCloseButton).Owner =
        std::static_pointer_cast<Dialog>(weak_from_this().lock());
    auto& children = Children();
    // Rebuilt from nothing so the order is fixed: close button, content, left buttons, right
    // buttons.
    children.Clear();
    if (m_showClose) children.Add(m_titleCloseButton);
    if (m_content) children.Add(m_content);
    for (const auto& button : m_leftButtons)
        children.Add(button);
    for (const auto& button : m_buttons)
        children.Add(button);
}

bool Dialog::OnKeyDown(const KeyEvent& e) {
    // Enter pressed as part of a shortcut is not a confirmation and goes to the base class.
    if (e.Key != Key::Enter || e.IsShortcut()) return UiElement::OnKeyDown(e);
    // Only the right-hand group is searched, and the first enabled, visible primary button is
    // clicked. A primary button in the left group does not answer Enter.
    for (const auto& button : m_buttons)
        if (button && button->Variant() == ButtonVariant::Primary && button->IsEffectivelyEnabled() &&
            button->IsVisible()) {
            button->OnClick();
            return true;
        }
    return UiElement::OnKeyDown(e);
}

namespace {

// The first element of the subtree that takes focus and is enabled and shown, in tree order: the
// first one that takes typing when there is one (a search box before the filters above it).
std::shared_ptr<UiElement> FirstFocusable(UiElement& root) {
    std::shared_ptr<UiElement> first;
    std::vector<UiElement*> stack{&root};
    while (!stack.empty()) {
        UiElement* element = stack.back();
        stack.pop_back();
        // A disabled or hidden element takes its whole subtree out of the search.
        if (!element->IsEffectivelyEnabled() || !element->IsEffectivelyShown()) continue;
        if (element->IsFocusable()) {
            // A text box ends the search at once, while another focusable element is only
            // remembered in case no text box follows.
            if (dynamic_cast<TextBox*>(element)) return element->shared_from_this();
            if (!first) first = element->shared_from_this();
            // The children of a focusable element are not searched, so a text box nested inside
            // one is not found.
            continue;
        }
        const auto& children = element->Children();
        // Pushed in reverse because the stack pops the newest first: children A, B, C go in as C,
        // B, A and come out as A, B, C.
        for (auto i = children.size(); i-- > 0;)
            stack.push_back(children[i].get());
    }
    return first;
}

// The root counts as held by itself. The order of the walk does not matter here, as only
// membership is asked.
bool Holds(const UiElement& root, const UiElement* element) {
    std::vector<const UiElement*> stack{&root};
    while (!stack.empty()) {
        const UiElement* current = stack.back();
        stack.pop_back();
        if (current == element) return true;
        for (const auto& child : current->Children())
            stack.push_back(child.get());
    }
    return false;
}

} // namespace

std::shared_ptr<UiElement> Dialog::InitialFocus() const {
    // Preference runs from a field in the content to the first usable primary button, then to the
    // last usable button of the right-hand group. Left-hand buttons are not considered, and null
    // leaves the focus where it was.
    if (m_content)
        if (auto field = FirstFocusable(*m_content)) return field;
    auto usable = [](const std::shared_ptr<Button>& button) {
        return button && button->IsFocusable() && button->IsEffectivelyEnabled() && button->IsEffectivelyShown();
    };
    for (const auto& button : m_buttons)
        if (usable(button) && button->Variant() == ButtonVariant::Primary) return button;
    // Searched from the back because Layout puts the last button furthest right.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it)
        if (usable(*it)) return *it;
    return nullptr;
}

void Dialog::Update(float dt) {
    UiElement::Update(dt);
    auto scene = Scene();
    if (!scene) return;
    // A dialog's first frame open is the one its scene entry has not yet advanced.
    for (const auto& entry : scene->Dialogs())
        if (entry.Element.get() == this && entry.Progress == 0) m_focusOnOpen = true;
    // Children a layout has just made join the scene at the next frame's start: wait for them.
    if (!m_focusOnOpen || Children().Count() != ExpectedChildCount()) return;
    // Cleared before the checks below, so one opening is used up even when no focus is moved.
    // Until the children match, the flag survives from frame to frame, also after Progress has
    // left zero.
    m_focusOnOpen = false;
    // Focus that is already inside the dialog is respected and not moved to the default target.
    if (const auto& focused = scene->Focused(); focused && Holds(*this, focused.get())) return;
    if (auto target = InitialFocus()) scene->SetFocusVisibly(std::move(target));
}

void Dialog::Close() {
    auto scene = Scene();
    // A dialog that is in no scene has nothing to close. Otherwise the scene carries out the
    // closing.
    if (!scene) return;
    scene->CloseDialog(shared_from_this());
}

float Dialog::BodyHeight() const {
    // Content that implements IDialogContent states the height it wants; for other content the
    // current height of its bounds is used.
    if (!m_content) return 0;
    if (const auto* sized = dynamic_cast<const IDialogContent*>(m_content.get()))
        return sized->PreferredHeight();
    return m_content->Bounds().Height();
}

void Dialog::Layout() {
    if (Children().Count() != ExpectedChildCount()) SyncChildren();
    // The close button finds its dialog through a weak handle, which exists only once we are shared.
    auto& closer = static_cast<DialogCloseButton&>(*m_titleCloseButton);
    if (closer.Owner.expired()) closer.Owner = std::static_pointer_cast<Dialog>(weak_from_this().lock());

    const float titleHeight = m_titleHeight.value_or(DefaultTitleHeight);
    const float padding = m_padding.value_or(DefaultPadding);
    const float bodyHeight = BodyHeight();
    const bool hasButtons = !m_buttons.empty() || !m_leftButtons.empty();
    // Without buttons the footer shrinks to plain bottom padding.
    const float footerHeight = hasButtons ? m_footerHeight.value_or(DefaultFooterHeight) : padding;

    Gfx::Rect area = Bounds();
    // The window is measured by the scene's root. Without a scene or root the dialog's own bounds
    // serve as the area.
    if (auto scene = Scene(); scene && scene->Root()) area = scene->Root()->Bounds();
    // Never larger than the window: a dialog asked wider or taller than it fits gives way, keeping a
    // margin, and its body takes what is left between the title and the buttons.
    const float chrome = titleHeight + padding + footerHeight;
    // The floor of two paddings stops a very narrow window from giving the content a negative
    // width.
    const float width = area.Width() > 0 ? std::min(m_width, std::max(area.Width() - 2 * WindowMargin, 2 * padding))
                                          : m_width;
    // Title, padding and footer are subtracted first, so only the body shrinks. For an area 600
    // high with a margin of 20 and chrome of 140, the room is 420: a body asking for 500 gets 420
    // and the dialog is 560 high, leaving 20 above and below.
    const float bodyRoom = area.Height() > 0 ? std::max(0.0f, area.Height() - 2 * WindowMargin - chrome) : bodyHeight;
    const float body = std::min(bodyHeight, bodyRoom);
    const float height = chrome + body;
    const float left = area.CenterX() - width / 2;
    const float top = area.CenterY() - height / 2;
    SelfSize(Gfx::Rect::FromXYWH(left, top, width, height));
    const float right = left + width;

    if (m_showClose) {
        m_titleCloseButton->Place(Gfx::Rect::FromXYWH(right - padding - CloseButtonSize,
                                                      top + (titleHeight - CloseButtonSize) / 2,
                                                      CloseButtonSize, CloseButtonSize));
        m_titleCloseButton->SetIsArranged(true);
    }
    if (m_content) {
        m_content->Place(Gfx::Rect::FromXYWH(left + padding, top + titleHeight + padding,
                                             width - 2 * padding, body));
        m_content->SetIsArranged(true);
    }

    const float footerTop = top + height - footerHeight;
    // A size already present in the button's bounds wins. Otherwise the width is the measured one,
    // but not below the minimum.
    auto sizeOf = [](Button& button) {
        const auto& b = button.Bounds();
        const float width =
            b.Width() > 0 ? b.Width() : std::max(FooterButtonMinWidth, button.MeasuredWidth());
        const float height = b.Height() > 0 ? b.Height() : FooterButtonHeight;
        return Gfx::Size{width, height};
    };
    float x = right - padding;
    // Placed from the right edge inward, last button first, so they still read in list order.
    // Starting at x 380 with widths 80 and 100 and a spacing of 8, the last button spans 280 to
    // 380 and the first 192 to 272.
    for (auto i = m_buttons.size(); i-- > 0;) {
        auto& button = *m_buttons[i];
        const auto size = sizeOf(button);
        x -= size.Width;
        button.Place(
            Gfx::Rect::FromXYWH(x, footerTop + (footerHeight - size.Height) / 2, size.Width, size.Height));
        button.SetIsArranged(true);
        x -= FooterButtonSpacing;
    }
    x = left + padding;
    for (const auto& entry : m_leftButtons) {
        auto& button = *entry;
        const auto size = sizeOf(button);
        button.Place(
            Gfx::Rect::FromXYWH(x, footerTop + (footerHeight - size.Height) / 2, size.Width, size.Height));
        button.SetIsArranged(true);
        x += size.Width + FooterButtonSpacing;
    }
    UiElement::Layout();
}

void Dialog::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const float radius = theme.CornerRadius.Large;
    // Painted from back to front: the surface covers the inner part of the shadow, and the border
    // goes on top of the surface.
    Elevation::DrawShadow(canvas, b, radius, theme.Shadows.Level4);
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(colors.Surface, true));
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(colors.Border, 1));

    // These fallbacks repeat the ones in Layout. If they differed, the title and separator would
    // drift away from the close button and the body.
    const float titleHeight = m_titleHeight.value_or(DefaultTitleHeight);
    const float padding = m_padding.value_or(DefaultPadding);
    const float titleMiddle = b.Top + titleHeight / 2;
    float x = b.Left + padding;
    if (m_titleGlyph != IconGlyph::None) {
        IconRenderer::Draw(
            canvas, m_titleGlyph,
            Gfx::Rect::FromXYWH(x, titleMiddle - TitleGlyphEdge / 2, TitleGlyphEdge, TitleGlyphEdge),
            colors.Accent, GlyphStroke);
        // The 18 wide glyph plus a gap of 10; without a glyph the title starts at the padding.
        x += TitleGlyphAdvance;
    }
    if (!m_title.empty()) {
        const auto font = theme.Typography.BoldFont(TitleFontSize);
        const auto metrics = font.Metrics();
        // Centres the text on the title bar, with the ascent counted as negative. An ascent of -12
        // and a descent of 4 put the baseline 4 below the middle, so the text reaches 8 above it
        // and 8 below.
        GlyphFallback::Draw(canvas, m_title, x, titleMiddle - (metrics.Ascent + metrics.Descent) / 2,
                            Gfx::TextAlign::Left, font, Gfx::Paint(colors.Text, true));
    }
    const float lineY = b.Top + titleHeight;
    canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, lineY, b.Right, lineY + 1), Gfx::Paint(colors.Border, false));
}

} // namespace Vantrel
