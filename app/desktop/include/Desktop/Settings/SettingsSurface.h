#pragma once

// The one settings surface. SettingsCatalog gathers every contributor's definitions into one schema,
// groups them into categories and searches them; SettingsSurface lists the categories beside a search
// box and shows the chosen category's settings as rows; SettingRow edits one setting and writes every
// edit into the store as the user's value.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Markup/SettingsFrame.h"
#include "Settings/ISettingsContributor.h"
#include "Settings/SettingsStore.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/ListView.h"

namespace Vantrel::Settings {

struct SettingsCategory {
    std::string Name;
    std::vector<std::string> Modules;
    std::vector<std::shared_ptr<SettingDefinition>> Settings;
    friend bool operator==(const SettingsCategory&, const SettingsCategory&) = default;
};

class SettingsCatalog {
public:
    using Contributor = std::shared_ptr<ISettingsContributor>;
    // Calls every contributor's Contribute in order; a registration error propagates.
    static std::shared_ptr<SettingsCatalog> From(const std::vector<Contributor>& contributors);

    const std::shared_ptr<SettingsSchema>& Schema() const { return m_schema; }
    std::vector<SettingsCategory> Categories() const;
    std::vector<SettingsCategory> Search(std::string_view query) const;
    static bool Matches(const SettingDefinition& definition, std::string_view categoryName, std::string_view query);
    // The first contributor's editor element for a List or Custom setting; null for none.
    std::shared_ptr<UiElement> Editor(const SettingDefinition& definition) const;

private:
    std::vector<std::pair<std::string, Contributor>> m_contributors;
    std::shared_ptr<SettingsSchema> m_schema = std::make_shared<SettingsSchema>();
};

using EditorFactory = std::function<std::shared_ptr<UiElement>(const SettingDefinition&)>;

// A text box that also reports losing focus, so typed text is kept without Enter.
class CommitTextBox : public TextBox {
public:
    std::function<void()> FocusLeft;
    void OnFocusLost() override;
};

class SettingRow : public Panel {
public:
    static constexpr float Height = 72;
    SettingRow(std::shared_ptr<SettingDefinition> definition, std::shared_ptr<SettingsStore> store,
               std::function<void()> onEdited, std::function<void(const std::string&)> onAction,
               const EditorFactory& editorFactory);

    const SettingDefinition& Definition() const { return *m_definition; }
    // Shows the stored value and its source again; raises no edit.
    void RefreshState();
    // A sentence about the last edit (a refused profile write); empty clears it.
    void ShowProblem(std::string reason);

    const std::shared_ptr<UiElement>& Editor() const { return m_editor; }
    const std::shared_ptr<TextBlock>& DescriptionLabel() const { return m_description; }
    const std::shared_ptr<TextBlock>& SourceLabel() const { return m_source; }
    const std::shared_ptr<TextBlock>& ProblemLabel() const { return m_problem; }
    const std::shared_ptr<Button>& ResetButton() const { return m_reset; }

    // The row's height at a width: its description's lines above the editor, never less than Height.
    float HeightAt(float width);

    void Layout() override;

private:
    std::shared_ptr<UiElement> BuildControl(const EditorFactory& editorFactory);
    void Write(vt::Object value);
    int32_t ChoiceIndex() const;

    std::shared_ptr<SettingDefinition> m_definition;
    std::shared_ptr<SettingsStore> m_store;
    std::function<void()> m_onEdited;
    std::function<void(const std::string&)> m_onAction;
    std::shared_ptr<TextBlock> m_description;
    std::shared_ptr<TextBlock> m_source;
    std::shared_ptr<TextBlock> m_problem;
    std::shared_ptr<Button> m_reset;
    std::shared_ptr<UiElement> m_editor;
    bool m_refreshing = false;
};

class SettingsRows : public StackPanel {
public:
    SettingsRows(std::shared_ptr<SettingsStore> store, EditorFactory editorFactory);
    // Null definitions: ArgumentNullException "definitions".
    void Show(const std::vector<std::shared_ptr<SettingDefinition>>* definitions);
    void Refresh();
    void OnEdited();
    std::shared_ptr<SettingRow> RowFor(std::string_view id) const;
    // Draws only the rows inside the clip: a long category scrolls, most of it out of sight.
    void Draw(Gfx::Canvas& canvas) override;
    // Each row as tall as its description needs at the panel's width, then stacked.
    void Layout() override;

    std::function<void()> Edited;
    std::function<void(const std::string&)> ActionInvoked;

private:
    std::shared_ptr<SettingsStore> m_store;
    EditorFactory m_editorFactory;
};

class SettingsSurface : public Panel {
public:
    // Null catalog, store or registry: ArgumentNullException "catalog" / "store" / "registry". The
    // settings pattern is built through the app's control registry.
    SettingsSurface(std::shared_ptr<SettingsCatalog> catalog, std::shared_ptr<SettingsStore> store,
                    std::shared_ptr<Markup::ControlRegistry> controls);

    void Select(std::optional<std::string> name);
    void ShowTree(std::vector<SettingsCategory> categories);

    const std::optional<std::string>& SelectedCategory() const { return m_selected; }
    const std::vector<SettingsCategory>& ListedCategories() const { return m_listed; }
    const std::shared_ptr<ListView>& CategoryList() const { return m_categories.List(); }
    const std::shared_ptr<TextBox>& SearchBox() const { return m_categories.Search(); }
    const std::shared_ptr<SettingsRows>& Rows() const { return m_rows; }
    const Markup::SettingsFrame& Frame() const { return m_frame; }
    const std::shared_ptr<SettingsStore>& Store() const { return m_store; }

    std::function<void()> Edited;
    std::function<void(const std::string&)> ActionInvoked;

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::shared_ptr<SettingsCatalog> m_catalog;
    std::shared_ptr<SettingsStore> m_store;
    // Kept for the frame's components, which build through it.
    std::shared_ptr<Markup::ControlRegistry> m_controls;
    Markup::SettingsCategoryList m_categories{"Search settings"};
    std::shared_ptr<SettingsRows> m_rows;
    std::shared_ptr<ScrollView> m_scroll;
    Markup::SettingsFrame m_frame;
    std::vector<SettingsCategory> m_listed;
    std::optional<std::string> m_selected;
};

} // namespace Vantrel::Settings
