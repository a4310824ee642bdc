#pragma once

// The recipe a virtualised list uses for the visual of one row: Create makes a fresh, unbound element
// and Bind fills an element made by Create with an item and its index. Rows are recycled, so Bind must
// overwrite everything an earlier item left behind. Two recipes are ready-made: plain text, and an
// element made anew by a factory at every bind.

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Views/ViewItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

class ItemTemplate {
public:
    using CreateFunction = std::function<std::shared_ptr<UiElement>()>;
    using BindFunction = std::function<void(UiElement&, const ViewItem&, int32_t)>;
    using TextSelector = std::function<std::optional<std::string>(const ViewItem&)>;
    using Factory = std::function<std::shared_ptr<UiElement>(const ViewItem&, int32_t)>;

    // One line of text, not hit-testable so that clicks reach the row under it.
    class TextItemElement : public UiElement {
    public:
        const std::string& Text() const { return m_text; }
        void SetText(std::string value) { m_text = std::move(value); }
        TextItemElement() { SetIsHitTestVisible(false); }
        // True when the text is wider than the row: it is drawn ending in "…", and the row that holds
        // it shows it whole on hover.
        bool IsCut() const;
        void OnDraw(Gfx::Canvas& canvas) override;

    private:
        std::string m_text;
    };

    // Holds the element the factory made for the current item as its only child, at its full bounds.
    class FactorySlot : public Panel {
    public:
        void Layout() override;
    };

    ItemTemplate(CreateFunction create, BindFunction bind);

    // A text row: the selector's text, or the item's own text form when there is no selector or it
    // yields nothing (empty for a null item).
    static std::shared_ptr<const ItemTemplate> Text(TextSelector selector = {});
    // A slot whose child is made anew by the factory at every bind.
    static std::shared_ptr<const ItemTemplate> FromFactory(Factory factory);

    const CreateFunction& Create() const { return m_create; }
    const BindFunction& Bind() const { return m_bind; }

private:
    CreateFunction m_create;
    BindFunction m_bind;
};

} // namespace Vantrel
