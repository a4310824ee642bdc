/*
 * Pairs a function that creates an element with one that fills it for an item, so that one element
 * can be bound again to other items. Text builds a pair that draws one line of text, shortened to
 * fit; FromFactory builds a slot whose content is made anew at each bind. An element must be bound
 * by the template that created it, since Text casts it without a check.
 */
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Views/ItemTemplate.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

namespace Vantrel {

namespace {

constexpr float TextInset = 10;
constexpr float TextSize = 14;

} // namespace

ItemTemplate::ItemTemplate(CreateFunction create, BindFunction bind)
    : m_create(std::move(create)), m_bind(std::move(bind)) {
    if (!m_create) throw vt::ArgumentNullException("create");
    if (!m_bind) throw vt::ArgumentNullException("bind");
}

// An element 100 wide has 80 for its text. Without any room, the text does not count as cut.
bool ItemTemplate::TextItemElement::IsCut() const {
    const float room = Bounds().Width() - 2 * TextInset;
    return room > 0 && !m_text.empty() && GlyphFallback::Measure(m_text, Theme().Typography.Font(TextSize)) > room;
}

void ItemTemplate::TextItemElement::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto font = theme.Typography.Font(TextSize);
    const auto metrics = font.Metrics();
    const auto& b = Bounds();
    const float baseline = b.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    const auto color = IsEffectivelyEnabled() ? theme.Colors.Text : theme.Colors.TextDisabled;
    // The fit can yield no text at all, and then nothing is drawn.
    const auto shown = IsCut() ? TextElide::Fit(m_text, font, b.Width() - 2 * TextInset) : std::optional(m_text);
    if (!shown) return;
    GlyphFallback::Draw(canvas, *shown, b.Left + TextInset, baseline, Gfx::TextAlign::Left, font,
                        Gfx::Paint(color, true));
}

void ItemTemplate::FactorySlot::Layout() {
    const auto& b = Bounds();
    ForEachChild([&b](UiElement& child) {
        child.Place(b);
        child.SetIsArranged(true);
    });
    Panel::Layout();
}

std::shared_ptr<const ItemTemplate> ItemTemplate::Text(TextSelector selector) {
    return std::make_shared<const ItemTemplate>(
        [] { return std::make_shared<TextItemElement>(); },
        [selector = std::move(selector)](UiElement& element, const ViewItem& item, int32_t) {
            std::optional<std::string> text;
            if (selector) text = selector(item);
            // A missing selector or one without a result falls back to ItemText; an empty string
            // from the selector is kept.
            static_cast<TextItemElement&>(element).SetText(text ? std::move(*text) : ItemText(item));
        });
}

std::shared_ptr<const ItemTemplate> ItemTemplate::FromFactory(Factory factory) {
    if (!factory) throw vt::ArgumentNullException("factory");
    return std::make_shared<const ItemTemplate>(
        [] { return std::make_shared<FactorySlot>(); },
        [factory = std::move(factory)](UiElement& element, const ViewItem& item, int32_t index) {
            auto& slot = element.Children();
            // Cleared first so that rebinding replaces the old content; a null from the factory
            // leaves the slot empty.
            slot.Clear();
            if (auto made = factory(item, index)) slot.Add(std::move(made));
        });
}

} // namespace Vantrel
