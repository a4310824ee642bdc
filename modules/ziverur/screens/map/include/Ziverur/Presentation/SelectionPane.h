#pragma once

// What the user picked on the map: a title, a kind word, the fact rows, and at most one action button
// that the service area page sets for a city. The shown feature's reference stays readable, so that an
// answer arriving late can tell whether its feature is still the one on screen.

#include "Toolkit/Maps/MapFeature.h"

#include "Toolkit/Core/Panel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
class Button;
class FactsGrid;
class TextBlock;
} // namespace Vantrel

namespace Vantrel::Ziverur::Presentation {

class SelectionPane final : public Panel {
public:
    using Fact = std::pair<std::string, std::string>;
    static constexpr const char* Hint = "Click a pin, a postal code or a building to read it here.";

    SelectionPane();

    // Without a reference the hint shows and the action is cleared.
    void Show(std::optional<Maps::MapFeatureRef> reference, std::string title, std::string kindWord,
              std::vector<Fact> facts);
    // The current rows whose label no new fact carries, in their order, then the new facts in theirs.
    void Merge(const std::vector<Fact>& facts);
    // Shown only with a label and an action.
    void SetAction(std::optional<std::string> label, std::function<void()> action, bool secondary);

    const std::optional<Maps::MapFeatureRef>& Selected() const { return m_selected; }
    // Whether the pane still shows this feature.
    bool Shows(const Maps::MapFeatureRef& reference) const;
    std::string Title() const;
    std::string KindWord() const;
    const std::vector<Fact>& Facts() const;
    const std::shared_ptr<Button>& ActionButton() const { return m_action; }
    const std::shared_ptr<TextBlock>& HintText() const { return m_hint; }

    void Layout() override;

private:
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_kind;
    std::shared_ptr<TextBlock> m_hint;
    std::shared_ptr<FactsGrid> m_facts;
    std::shared_ptr<Button> m_action;
    std::optional<Maps::MapFeatureRef> m_selected;
    std::function<void()> m_onAction;
};

} // namespace Vantrel::Ziverur::Presentation
