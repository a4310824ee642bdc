/*
 * Arranges commands as a row of buttons and moves those that don't fit into an overflow menu, or
 * on to further lines when wrapping within a known cell width. Layout cleans the item lists,
 * measures each command, decides what fits, has SyncChildren match the children to that decision,
 * and only then places them. Child i stands for m_primaryItems[i] throughout, and both layouts and
 * the buttons rely on that match. Buttons and overflow entries alike run a command through
 * InvokeCommand, so handlers see the same events from either.
 */
#include "Toolkit/Controls/CommandBar.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <limits>

namespace Vantrel {

namespace {

constexpr float GlyphTextLeft = 32;
constexpr float PlainTextLeft = 12;
constexpr float TextRightPad = 12;
constexpr float IconSquareExtra = 4;
constexpr float WrappedIconWidth = 32;
// Line tops step by this pitch while WrappedRowHeight adds up LineHeight and LineGap, so a change
// to one has to be matched in the others or the last line no longer sits inside the bar as the
// first does.
constexpr float WrappedLinePitch = 36;
constexpr float AutoSizeTail = 2;

} // namespace

CommandBar::~CommandBar() {
    // A button may outlive the bar for a moment in the scene's hover or press state.
    for (const auto& child : Children()) {
        if (auto* button = dynamic_cast<CommandButton*>(child.get())) button->m_owner = nullptr;
        if (auto* overflow = dynamic_cast<OverflowButton*>(child.get())) overflow->m_owner = nullptr;
    }
    // The overflow button is kept while it is not among the children, so the loop above can miss
    // it.
    if (m_overflowButton) m_overflowButton->m_owner = nullptr;
}

// Gaps lie only between lines: three lines take three LineHeight and two LineGap, while zero or
// one line takes a single LineHeight.
float CommandBar::WrappedRowHeight(int32_t lines) {
    return LineHeight * static_cast<float>(std::max(1, lines)) +
           LineGap * static_cast<float>(lines >= 2 ? lines - 1 : 0);
}

float CommandBar::TextLeft(const CommandBarItem& item) {
    return item.Glyph() != IconGlyph::None ? GlyphTextLeft : PlainTextLeft;
}

// A command without text is nearly square: a button height of 30 gives a width of 34. Text
// measuring 50 gives 32 + 50 + 12 = 94 beside a glyph and 12 + 50 + 12 = 74 without one.
float CommandBar::ItemWidth(const CommandBarItem& item, float buttonHeight) const {
    if (item.Text().empty()) return buttonHeight + IconSquareExtra;
    const auto font = Theme().Typography.Font(TextFontSize);
    return TextLeft(item) + GlyphFallback::Measure(item.Text(), font) + TextRightPad;
}

// Only a self-sizing single row can shrink this far, to the overflow button alone between its two
// edge pads. The other modes, and a bar without primary commands, report no minimum here.
std::optional<float> CommandBar::NarrowestWidth() const {
    if (!m_autoSize || m_wrap || m_fitsCell || m_primaryItems.empty()) return std::nullopt;
    return 2 * EdgePad + OverflowWidth;
}

// m_overflowButton stays set after a rebuild leaves it out, so being among the children is what
// tells whether it is in use.
std::shared_ptr<CommandBar::OverflowButton> CommandBar::Overflow() const {
    if (m_overflowButton && Children().Contains(m_overflowButton.get())) return m_overflowButton;
    return nullptr;
}

void CommandBar::InvokeCommand(const std::shared_ptr<CommandBarItem>& item) {
    if (!item || !item->IsEnabled()) return;
    // Copied before Clicked runs, so ItemInvoked reports the key the command had when it was
    // invoked, even if a handler changes it.
    const std::string key = item->Key();
    item->Clicked.Raise();
    ItemInvoked.Raise(key);
}

std::vector<std::shared_ptr<MenuItem>> CommandBar::OverflowMenu() {
    std::vector<std::shared_ptr<MenuItem>> menu;
    std::weak_ptr<CommandBar> weakBar = std::static_pointer_cast<CommandBar>(shared_from_this());
    for (const auto& command : m_overflowedItems) {
        // A command shown only as an icon has no text, so its key labels the menu entry.
        auto entry = std::make_shared<MenuItem>(command->Text().empty() ? command->Key() : command->Text());
        entry->SetName(command->Key());
        entry->SetGlyph(command->Glyph());
        entry->SetGlyphColor(command->GlyphColor());
        entry->SetIsEnabled(command->IsEnabled());
        if (!command->Tooltip().empty()) entry->SetTooltip(command->Tooltip());
        // The entry runs exactly what the command's button would.
        entry->Clicked.Add([weakBar, command] {
            // The entry copied the enabled state when the menu was built; InvokeCommand checks it
            // again, so a command disabled since then does not run.
            if (auto bar = weakBar.lock()) bar->InvokeCommand(command);
        });
        menu.push_back(std::move(entry));
    }
    // Secondaries go in as the same objects, not copies, so the handlers HookSecondary added to
    // them fire from this menu.
    menu.insert(menu.end(), m_secondaryItems.begin(), m_secondaryItems.end());
    return menu;
}

void CommandBar::HookSecondary() {
    std::weak_ptr<CommandBar> weakBar = std::static_pointer_cast<CommandBar>(shared_from_this());
    for (const auto& item : m_secondaryItems) {
        // Layout calls this on each pass; the set keeps it to one handler per item, without which
        // a single click would raise ItemInvoked several times.
        if (!item || m_hookedSecondaries.contains(item)) continue;
        m_hookedSecondaries.insert(item);
        // Weak both ways: the item's own event must not keep the item or the bar alive.
        std::weak_ptr<MenuItem> weakItem = item;
        item->Clicked.Add([weakBar, weakItem] {
            auto bar = weakBar.lock();
            auto chosen = weakItem.lock();
            if (bar && chosen) bar->ItemInvoked.Raise(chosen->Key());
        });
    }
}

// Rebuilds the children only when their shape changes. Three commands with an overflow button and
// four without one both make four children, which is why the last child is compared too. Buttons
// look their command up by index, so swapping one command for another needs no rebuild.
void CommandBar::SyncChildren(bool withOverflow) {
    const auto wanted = static_cast<int32_t>(m_primaryItems.size()) + (withOverflow ? 1 : 0);
    // The count alone can match with a different shape (one more command, no overflow button).
    const bool hasOverflow = !Children().empty() && Children()[Children().size() - 1] == m_overflowButton;
    if (Children().Count() == wanted && hasOverflow == withOverflow) return;
    Children().Clear();
    for (size_t i = 0; i < m_primaryItems.size(); ++i)
        Children().Add(std::make_shared<CommandButton>(*this, static_cast<int32_t>(i)));
    if (withOverflow) {
        // Kept across rebuilds, so that an open menu stays marked on its button.
        if (!m_overflowButton) m_overflowButton = std::make_shared<OverflowButton>(*this);
        Children().Add(m_overflowButton);
    }
}

void CommandBar::Layout() {
    // Nulls go first: the code below dereferences each item, and indexes are handed to the
    // buttons.
    std::erase(m_primaryItems, nullptr);
    std::erase(m_secondaryItems, nullptr);
    HookSecondary();
    const auto b = Bounds();
    // The last width received while arranged is remembered and still serves as the limit in a pass
    // where the bar is not arranged or has no width.
    if (m_fitsCell && IsArranged() && b.Width() > 0) m_lastCellWidth = b.Width();
    const bool fitsCell = m_autoSize && m_fitsCell && m_lastCellWidth > 0;
    const std::optional<float> cellLimit = fitsCell ? std::optional<float>(m_lastCellWidth) : std::nullopt;

    if (m_wrap && cellLimit) {
        LayoutWrapped(*cellLimit);
        return;
    }

    // A self-sizing bar without a height yet lays out at the default height it is about to take.
    const float height = b.Height() > 0 ? b.Height() : (m_autoSize ? DefaultHeight : 0);
    const float buttonHeight = std::max(0.0f, height - 2 * EdgePad);
    std::vector<float> widths;
    widths.reserve(m_primaryItems.size());
    for (const auto& item : m_primaryItems)
        widths.push_back(ItemWidth(*item, buttonHeight));

    // Every command in a line, and the overflow button when there are secondaries.
    float natural = EdgePad + (m_secondaryItems.empty() ? AutoSizeTail : OverflowReserve);
    for (float width : widths)
        natural += width + ButtonGap;
    // A self-sizing bar placed narrower than it asked for at its last layout was given what room there
    // is: it keeps to it. Placed at the width it asked for before its commands changed, it takes the
    // width they need now.
    std::optional<float> placedLimit;
    // This must compare with the width asked for last time, so m_naturalWidth is updated only
    // afterwards. Asked 300 and placed at 240, the bar keeps to 240; placed at 300 while its
    // commands now need 350, it has no limit and grows. The half unit absorbs rounding.
    if (m_autoSize && !fitsCell && IsArranged() && b.Width() > 0 && b.Width() + 0.5f < m_naturalWidth)
        placedLimit = b.Width();
    m_naturalWidth = natural;
    const std::optional<float> limit = cellLimit ? cellLimit : placedLimit;

    m_lines = 1;
    auto offeredRight = [&](bool reserve) {
        const float room = reserve ? OverflowReserve : 0;
        if (limit) return b.Left + *limit - EdgePad - room;
        if (!m_autoSize && b.Width() > 0) return b.Right - EdgePad - room;
        // With no limit and no fixed width to respect, every command fits.
        return std::numeric_limits<float>::infinity();
    };
    float x = 0;
    size_t fitted = 0;
    auto fit = [&](bool reserve) {
        const float offered = offeredRight(reserve);
        x = b.Left + EdgePad;
        fitted = 0;
        for (float width : widths) {
            // Stops at the first command that does not fit, so a narrower one further on never
            // jumps ahead and the overflow is always the tail of the list.
            if (x + width > offered) break;
            x += width + ButtonGap;
            ++fitted;
        }
    };
    fit(!m_secondaryItems.empty());
    // Room for the overflow button is given up only once something spills, and that can push out
    // one more command. Leaving gaps aside, three widths of 100 against an edge at 230 fit two; a
    // reserve of 40 moves the edge to 190 and leaves one.
    if (fitted < widths.size() && m_secondaryItems.empty()) fit(true);

    m_overflowedItems.assign(m_primaryItems.begin() + static_cast<std::ptrdiff_t>(fitted),
                             m_primaryItems.end());
    const bool withOverflow = !m_secondaryItems.empty() || !m_overflowedItems.empty();
    SyncChildren(withOverflow);

    Gfx::Rect bar = b;
    if (m_autoSize) {
        float width = (x - b.Left) + (withOverflow ? OverflowReserve : AutoSizeTail);
        if (limit) width = std::min(width, *limit);
        bar = Gfx::Rect::FromXYWH(b.Left, b.Top, width, height);
        SelfSize(bar);
        // Still asking for the whole width, so that the bar takes it back once there is room.
        if (placedLimit) AskWidth(natural);
    }

    const float buttonTop = bar.Top + (bar.Height() - buttonHeight) / 2;
    float buttonX = bar.Left + EdgePad;
    // Overflowed commands keep their child with an empty rectangle, so that child and item indexes
    // stay in step.
    for (size_t i = 0; i < m_primaryItems.size(); ++i) {
        auto& child = *Children()[i];
        const auto& item = m_primaryItems[i];
        if (i < fitted) {
            child.Place(Gfx::Rect::FromXYWH(buttonX, buttonTop, widths[i], buttonHeight));
            buttonX += widths[i] + ButtonGap;
        } else {
            child.Place({});
        }
        child.SetIsArranged(true);
        child.SetTooltip(item->Tooltip().empty() ? std::nullopt
                                                 : std::optional<std::string>(item->Tooltip()));
        child.SetIsEnabled(item->IsEnabled());
    }
    if (withOverflow) {
        // Measured from the bar's right edge, so in a bar of fixed width the button stays at the
        // far end however few commands are shown.
        m_overflowButton->Place(
            Gfx::Rect::FromXYWH(bar.Right - EdgePad - OverflowWidth, buttonTop, OverflowWidth, buttonHeight));
        m_overflowButton->SetIsArranged(true);
    }
    Panel::Layout();
}

// Nothing spills into the menu here: commands that don't fit start a new line, and the overflow
// button appears only for secondaries. The limit is a width counted from the bar's left edge.
void CommandBar::LayoutWrapped(float limit) {
    const auto b = Bounds();
    std::vector<float> widths;
    widths.reserve(m_primaryItems.size());
    for (const auto& item : m_primaryItems)
        widths.push_back(item->Text().empty() ? WrappedIconWidth : ItemWidth(*item, LineHeight));

    m_overflowedItems.clear();
    const bool withOverflow = !m_secondaryItems.empty();
    SyncChildren(withOverflow);

    const float left = b.Left + EdgePad;
    const float top = b.Top + EdgePad;
    const float right = b.Left + limit - EdgePad;
    int32_t line = 0;
    float x = left;
    float widest = 0;
    std::vector<Gfx::Rect> rects;
    rects.reserve(widths.size());
    for (float width : widths) {
        // A button wider than the whole line stays where it is when it is first on that line;
        // without the x > left test it would leave an empty line above it.
        if (x > left && x + width > right) {
            ++line;
            x = left;
        }
        const float lineTop = top + WrappedLinePitch * static_cast<float>(line);
        rects.push_back(Gfx::Rect::FromXYWH(x, lineTop, width, LineHeight));
        x += width + ButtonGap;
        widest = std::max(widest, x - b.Left);
    }
    Gfx::Rect overflowRect;
    if (withOverflow) {
        if (x > left && x + OverflowWidth > right) {
            ++line;
            x = left;
        }
        overflowRect = Gfx::Rect::FromXYWH(x, top + WrappedLinePitch * static_cast<float>(line),
                                           OverflowWidth, LineHeight);
        widest = std::max(widest, overflowRect.Right + EdgePad - b.Left);
    }
    m_lines = line + 1;
    // An empty bar still gets a width of 2 where the limit allows it, and an oversized button
    // cannot push the bar past the limit.
    const float width = std::min(std::max(2.0f, widest + AutoSizeTail), limit);
    SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, width, WrappedRowHeight(m_lines) + 2 * EdgePad));

    for (size_t i = 0; i < m_primaryItems.size(); ++i) {
        auto& child = *Children()[i];
        const auto& item = m_primaryItems[i];
        child.Place(rects[i]);
        child.SetIsArranged(true);
        child.SetTooltip(item->Tooltip().empty() ? std::nullopt
                                                 : std::optional<std::string>(item->Tooltip()));
        child.SetIsEnabled(item->IsEnabled());
    }
    if (withOverflow) {
        m_overflowButton->Place(overflowRect);
        m_overflowButton->SetIsArranged(true);
    }
    Panel::Layout();
}

} // namespace Vantrel
