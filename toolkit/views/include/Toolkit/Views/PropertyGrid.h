#pragma once

// The toolkit's object inspector. Given an object it lists the inspectable members of the object's
// type and of each base type in groups, most derived first, one row per member: an editor for every
// writable member of a supported type, a read-only text for the rest. Every edit is written back at
// once through the member's registry row; a failed write shows in the description line at the bottom,
// which otherwise documents the clicked row. Colours, string lists and lists of item objects have
// editors of their own (a swatch with a picker, and two dialogs).

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/InspectableProperty.h"
#include "Toolkit/Core/Panel.h"

#include "Gfx/Color.h"

#include "vt/event.h"
#include "vt/object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {
class ILiveList;
}

namespace Vantrel {

class Button;
class ColorPicker;
class Flyout;
class ListBox;
class ScrollView;
class StackPanel;
class TextBlock;
class TextBox;

class PropertyGrid : public Panel {
public:
    static constexpr float RowHeight = 34;
    static constexpr float HeaderHeight = 26;
    static constexpr float EditorHeight = 28;
    static constexpr float DescriptionArea = 58;

    // A group header's glyph and colour.
    using GroupDecoration = std::pair<IconGlyph, Gfx::Color>;
    using VisibleFunction = std::function<bool(std::string_view)>;
    // An empty list leaves the member's text box in place.
    using ChoicesFunction = std::function<std::vector<std::string>(std::string_view)>;
    using GroupStyleFunction = std::function<std::optional<GroupDecoration>(std::string_view)>;

    class GroupHeader;
    class PropertyRow;
    class ColorEditor;
    class CollectionEditorPane;

    PropertyGrid();

    const vt::Object& SelectedObject() const { return m_selectedObject; }
    // A different object rebuilds the rows; the same one does nothing. The type is found from the
    // object (an element's own class) unless it is given.
    void SetSelectedObject(vt::Object value, TypeHandle type = nullptr);
    TypeHandle SelectedType() const { return m_selectedType; }
    float NameColumnFraction() const { return m_nameColumnFraction; }
    void SetNameColumnFraction(float value) { m_nameColumnFraction = value; }
    bool Chromeless() const { return m_chromeless; }
    void SetChromeless(bool value) { m_chromeless = value; }

    // These four take effect at the next Rebuild.
    const VisibleFunction& PropertyVisible() const { return m_propertyVisible; }
    void SetPropertyVisible(VisibleFunction value) { m_propertyVisible = std::move(value); }
    const ChoicesFunction& PropertyChoices() const { return m_propertyChoices; }
    void SetPropertyChoices(ChoicesFunction value) { m_propertyChoices = std::move(value); }
    const GroupStyleFunction& GroupStyle() const { return m_groupStyle; }
    void SetGroupStyle(GroupStyleFunction value) { m_groupStyle = std::move(value); }
    const std::optional<std::string>& HeaderText() const { return m_headerText; }
    void SetHeaderText(std::optional<std::string> value) { m_headerText = std::move(value); }

    // Raised with the member's name after every write and after a list editor closed with a change.
    vt::Event<std::string> PropertyValueChanged;

    void Rebuild();
    // The single path through which every editor writes.
    void SetValue(const PropertyRow& row, const vt::Object& value);
    void ShowDescription(const PropertyRow& row);
    const std::string& DescriptionText() const;
    std::shared_ptr<UiElement> CreateEditor(const InspectableProperty& property);
    // T when the type is exactly a list of T and T is an item type with a factory.
    static TypeHandle ModelListItemType(TypeHandle type);
    // The text of a member without an editor.
    static std::string FormatReadOnly(const vt::Object& value, TypeHandle declared);
    // The descriptor of an object's own class, or null when no catalogue knows it.
    static TypeHandle TypeOfObject(const vt::Object& value);

    const std::shared_ptr<StackPanel>& RowsStack() const { return m_rows; }
    const std::shared_ptr<ScrollView>& Scroller() const { return m_scroll; }
    bool IsRebuilding() const { return m_rebuilding; }

    // Open the dialogs in the grid's scene; nothing when the grid is in none.
    void OpenStringListEditor(const InspectableProperty& property, const vt::Object& list,
                              const std::shared_ptr<Button>& button);
    void OpenCollectionEditor(const InspectableProperty& property, const vt::Object& items,
                              TypeHandle itemType, const std::shared_ptr<Button>& button);
    // Replaces the list's content with the non-empty lines of the text (one trailing "\r" stripped).
    static std::vector<std::string> SplitLines(std::string_view text);

    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::shared_ptr<Button> ListButton(size_t count);
    void CommitStringList(const InspectableProperty& property, const vt::Object& list,
                          const std::string& text, Button& button);

    vt::Object m_selectedObject;
    TypeHandle m_selectedType = nullptr;
    float m_nameColumnFraction = 0.42f;
    bool m_chromeless = false;
    VisibleFunction m_propertyVisible;
    ChoicesFunction m_propertyChoices;
    GroupStyleFunction m_groupStyle;
    std::optional<std::string> m_headerText;
    bool m_rebuilding = false;
    std::shared_ptr<StackPanel> m_rows;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<TextBlock> m_description;
};

class PropertyGrid::GroupHeader : public UiElement {
public:
    GroupHeader(std::string title, std::optional<GroupDecoration> style);
    const std::string& Title() const { return m_title; }
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_title;
    std::optional<GroupDecoration> m_style;
};

class PropertyGrid::PropertyRow : public UiElement {
public:
    PropertyRow(PropertyGrid& grid, const InspectableProperty& property, std::shared_ptr<UiElement> editor);
    const InspectableProperty& Property() const { return m_property; }
    const std::shared_ptr<UiElement>& Editor() const { return m_editor; }
    float NameWidth() const;
    void Layout() override;
    // Rows scrolled out of view draw nothing.
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    PropertyGrid& m_grid;
    const InspectableProperty& m_property;
    std::shared_ptr<UiElement> m_editor;
};

class PropertyGrid::ColorEditor : public UiElement {
public:
    ColorEditor(PropertyGrid& grid, const InspectableProperty& property, bool optional);
    std::optional<Gfx::Color> CurrentColor() const;
    Gfx::Rect SwatchRect() const;
    const std::shared_ptr<TextBox>& HexBox() const { return m_hex; }
    const std::shared_ptr<ColorPicker>& Picker() const { return m_picker; }
    const std::shared_ptr<Flyout>& PickerFlyout() const { return m_flyout; }
    void ApplyHex(const std::string& text);
    // "#aarrggbb".
    static std::string FormatHex(Gfx::Color color);
    // "#rgb", "#argb", "#rrggbb" or "#aarrggbb" (any number of leading "#"); nothing for other text.
    static std::optional<Gfx::Color> ParseHex(std::string_view text);

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;

private:
    void Commit(std::optional<Gfx::Color> color);

    PropertyGrid& m_grid;
    const InspectableProperty& m_property;
    bool m_optional;
    std::shared_ptr<TextBox> m_hex;
    std::shared_ptr<ColorPicker> m_picker;
    std::shared_ptr<Flyout> m_flyout;
    Gfx::Point m_press;
};

class PropertyGrid::CollectionEditorPane : public UiElement {
public:
    CollectionEditorPane(vt::Object items, TypeHandle itemType);
    const std::shared_ptr<ListBox>& List() const { return m_list; }
    const std::shared_ptr<PropertyGrid>& InnerGrid() const { return m_inner; }
    const std::vector<std::shared_ptr<Button>>& Buttons() const { return m_buttons; }
    size_t Count() const;
    vt::Object ItemAt(size_t index) const;
    void Add();
    void RemoveSelected();
    void Move(int32_t delta);
    void RefreshList(int32_t index);
    std::string DisplayText(const vt::Object& item) const;

    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

private:
    // Rewrites the owner's list in the given order (the list handle adds and clears only).
    void Replace(const std::vector<vt::Object>& items);
    void ShowSelected(int32_t index);

    vt::Object m_items;
    const vt::ILiveList* m_live;
    TypeHandle m_itemType;
    std::shared_ptr<ListBox> m_list;
    std::shared_ptr<PropertyGrid> m_inner;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

} // namespace Vantrel
