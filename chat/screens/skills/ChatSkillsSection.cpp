#include "Chat/Workspace/Presentation/ChatSkillsSection.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"
#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;

constexpr float RowHeight = 56;
constexpr float FileRowHeight = 28;

// A panel filled with the theme's Surface.
Gfx::Color SurfaceOf(const ColorTokens& colors) { return colors.Surface; }

std::shared_ptr<Button> MakeButton(std::string text, ButtonVariant variant, IconGlyph glyph = IconGlyph::None) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(text));
    button->SetVariant(variant);
    button->SetGlyph(glyph);
    return button;
}

std::shared_ptr<TextBox> MakeBox() {
    auto box = std::make_shared<TextBox>();
    return box;
}

void Put(UiElement& element, const Rect& rect) { Placement::Show(element, rect); }

std::string WithoutTrailingSeparators(std::string path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::optional<std::string> Blank(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }))
        return std::nullopt;
    return text;
}

} // namespace

// --- text --------------------------------------------------------------------------------------------

size_t SkillText::Length(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string SkillText::Fit(const std::string& text, float width, float fontSize, float scale) {
    if (width <= 0 || text.empty()) return text;
    const auto n = static_cast<size_t>(std::floor(width / std::max(0.1f, fontSize * scale * 0.5f)));
    if (n >= Length(text)) return text;
    size_t keep = std::max<size_t>(1, n == 0 ? 1 : n - 1);
    // Cut after `keep` characters, never inside one.
    size_t bytes = 0;
    for (size_t seen = 0; bytes < text.size(); ++bytes) {
        if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80) {
            if (seen == keep) break;
            ++seen;
        }
    }
    std::string kept = text.substr(0, bytes);
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back())))
        kept.pop_back();
    return kept + "\u2026";
}

std::string SkillText::Counter(const std::string& text) {
    return std::to_string(Length(text)) + " / " + std::to_string(SkillDescriptionLimit);
}

// --- root card ---------------------------------------------------------------------------------------

SkillRootCard::SkillRootCard() {
    SetCornerRadius(8);
    m_icon = std::make_shared<Icon>();
    m_icon->SetGlyph(IconGlyph::FolderOpen);
    m_icon->SetStrokeWidth(1.6f);
    m_icon->SetIsHitTestVisible(false);
    m_title = LabelOf("", 12);
    m_detail = LabelOf("", 11);
    Children().Add(m_icon);
    Children().Add(m_title);
    Children().Add(m_detail);
}

void SkillRootCard::SetTexts(std::string title, std::string detail) {
    m_title->SetText(std::move(title));
    m_fullDetail = std::move(detail);
}

void SkillRootCard::Layout() {
    const auto& theme = Theme();
    SetBackground(SurfaceOf(theme.Colors));
    const auto b = Bounds();
    const float m = b.Top + b.Height() / 2;
    const float scale = theme.Typography.Scale;
    Put(*m_icon, Rect::FromLTRB(b.Left + 14, m - 7, b.Left + 28, m + 7));
    const float titleWidth = std::min(std::max(0.0f, b.Width() - 40),
                                      static_cast<float>(SkillText::Length(m_title->Text())) * 12 * scale * 0.5f);
    m_title->SetColor(theme.Colors.Text);
    Put(*m_title, Rect::FromLTRB(b.Left + 36, m - 8, b.Left + 36 + titleWidth, m + 8));
    const float detailLeft = b.Left + 36 + titleWidth + 10;
    const float detailWidth = std::max(0.0f, b.Right - detailLeft - 14);
    m_detail->SetColor(theme.Colors.TextMuted);
    m_detail->SetText(SkillText::Fit(m_fullDetail, detailWidth, 11, scale));
    Put(*m_detail, Rect::FromLTRB(detailLeft, m - 7, detailLeft + detailWidth, m + 7));
    UiElement::Layout();
}

// --- skill row ---------------------------------------------------------------------------------------

SkillRow::SkillRow() {
    SetCornerRadius(8);
    m_name = LabelOf("", 13.5f, true);
    m_source = LabelOf("", 11);
    m_description = LabelOf("", 11.5f);
    m_scripts = LabelOf("", 10.5f);
    m_resources = LabelOf("", 10.5f);
    m_edit = MakeButton("", ButtonVariant::Subtle, IconGlyph::Edit);
    m_delete = MakeButton("", ButtonVariant::Subtle, IconGlyph::Trash);
    for (const auto& label : {m_name, m_source, m_description, m_scripts, m_resources})
        Children().Add(label);
    Children().Add(m_edit);
    Children().Add(m_delete);
    m_edit->Clicked.Add([this] {
        if (m_entry) Opened.Raise(*m_entry);
    });
    m_delete->Clicked.Add([this] {
        if (m_entry) Deleted.Raise(*m_entry);
    });
}

std::string SkillRow::SourceText(const SkillEntry& entry) {
    if (entry.Source == SkillSource::BuiltIn) return "Built-in";
    auto parts = Segments(WithoutTrailingSeparators(entry.FolderPath.value_or("")));
    if (parts.empty()) return {};
    if (parts.size() == 1) return parts.front();
    return parts[parts.size() - 2] + "/" + parts.back();
}

std::string SkillRow::ScriptsText(size_t count) {
    if (count == 0) return {};
    if (count == 1) return "1 script \u00b7 never runs";
    return std::to_string(count) + " scripts \u00b7 never run";
}

std::string SkillRow::ResourcesText(size_t count) {
    if (count == 0) return {};
    if (count == 1) return "1 resource";
    return std::to_string(count) + " resources";
}

void SkillRow::Bind(const SkillEntry& entry) {
    m_entry = entry;
    m_name->SetText(entry.Name);
    m_fullSource = SourceText(entry);
    m_fullDescription = entry.Description;
    m_scripts->SetText(ScriptsText(entry.Scripts.size()));
    m_resources->SetText(ResourcesText(entry.Resources.size()));
    m_delete->SetIsEnabled(entry.Source != SkillSource::BuiltIn);
}

void SkillRow::Layout() {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const float scale = theme.Typography.Scale;
    SetBackground(SurfaceOf(colors));
    const auto b = Bounds();
    const float m = b.Top + b.Height() / 2;
    const float x = b.Right - 14;
    Put(*m_delete, Rect::FromLTRB(x - 26, m - 13, x, m + 13));
    Put(*m_edit, Rect::FromLTRB(x - 56, m - 13, x - 30, m + 13));
    float r = x - 64;
    if (!m_resources->Text().empty()) {
        Put(*m_resources, Rect::FromLTRB(r - 76, m - 7, r, m + 7));
        r -= 84;
    } else {
        Placement::Hide(*m_resources);
    }
    if (!m_scripts->Text().empty()) {
        Put(*m_scripts, Rect::FromLTRB(r - 118, m - 7, r, m + 7));
        r -= 126;
    } else {
        Placement::Hide(*m_scripts);
    }
    const float nw = std::min(std::max(0.0f, r - b.Left - 14),
                              static_cast<float>(SkillText::Length(m_name->Text())) * 13.5f * scale * 0.58f);
    Put(*m_name, Rect::FromLTRB(b.Left + 14, b.Top + 10, b.Left + 14 + nw, b.Top + 28));
    const float sourceLeft = b.Left + 14 + nw + 8;
    const float sw = std::max(0.0f, r - b.Left - 14 - nw - 8);
    m_source->SetText(SkillText::Fit(m_fullSource, sw, 11, scale));
    Put(*m_source, Rect::FromLTRB(sourceLeft, b.Top + 12, sourceLeft + sw, b.Top + 26));
    const float dw = std::max(0.0f, b.Width() - 94);
    m_description->SetText(SkillText::Fit(m_fullDescription, dw, 11.5f, scale));
    Put(*m_description, Rect::FromLTRB(b.Left + 14, b.Top + 32, b.Left + 14 + dw, b.Top + 47));
    m_name->SetColor(colors.Text);
    m_source->SetColor(colors.TextDisabled);
    m_description->SetColor(colors.TextMuted);
    m_scripts->SetColor(colors.StatusWarnText);
    m_resources->SetColor(colors.TextDisabled);
    UiElement::Layout();
}

void SkillRow::Open(const PointerEvent& e) {
    if (!m_entry || e.Button != 0) return;
    if (m_edit->Bounds().Contains(e.X, e.Y) || m_delete->Bounds().Contains(e.X, e.Y)) return;
    Opened.Raise(*m_entry);
}

void SkillRow::OnPointerDown(const PointerEvent& e) {
    Panel::OnPointerDown(e);
    Open(e);
}

void SkillRow::OnDescendantPointerDown(const PointerEvent& e) {
    Panel::OnDescendantPointerDown(e);
    Open(e);
}

// --- file row ----------------------------------------------------------------------------------------

SkillFileRow::SkillFileRow(std::string name, bool script) : m_script(script) {
    m_icon = std::make_shared<Icon>();
    m_icon->SetGlyph(script ? IconGlyph::Toolbox : IconGlyph::Document);
    m_icon->SetStrokeWidth(1.6f);
    m_icon->SetIsHitTestVisible(false);
    m_name = LabelOf(std::move(name), 11.5f);
    m_tag = LabelOf(script ? "never runs" : "reads auto", 10.5f);
    Children().Add(m_icon);
    Children().Add(m_name);
    Children().Add(m_tag);
    SetBounds(Rect::FromXYWH(0, 0, 0, FileRowHeight));
}

void SkillFileRow::Layout() {
    const auto& colors = Theme().Colors;
    SetBackground(Gfx::Color());
    const auto b = Bounds();
    const float m = b.Top + b.Height() / 2;
    Put(*m_icon, Rect::FromLTRB(b.Left, m - 6.5f, b.Left + 13, m + 6.5f));
    m_name->SetColor(colors.Text);
    Put(*m_name, Rect::FromLTRB(b.Left + 20, m - 8, b.Left + 20 + std::max(0.0f, b.Width() - 120), m + 8));
    m_tag->SetColor(m_script ? colors.StatusWarnText : colors.TextDisabled);
    Put(*m_tag, Rect::FromLTRB(b.Right - 92, m - 7, b.Right, m + 7));
    UiElement::Layout();
}

// --- info card ---------------------------------------------------------------------------------------

InfoCard::InfoCard(std::string title, std::string body) : m_titleText(std::move(title)) {
    SetCornerRadius(8);
    m_title = LabelOf(m_titleText, 11.5f, true);
    m_body = std::make_shared<TextBlock>(std::move(body));
    m_body->SetFontSize(11);
    m_body->SetLineSpacing(1.5f);
    if (!m_titleText.empty()) Children().Add(m_title);
    Children().Add(m_body);
}

float InfoCard::HeightFor(float width) const {
    const float size = m_body->FontSize();
    const auto k = static_cast<size_t>(std::floor(std::max(1.0f, width - 28) / (size * 0.52f)));
    const size_t length = SkillText::Length(m_body->Text());
    const size_t lines = std::max<size_t>(1, (length + std::max<size_t>(1, k) - 1) / std::max<size_t>(1, k));
    float height = 28 + size * Theme().Typography.Scale * 1.5f * static_cast<float>(lines);
    if (!m_titleText.empty()) height += 20;
    return height;
}

void InfoCard::Layout() {
    const auto& colors = Theme().Colors;
    SetBackground(SurfaceOf(colors));
    const auto b = Bounds();
    const float left = b.Left + 14;
    const float width = std::max(0.0f, b.Width() - 28);
    float top = b.Top + 14;
    if (!m_titleText.empty()) {
        m_title->SetColor(colors.Text);
        Put(*m_title, Rect::FromXYWH(left, top, width, 16));
        top += 20;
    }
    m_body->SetColor(colors.TextMuted);
    Put(*m_body, Rect::FromLTRB(left, top, left + width, std::max(top, b.Bottom - 14)));
    UiElement::Layout();
}

// --- the section -------------------------------------------------------------------------------------

ChatSkillsSection::ChatSkillsSection() {
    m_libraryLabel = LabelOf("SKILL LIBRARY", 11);
    m_newSkill = MakeButton("New skill", ButtonVariant::Primary, IconGlyph::Plus);
    m_newSkill->Clicked.Add([this] { NewSkillRequested.Raise(); });
    m_rootCard = std::make_shared<SkillRootCard>();
    m_list = std::make_shared<ListView>();
    m_list->SetShowBorder(false);
    m_list->SetItemHeight(RowHeight);
    m_list->SetItemSpacing(6);
    m_list->SetPadding(0);
    m_list->SetBackground(Gfx::Colors::Transparent);
    m_emptyCaption = SettingsBlocks::Caption(
        "No skills of your own yet. Create one here, or drop a folder containing SKILL.md "
        "into the skills root above \u2014 both arrive the same way.");
    m_disclosure = std::make_shared<InfoCard>(
        "Progressive disclosure.",
        "Only name + description are advertised to the model (~100 tokens per skill); the SKILL.md body loads "
        "via load_skill when the agent judges it relevant, resources on demand after that.");
    m_enablement = std::make_shared<InfoCard>(
        "Enablement is per agent.",
        "This page manages the skills themselves; which agent may use which skill is the Skills family in the "
        "Agent editor's Access tab. Read-only skill tools auto-approve. Skills never execute their scripts.");

    m_title = LabelOf("", 15, true);
    m_cancel = MakeButton("Cancel", ButtonVariant::Secondary);
    m_cancel->Clicked.Add([this] { ShowLibrary(); });
    m_save = MakeButton("Save", ButtonVariant::Primary);
    m_save->Clicked.Add([this] { RaiseSave(); });
    m_frontmatterLabel = LabelOf("FRONTMATTER", 11);
    m_nameLabel = LabelOf("Name \u2014 equals the directory \u00b7 lowercase and hyphens \u00b7 \u226464", 11.5f);
    m_nameBox = MakeBox();
    m_descriptionLabel = LabelOf("Description \u2014 what the model sees before loading", 11.5f);
    m_description = std::make_shared<TextArea>();
    m_description->SetWordWrap(true);
    m_description->SetFontSize(12.5f);
    m_description->TextChanged.Add([this](const std::string&) { UpdateCounter(); });
    m_counter = LabelOf("", 10.5f);
    m_licenseLabel = LabelOf("License (optional)", 11.5f);
    m_license = MakeBox();
    m_compatibilityLabel = LabelOf("Compatibility (optional \u00b7 \u2264500)", 11.5f);
    m_compatibility = MakeBox();
    m_sizeAdvice = std::make_shared<InfoCard>(
        "", "Keep SKILL.md under ~500 lines (\u22645000 tokens) \u2014 load_skill returns the whole body. Push depth "
            "into references/ and let the agent read them on demand.");
    m_filesLabel = LabelOf("FILES", 11);
    m_files = std::make_shared<StackPanel>();
    m_files->SetOrientation(Orientation::Vertical);
    m_files->SetSpacing(0);
    m_files->SetStretchCross(true);
    m_filesCard = std::make_shared<Card>();
    m_filesCard->SetCornerRadius(8);
    m_filesCard->SetShowBorder(false);
    m_filesCard->SetElevated(false);
    m_filesCard->SetPaddingX(12.0f);
    m_filesCard->SetPaddingY(8.0f);
    m_filesCard->Children().Add(m_files);
    m_filesCaption = SettingsBlocks::Caption(
        "Files are managed on disk; this list mirrors the folder. Built-in skills open "
        "read-only \u2014 no Save.");
    m_bodyLabel = LabelOf("SKILL.MD BODY", 11);
    m_lines = LabelOf("", 10.5f);
    m_body = std::make_shared<TextArea>();
    m_body->SetWordWrap(true);
    m_body->SetMonospace(true);
    m_body->SetFontSize(12.5f);
    m_body->SetShowLineNumbers(true);
    MountView();
}

void ChatSkillsSection::SetSkills(vt::ReadOnlyList<SkillEntry> entries, std::optional<std::string> skillsRoot) {
    m_entries = std::move(entries);
    const auto builtIns = static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) {
        return e.Source == SkillSource::BuiltIn;
    }));
    if (skillsRoot)
        m_rootCard->SetTexts(*skillsRoot, "reported by the runner \u00b7 searched 2 levels deep \u00b7 " +
                                              std::to_string(m_entries.size()) + (m_entries.size() == 1 ? " skill, " : " skills, ") +
                                              std::to_string(builtIns) + " built in");
    else
        m_rootCard->SetTexts("No skills folder \u2014 built-ins only",
                             "no runner attached \u00b7 " + std::to_string(builtIns) + " built in");
    if (!m_templated) {
        m_templated = true;
        m_list->SetItemTemplate(std::make_shared<const ItemTemplate>(
            [this] {
                auto row = std::make_shared<SkillRow>();
                row->Opened.Add([this](const SkillEntry& entry) { OpenRequested.Raise(entry); });
                row->Deleted.Add([this](const SkillEntry& entry) { DeleteRequested.Raise(entry); });
                return row;
            },
            [](UiElement& element, const ViewItem& item, int32_t) {
                if (!item) return;
                if (const auto* entry = item->TryAs<SkillEntry>()) static_cast<SkillRow&>(element).Bind(*entry);
            }));
    }
    m_list->Items().clear();
    for (const auto& entry : m_entries)
        m_list->Items().push_back(MakeViewItem(entry));
    MountView();
    Layout();
}

void ChatSkillsSection::ShowEditor(const SkillEntry& entry, const SkillDraft& draft) {
    m_edited = entry;
    m_title->SetText(entry.Name);
    m_nameBox->SetText(draft.Name);
    m_description->SetText(draft.Description);
    m_license->SetText(draft.License.value_or(""));
    m_compatibility->SetText(draft.Compatibility.value_or(""));
    m_body->SetText(draft.Body);
    const bool editable = !entry.ReadOnly;
    for (UiElement* field : std::initializer_list<UiElement*>{m_description.get(), m_license.get(),
                                                              m_compatibility.get(), m_body.get()})
        field->SetIsEnabled(editable);
    m_nameBox->SetIsEnabled(false);
    m_files->Children().Clear();
    auto addFile = [this](const std::string& name, bool script) {
        auto row = std::make_shared<SkillFileRow>(name, script);
        row->SetBounds(Rect::FromXYWH(0, 0, 0, FileRowHeight));
        m_files->Children().Add(row);
    };
    for (const auto& resource : entry.Resources)
        addFile(resource, false);
    for (const auto& script : entry.Scripts)
        addFile(script, true);
    UpdateCounter();
    m_editorMode = true;
    MountView();
    Layout();
}

void ChatSkillsSection::ShowLibrary() {
    m_edited.reset();
    m_editorMode = false;
    MountView();
    Layout();
}

void ChatSkillsSection::RaiseSave() {
    if (!m_edited || m_edited->ReadOnly || !SaveRequested.HasHandlers()) return;
    SkillDraft draft{m_nameBox->Text(), m_description->Text(), Blank(m_license->Text()),
                     Blank(m_compatibility->Text()), m_body->Text()};
    SaveRequested.Raise(*m_edited, draft);
}

void ChatSkillsSection::UpdateCounter() {
    const std::string text = m_description->Text();
    m_counter->SetText(SkillText::Counter(text));
    const auto& colors = Theme().Colors;
    m_counter->SetColor(SkillText::Length(text) > SkillDescriptionLimit ? colors.StatusFail : colors.TextDisabled);
}

std::string ChatSkillsSection::LineCounterText(const std::string& body) {
    const size_t lines = body.empty() ? 0 : static_cast<size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    return "markdown \u00b7 " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

void ChatSkillsSection::MountView() {
    Children().Clear();
    if (!m_editorMode) {
        Children().Add(m_libraryLabel);
        Children().Add(m_newSkill);
        Children().Add(m_rootCard);
        if (!m_entries.empty())
            Children().Add(m_list);
        else
            Children().Add(m_emptyCaption);
        Children().Add(m_disclosure);
        Children().Add(m_enablement);
        return;
    }
    Children().Add(m_title);
    Children().Add(m_cancel);
    if (m_edited && !m_edited->ReadOnly) Children().Add(m_save);
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_frontmatterLabel, m_nameLabel, m_nameBox, m_descriptionLabel, m_description, m_counter,
             m_licenseLabel, m_license, m_compatibilityLabel, m_compatibility, m_sizeAdvice, m_filesLabel,
             m_filesCard, m_filesCaption, m_bodyLabel, m_lines, m_body})
        Children().Add(element);
}

void ChatSkillsSection::Layout() {
    const auto& colors = Theme().Colors;
    for (const auto& label : {m_libraryLabel, m_frontmatterLabel, m_filesLabel, m_bodyLabel, m_nameLabel,
                              m_descriptionLabel, m_licenseLabel, m_compatibilityLabel})
        label->SetColor(colors.TextMuted);
    m_emptyCaption->SetColor(colors.TextDisabled);
    m_filesCaption->SetColor(colors.TextDisabled);
    m_title->SetColor(colors.Text);
    m_lines->SetColor(colors.TextDisabled);
    m_filesCard->SetBackground(colors.Surface);
    if (m_editorMode) {
        UpdateCounter();
        LayoutEditor();
    } else {
        LayoutLibrary();
    }
    UiElement::Layout();
}

void ChatSkillsSection::LayoutLibrary() {
    const auto b = Bounds();
    const float L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
    const bool wide = R - L >= 800;
    const float c = wide ? R - 324 : R;
    Put(*m_libraryLabel, Rect::FromLTRB(L, T + 6, L + 200, T + 22));
    Put(*m_newSkill, Rect::FromLTRB(c - 110, T, c, T + 28));
    Put(*m_rootCard, Rect::FromLTRB(L, T + 40, std::max(L, c), T + 84));
    if (!m_entries.empty())
        Put(*m_list, Rect::FromLTRB(L, T + 96, std::max(L, c), std::max(T + 96, B)));
    else
        Put(*m_emptyCaption, Rect::FromLTRB(L, T + 96, std::max(L, c), T + 156));
    if (wide) {
        const float first = m_disclosure->HeightFor(300);
        Put(*m_disclosure, Rect::FromXYWH(R - 300, T + 34, 300, first));
        Put(*m_enablement, Rect::FromXYWH(R - 300, T + 34 + first + 12, 300, m_enablement->HeightFor(300)));
    } else {
        Placement::Hide(*m_disclosure);
        Placement::Hide(*m_enablement);
    }
}

void ChatSkillsSection::LayoutEditor() {
    const auto b = Bounds();
    const float L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
    const bool saveShown = m_edited && !m_edited->ReadOnly;
    Put(*m_title, Rect::FromLTRB(L, T + 4, L + 320, T + 24));
    if (saveShown) {
        Put(*m_save, Rect::FromLTRB(R - 78, T, R, T + 28));
        Put(*m_cancel, Rect::FromLTRB(R - 86 - 78, T, R - 86, T + 28));
    } else {
        Placement::Hide(*m_save);
        Put(*m_cancel, Rect::FromLTRB(R - 78, T, R, T + 28));
    }
    const bool wide = R - L >= 800;
    const float l = wide ? (R - L - 24) / 2 : R - L;
    const float C = (l - 12) / 2;
    float y = T + 46;
    Put(*m_frontmatterLabel, Rect::FromLTRB(L, y, L + l, y + 16));
    Put(*m_nameLabel, Rect::FromLTRB(L, y + 22, L + l, y + 38));
    const float nameTop = y + 40;
    Put(*m_nameBox, Rect::FromLTRB(L, nameTop, L + l, nameTop + 30));
    const float descriptionLabelTop = nameTop + 42;
    Put(*m_descriptionLabel, Rect::FromLTRB(L, descriptionLabelTop, L + l, descriptionLabelTop + 16));
    const float areaTop = descriptionLabelTop + 18;
    Put(*m_description, Rect::FromLTRB(L, areaTop, L + l, areaTop + 76));
    const float counterTop = areaTop + 80;
    Put(*m_counter, Rect::FromLTRB(L, counterTop, L + l, counterTop + 14));
    const float pairTop = counterTop + 18;
    Put(*m_licenseLabel, Rect::FromLTRB(L, pairTop, L + C, pairTop + 16));
    Put(*m_compatibilityLabel, Rect::FromLTRB(L + C + 12, pairTop, L + 2 * C + 12, pairTop + 16));
    const float boxesTop = pairTop + 18;
    Put(*m_license, Rect::FromLTRB(L, boxesTop, L + C, boxesTop + 30));
    Put(*m_compatibility, Rect::FromLTRB(L + C + 12, boxesTop, L + 2 * C + 12, boxesTop + 30));
    const float adviceTop = boxesTop + 42;
    const float adviceHeight = m_sizeAdvice->HeightFor(l);
    Put(*m_sizeAdvice, Rect::FromXYWH(L, adviceTop, l, adviceHeight));
    const float filesTop = adviceTop + adviceHeight + 18;
    Put(*m_filesLabel, Rect::FromLTRB(L, filesTop, L + l, filesTop + 16));
    const float cardTop = filesTop + 22;
    const auto count = static_cast<float>(m_files->Children().Count());
    const float cardHeight = std::max(0.0f, FileRowHeight * count) + 16;
    Put(*m_filesCard, Rect::FromXYWH(L, cardTop, l, cardHeight));
    Put(*m_files, Rect::FromLTRB(L + 12, cardTop + 8, L + l - 12, cardTop + cardHeight - 8));
    float rowTop = cardTop + 8;
    for (const auto& row : m_files->Children()) {
        row->Place(Rect::FromLTRB(L + 12, rowTop, L + l - 12, rowTop + FileRowHeight));
        rowTop += FileRowHeight;
    }
    const float captionTop = cardTop + cardHeight + 6;
    Put(*m_filesCaption, Rect::FromLTRB(L, captionTop, L + l, captionTop + 30));
    const float x = wide ? L + l + 24 : L;
    const float by = wide ? T + 46 : captionTop + 36;
    Put(*m_bodyLabel, Rect::FromLTRB(x, by, x + 200, by + 16));
    m_lines->SetText(LineCounterText(m_body->Text()));
    Put(*m_lines, Rect::FromLTRB(x + l - 200, by, x + l, by + 16));
    Put(*m_body, Rect::FromLTRB(x, by + 22, x + l, std::max(by + 22, B)));
}

} // namespace Vantrel::Chat::Presentation
