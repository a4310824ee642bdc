#include "Desktop/Settings/SettingsSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Gfx/Canvas.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/NumericUpDown.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Views/ViewItem.h"
#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Settings {

namespace {

// What a row says of its setting: the label the user reads (the key only where a setting has none),
// then its description when that says more than the label.
std::string Heading(const SettingDefinition& definition) {
    const std::string head = vt::text::Trim(definition.Label).empty() ? definition.Id : definition.Label;
    const std::string description = vt::text::Trim(definition.Description);
    if (description.empty() || vt::text::EqualsIgnoreCase(description, head)) return head;
    return head + "  \u2014  " + description;
}

bool IsEditableValue(const SettingDefinition& definition) {
    return IsValueKind(definition.Kind) && !definition.ReadOnly;
}

// A click on a setting's text is its row's.
std::shared_ptr<TextBlock> Text(TextRole role, std::string text) {
    auto block = TextOf(role, std::move(text));
    block->SetIsHitTestVisible(false);
    return block;
}

int32_t Saturate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::lround(value));
}

// The editor's range: the definition's, else as wide as the value type goes.
std::pair<float, float> RangeOf(const SettingDefinition& definition) {
    const bool whole = definition.Kind == SettingKind::Int;
    const float lowest = whole ? static_cast<float>(std::numeric_limits<int32_t>::min()) : -1e15f;
    const float highest = whole ? static_cast<float>(std::numeric_limits<int32_t>::max()) : 1e15f;
    return {definition.Minimum ? static_cast<float>(*definition.Minimum) : lowest,
            definition.Maximum ? static_cast<float>(*definition.Maximum) : highest};
}

} // namespace

// ---- catalogue ----------------------------------------------------------------------------------------

std::shared_ptr<SettingsCatalog> SettingsCatalog::From(const std::vector<Contributor>& contributors) {
    auto catalog = std::make_shared<SettingsCatalog>();
    for (const auto& contributor : contributors) {
        if (!contributor) continue;
        catalog->m_contributors.emplace_back(contributor->Module(), contributor);
        contributor->Contribute(*catalog->m_schema);
    }
    return catalog;
}

std::vector<SettingsCategory> SettingsCatalog::Categories() const {
    std::vector<SettingsCategory> categories;
    for (const auto& definition : m_schema->All()) {
        const std::string name = definition->Category.empty() ? "Other" : definition->Category;
        auto category = std::find_if(categories.begin(), categories.end(),
                                     [&](const SettingsCategory& c) { return c.Name == name; });
        if (category == categories.end()) {
            categories.push_back({name, {}, {}});
            category = categories.end() - 1;
        }
        category->Settings.push_back(definition);
        for (const auto& [module, contributor] : m_contributors) {
            const std::string prefix = module + ".";
            if (definition->Id.size() < prefix.size() ||
                !vt::text::EqualsIgnoreCase(std::string_view(definition->Id).substr(0, prefix.size()), prefix))
                continue;
            if (std::find(category->Modules.begin(), category->Modules.end(), module) == category->Modules.end())
                category->Modules.push_back(module);
        }
    }
    std::stable_sort(categories.begin(), categories.end(),
                     [](const SettingsCategory& a, const SettingsCategory& b) { return a.Name < b.Name; });
    return categories;
}

bool SettingsCatalog::Matches(const SettingDefinition& definition, std::string_view categoryName,
                              std::string_view query) {
    return vt::text::ContainsIgnoreCase(definition.Id, query) ||
           vt::text::ContainsIgnoreCase(definition.Description, query) ||
           vt::text::ContainsIgnoreCase(definition.Label, query) || vt::text::ContainsIgnoreCase(categoryName, query);
}

std::vector<SettingsCategory> SettingsCatalog::Search(std::string_view query) const {
    const std::string q = vt::text::Trim(query);
    std::vector<SettingsCategory> found;
    for (auto category : Categories()) {
        std::erase_if(category.Settings, [&](const auto& definition) { return !Matches(*definition, category.Name, q); });
        if (!category.Settings.empty()) found.push_back(std::move(category));
    }
    return found;
}

std::shared_ptr<UiElement> SettingsCatalog::Editor(const SettingDefinition& definition) const {
    for (const auto& [module, contributor] : m_contributors)
        if (auto editor = contributor->Editor(definition)) return editor;
    return nullptr;
}

// ---- one row ------------------------------------------------------------------------------------------

void CommitTextBox::OnFocusLost() {
    TextBox::OnFocusLost();
    if (FocusLeft) FocusLeft();
}

SettingRow::SettingRow(std::shared_ptr<SettingDefinition> definition, std::shared_ptr<SettingsStore> store,
                       std::function<void()> onEdited, std::function<void(const std::string&)> onAction,
                       const EditorFactory& editorFactory)
    : m_definition(std::move(definition)), m_store(std::move(store)), m_onEdited(std::move(onEdited)),
      m_onAction(std::move(onAction)) {
    if (!m_definition) throw vt::ArgumentNullException("definition");
    if (!m_store) throw vt::ArgumentNullException("store");
    m_description = Text(TextRole::Body, Heading(*m_definition));
    m_description->SetLineSpacing(1.25f);
    m_source = Text(TextRole::Fine, ""); // a text block's own colour is the theme's muted text
    m_problem = Text(TextRole::Fine, "");
    m_reset = std::make_shared<Button>();
    m_reset->SetText("Reset");
    m_reset->SetFontSize(10.5f);
    m_reset->SetVariant(ButtonVariant::Secondary);
    m_reset->SetIsVisible(IsEditableValue(*m_definition));
    m_reset->Clicked.Add([this] {
        ShowProblem({});
        m_store->Set(m_definition->Id, vt::Object(), SettingsStore::UserSource);
        if (m_onEdited) m_onEdited();
    });
    m_editor = BuildControl(editorFactory);
    for (const auto& child : {std::static_pointer_cast<UiElement>(m_description), std::static_pointer_cast<UiElement>(m_editor),
                              std::static_pointer_cast<UiElement>(m_source), std::static_pointer_cast<UiElement>(m_reset),
                              std::static_pointer_cast<UiElement>(m_problem)})
        Children().Add(child);
    RefreshState();
}

void SettingRow::Write(vt::Object value) {
    if (m_refreshing) return;
    ShowProblem({});
    m_store->Set(m_definition->Id, std::move(value), SettingsStore::UserSource);
    if (m_onEdited) m_onEdited();
}

int32_t SettingRow::ChoiceIndex() const {
    if (!m_definition->Choices) return -1;
    const auto stored = m_store->GetString(m_definition->Id);
    const auto& choices = *m_definition->Choices;
    const auto found = std::find(choices.begin(), choices.end(), stored);
    // A stored text that is no option shows no selection, so picking any option writes it.
    return found == choices.end() ? -1 : static_cast<int32_t>(found - choices.begin());
}

std::shared_ptr<UiElement> SettingRow::BuildControl(const EditorFactory& editorFactory) {
    const auto& definition = *m_definition;
    switch (definition.Kind) {
    case SettingKind::Action: {
        auto button = std::make_shared<Button>();
        button->SetText(definition.Label);
        button->SetFontSize(11.5f);
        button->SetVariant(ButtonVariant::Secondary);
        button->Clicked.Add([this] {
            if (m_onAction) m_onAction(m_definition->Id);
        });
        return button;
    }
    case SettingKind::List:
    case SettingKind::Custom: {
        if (editorFactory)
            if (auto editor = editorFactory(definition)) return editor;
        auto none = Text(TextRole::Detail, "(" + vt::text::ToLowerInvariant(vt::ToString(definition.Kind)) +
                                               " \u2014 no editor supplied)");
        none->SetColor(Theme().Colors.TextDisabled);
        return none;
    }
    default: break;
    }
    if (definition.ReadOnly) return Text(TextRole::Body, m_store->GetString(definition.Id));
    switch (definition.Kind) {
    case SettingKind::Bool: {
        auto toggle = std::make_shared<ToggleSwitch>();
        toggle->Toggled.Add([this](bool on) { Write(vt::Object(on)); });
        return toggle;
    }
    case SettingKind::Int:
    case SettingKind::Double: {
        const bool whole = definition.Kind == SettingKind::Int;
        auto numeric = std::make_shared<NumericUpDown>();
        m_refreshing = true;
        const auto [minimum, maximum] = RangeOf(definition);
        numeric->SetMinimum(minimum);
        numeric->SetMaximum(maximum);
        numeric->SetStep(whole ? 1 : 0.5f);
        numeric->SetDecimals(whole ? 0 : 2);
        numeric->SetFontSize(12);
        m_refreshing = false;
        numeric->ValueChanged.Add([this, whole](float value) {
            if (whole) Write(vt::Object(Saturate(value)));
            else Write(vt::Object(static_cast<double>(value)));
        });
        return numeric;
    }
    case SettingKind::Enum: {
        auto combo = std::make_shared<ComboBox>();
        combo->SetFontSize(11.5f);
        if (definition.Choices) combo->Items() = *definition.Choices;
        combo->SelectionChanged.Add([this](int32_t index) {
            const auto& choices = m_definition->Choices;
            if (!choices || index < 0 || index >= static_cast<int32_t>(choices->size())) return;
            Write(vt::Object((*choices)[static_cast<size_t>(index)]));
        });
        return combo;
    }
    default: {
        auto box = std::make_shared<CommitTextBox>();
        box->SetFontSize(12);
        auto commit = [this](const std::string& text) {
            // Leaving the box without a change writes nothing.
            if (text == m_store->GetString(m_definition->Id)) return;
            Write(vt::Object(text));
        };
        box->Submitted.Add(commit);
        std::weak_ptr<CommitTextBox> weak = box;
        box->FocusLeft = [weak, commit] {
            if (auto alive = weak.lock()) commit(alive->Text());
        };
        return box;
    }
    }
}

void SettingRow::RefreshState() {
    const auto& definition = *m_definition;
    if (!IsEditableValue(definition)) {
        m_source->SetText({});
        return;
    }
    const auto source = m_store->SourceOf(definition.Id);
    const bool isDefault = source == "Default";
    m_source->SetText(isDefault ? std::string() : "\u00b7 " + source);
    m_reset->SetIsEnabled(!isDefault);
    m_refreshing = true;
    try {
        if (auto toggle = std::dynamic_pointer_cast<ToggleSwitch>(m_editor)) {
            toggle->SetIsOn(m_store->GetBool(definition.Id));
        } else if (auto numeric = std::dynamic_pointer_cast<NumericUpDown>(m_editor)) {
            numeric->SetValue(definition.Kind == SettingKind::Int ? static_cast<float>(m_store->GetInt(definition.Id))
                                                                  : static_cast<float>(m_store->GetDouble(definition.Id)));
        } else if (auto combo = std::dynamic_pointer_cast<ComboBox>(m_editor)) {
            if (definition.Choices) combo->SetSelectedIndex(ChoiceIndex());
        } else if (auto box = std::dynamic_pointer_cast<TextBox>(m_editor)) {
            box->SetText(m_store->GetString(definition.Id));
        }
    } catch (...) {
        m_refreshing = false;
        throw;
    }
    m_refreshing = false;
}

void SettingRow::ShowProblem(std::string reason) {
    m_problem->SetColor(Theme().Colors.StatusFail);
    m_problem->SetText(std::move(reason));
}

float SettingRow::HeightAt(float width) {
    // The description wraps to the width it is given; the editor's line sits 10 below its last line.
    const auto& b = Bounds();
    m_description->Place(Gfx::Rect::FromXYWH(b.Left, b.Top + 2, std::max(width, 0.0f), 0));
    m_description->Layout();
    const auto lines = static_cast<float>(std::max<std::size_t>(1, m_description->Lines().size()));
    return std::max(Height, 2 + lines * m_description->LineHeight() + 40);
}

void SettingRow::Layout() {
    const auto& b = Bounds();
    m_description->Place(Gfx::Rect::FromLTRB(b.Left, b.Top + 2, b.Right, b.Bottom - 34));
    const float editorWidth = std::clamp(b.Width() - 150, 120.0f, 420.0f);
    const auto editor = Gfx::Rect::FromXYWH(b.Left, b.Bottom - 30, editorWidth, 24);
    m_editor->Place(editor);
    const auto source = Gfx::Rect::FromXYWH(editor.Right + 8, b.Bottom - 25, 80, 14);
    m_source->Place(source);
    const auto reset = Gfx::Rect::FromXYWH(source.Right + 8, b.Bottom - 30, 54, 24);
    m_reset->Place(reset);
    m_problem->Place(Gfx::Rect::FromLTRB(reset.Right + 8, b.Bottom - 28, std::max(reset.Right + 8, b.Right), b.Bottom));
    for (const auto& child : Children())
        child->SetIsArranged(true);
    Panel::Layout();
}

// ---- the rows -----------------------------------------------------------------------------------------

SettingsRows::SettingsRows(std::shared_ptr<SettingsStore> store, EditorFactory editorFactory)
    : m_store(std::move(store)), m_editorFactory(std::move(editorFactory)) {
    SetOrientation(Orientation::Vertical);
    SetSpacing(6);
    SetPadding(12);
    SetStretchCross(true);
    SetAutoSize(true);
}

void SettingsRows::Show(const std::vector<std::shared_ptr<SettingDefinition>>* definitions) {
    if (!definitions) throw vt::ArgumentNullException("definitions");
    Children().Clear();
    const std::string* previous = nullptr;
    for (const auto& definition : *definitions) {
        if (!previous || *previous != definition->Category) {
            auto heading = Text(TextRole::Small, vt::text::ToUpperInvariant(definition->Category));
            heading->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 18));
            Children().Add(heading);
        }
        previous = &definition->Category;
        auto row = std::make_shared<SettingRow>(
            definition, m_store, [this] { OnEdited(); },
            [this](const std::string& id) {
                if (ActionInvoked) ActionInvoked(id);
            },
            m_editorFactory);
        row->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, SettingRow::Height));
        Children().Add(row);
    }
}

void SettingsRows::Layout() {
    const float width = Bounds().Width() - 2 * PaddingHorizontal().value_or(Padding());
    for (const auto& child : Children())
        if (auto row = std::dynamic_pointer_cast<SettingRow>(child))
            row->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, row->HeightAt(width)));
    StackPanel::Layout();
}

void SettingsRows::Refresh() {
    for (const auto& child : Children())
        if (auto row = std::dynamic_pointer_cast<SettingRow>(child)) row->RefreshState();
}

void SettingsRows::OnEdited() {
    if (Edited) Edited();
    Refresh();
}

void SettingsRows::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible()) return;
    OnDraw(canvas);
    const auto clip = canvas.LocalClipBounds();
    ForEachChild([&](UiElement& child) {
        const auto& rect = child.Bounds();
        if (rect.Bottom < clip.Top || rect.Top > clip.Bottom) return;
        child.Draw(canvas);
    });
}

std::shared_ptr<SettingRow> SettingsRows::RowFor(std::string_view id) const {
    for (const auto& child : Children())
        if (auto row = std::dynamic_pointer_cast<SettingRow>(child); row && row->Definition().Id == id) return row;
    return nullptr;
}

// ---- the surface --------------------------------------------------------------------------------------

SettingsSurface::SettingsSurface(std::shared_ptr<SettingsCatalog> catalog,
                                 std::shared_ptr<SettingsStore> store,
                                 std::shared_ptr<Markup::ControlRegistry> controls)
    : m_catalog(std::move(catalog)), m_store(std::move(store)), m_controls(std::move(controls)) {
    if (!m_catalog) throw vt::ArgumentNullException("catalog");
    if (!m_store) throw vt::ArgumentNullException("store");
    std::weak_ptr<SettingsCatalog> weakCatalog = m_catalog;
    m_rows = std::make_shared<SettingsRows>(m_store, [weakCatalog](const SettingDefinition& definition) {
        auto catalog = weakCatalog.lock();
        return catalog ? catalog->Editor(definition) : nullptr;
    });
    m_rows->Edited = [this] {
        if (Edited) Edited();
    };
    m_rows->ActionInvoked = [this](const std::string& id) {
        if (ActionInvoked) ActionInvoked(id);
    };
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContentInsetRight(12);
    m_scroll->SetScrollSpeed(40);
    m_scroll->SetContent(m_rows);
    m_frame = Markup::SettingsFrame::Build(m_categories.List(), m_controls.get(), m_categories.Search());
    m_frame.ShowCategory(m_scroll);
    Children().Add(m_frame.Frame()->Root());

    m_categories.Searched = [this](const std::string& query) { ShowTree(m_catalog->Search(query)); };
    m_categories.Chosen = [this](const std::optional<std::string>& name) { Select(name); };
    ShowTree(m_catalog->Categories());
}

void SettingsSurface::ShowTree(std::vector<SettingsCategory> categories) {
    m_listed = std::move(categories);
    std::vector<std::string> names;
    for (const auto& category : m_listed) names.push_back(category.Name);
    m_categories.Show(std::move(names), m_selected);
}

void SettingsSurface::Select(std::optional<std::string> name) {
    std::optional<SettingsCategory> category;
    if (name)
        for (auto& candidate : m_catalog->Categories())
            if (candidate.Name == *name) category = std::move(candidate);
    m_selected = category ? std::optional<std::string>(category->Name) : std::nullopt;
    const std::vector<std::shared_ptr<SettingDefinition>> none;
    m_rows->Show(category ? &category->Settings : &none);
    m_categories.Mark(m_selected);
    m_scroll->SetScrollOffset(0);
}

void SettingsSurface::Layout() {
    const auto& root = m_frame.Frame()->Root();
    root->Place(Bounds());
    root->SetIsArranged(true);
    m_frame.Frame()->ApplyBreakpoint(Markup::PatternFrameV2::BreakpointFor(Bounds().Width()));
    Panel::Layout();
}

Gfx::Color SettingsSurface::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

} // namespace Vantrel::Settings
