#pragma once

// The band under a list. At rest it shows what the list is about (a text the page supplies) and at
// most one foot action; while rows of the attached grid are ticked it becomes the bulk bar: the
// ticked count, the set actions that apply to the ticked rows, Delete and Clear. Each set action is
// enabled only when every ticked row is eligible, and otherwise says how many are.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/IMarkupChildren.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/event.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class DataGrid;

class FootStrip : public Panel, public IMarkupChildren {
public:
    using ItemPredicate = std::function<bool(const ViewItem&)>;
    using ItemsPredicate = std::function<bool(const std::vector<ViewItem>&)>;
    using SumFunction = std::function<std::string(const std::vector<ViewItem>&)>;

    // One bulk action that sets something on the ticked rows.
    struct SetAction {
        std::string Name;
        std::string Label;
        std::shared_ptr<Vantrel::Button> Button;
        ItemPredicate Eligible;
    };

    FootStrip();

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    const std::string& SelectedNoun() const { return m_selectedNoun; }
    void SetSelectedNoun(std::string value) { m_selectedNoun = std::move(value); }
    const SumFunction& SelectedSum() const { return m_selectedSum; }
    void SetSelectedSum(SumFunction value) { m_selectedSum = std::move(value); }
    int32_t SelectedCount() const { return m_selectedCount; }
    // A count below zero means none ticked.
    void SetSelectedCount(int32_t value) { m_selectedCount = std::max(value, 0); }
    bool IsBulk() const { return m_selectedCount > 0; }
    const std::vector<std::shared_ptr<UiElement>>& Actions() const { return m_actions; }
    const std::vector<SetAction>& SetActions() const { return m_setActions; }
    bool ShowDelete() const { return m_showDelete; }
    void SetShowDelete(bool value) { m_showDelete = value; }
    const ItemPredicate& DeleteEligible() const { return m_deleteEligible; }
    void SetDeleteEligible(ItemPredicate value) { m_deleteEligible = std::move(value); }
    const std::string& DeleteText() const { return m_delete->Text(); }
    bool DeleteIsEnabled() const { return m_delete->IsEnabled(); }
    const std::shared_ptr<Button>& DeleteButton() const { return m_delete; }
    const std::shared_ptr<Button>& ClearButton() const { return m_clear; }
    const std::shared_ptr<Button>& FootAction() const { return m_footAction; }
    const std::shared_ptr<DataGrid>& Grid() const { return m_grid; }
    // Moves the subscription to the new grid's ticks and follows its ticked set at once.
    void SetGrid(std::shared_ptr<DataGrid> value);
    // "3 selected", or with a non-empty sum "2 selected · 930.84".
    std::string CountText() const;

    // Raised with the action's name and the ticked items.
    vt::Event<std::string, std::vector<ViewItem>> BulkInvoked;
    vt::Event<std::vector<ViewItem>> FootActionInvoked;
    vt::Event<> DeleteInvoked;
    vt::Event<> Cleared;

    // Places the element among the bulk actions, before Delete.
    void AddAction(std::shared_ptr<UiElement> element);
    // A primary button that raises BulkInvoked with the name when every ticked row is eligible.
    std::shared_ptr<Button> AddSetAction(const std::string& name, const std::string& label,
                                         ItemPredicate eligible = {});
    // Replaces the foot action button; its click raises FootActionInvoked when the test allows it.
    std::shared_ptr<Button> SetFootAction(const std::string& label, IconGlyph glyph = IconGlyph::None,
                                          ButtonVariant variant = ButtonVariant::Secondary,
                                          ItemsPredicate available = {});
    void OnGridTicksChanged();
    void Refresh();
    void RefreshFootAction();
    void Clear();

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void AddMarkupChild(std::shared_ptr<UiElement> child) override { AddAction(std::move(child)); }
    std::vector<std::shared_ptr<UiElement>> MarkupChildren() const override { return m_actions; }

    // The enabled state and text of one action button over the ticked items.
    static void ApplyEligibility(Button& button, const std::string& label, const ItemPredicate& eligible,
                                 const std::vector<ViewItem>& ticked);

private:
    std::vector<ViewItem> Ticked() const;
    void DeleteClicked();

    std::string m_text;
    float m_fontSize = 12.5f;
    std::string m_selectedNoun = "selected";
    SumFunction m_selectedSum;
    int32_t m_selectedCount = 0;
    std::vector<std::shared_ptr<UiElement>> m_actions;
    std::vector<SetAction> m_setActions;
    bool m_showDelete = true;
    ItemPredicate m_deleteEligible;
    std::shared_ptr<Button> m_delete;
    std::shared_ptr<Button> m_clear;
    std::shared_ptr<Button> m_footAction;
    ItemsPredicate m_footAvailable;
    std::shared_ptr<DataGrid> m_grid;
    vt::Subscription m_gridTicks;
    float m_textLeft = 0;
    float m_textRight = 0;
};

} // namespace Vantrel
