/*
 * Builds a small form whose feedback is recomputed from the two text boxes each time either
 * changes. Edits, a new name check and layout all lead to Refresh, which rewrites the hint and the
 * counter and sets their colours. IsValid reads the boxes and runs the check again instead of
 * relying on m_refused, so its answer does not depend on when Refresh last ran.
 */
#include "Chat/Workspace/Presentation/SkillNewDialogBody.h"

#include "Chat/Workspace/Presentation/ChatSkillsSection.h"
#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Theme.h"


namespace Vantrel::Chat::Presentation {

namespace {

// Strips ASCII whitespace from both ends and keeps what lies between: "  a b " has first = 2 and
// last = 4, so three characters, "a b", remain. Text made of whitespace alone gives an empty
// string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

} // namespace

SkillNewDialogBody::SkillNewDialogBody() {
    m_nameLabel = LabelOf("Name \u2014 lowercase letters, digits and hyphens \u00b7 \u226464 \u00b7 becomes the directory",
                            11.5f);
    m_nameBox = std::make_shared<TextBox>();
    m_nameBox->SetPlaceholder("release-checklist");
    m_hint = LabelOf("", 11.5f);
    m_descriptionLabel =
        LabelOf("Description \u2014 what the model sees; when should it load this skill?", 11.5f);
    m_description = std::make_shared<TextArea>();
    m_description->SetWordWrap(true);
    m_description->SetFontSize(12.5f);
    m_counter = LabelOf("", 10.5f);
    Children().Add(m_nameLabel);
    Children().Add(m_nameBox);
    Children().Add(m_hint);
    Children().Add(m_descriptionLabel);
    Children().Add(m_description);
    Children().Add(m_counter);
    m_nameBox->TextChanged.Add([this](const std::string&) { Refresh(); });
    m_description->TextChanged.Add([this](const std::string&) { Refresh(); });
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, BodyHeight));
    // The hint and the counter were created empty, so they are filled here, before the first edit.
    Refresh();
}

void SkillNewDialogBody::SetNameError(NameCheck value) {
    m_nameError = std::move(value);
    // A name already typed is judged by the new check at once, without waiting for an edit.
    Refresh();
}

std::string SkillNewDialogBody::Name() const { return Trimmed(m_nameBox->Text()); }

// The name check runs last and is not given an empty name. The limit applies to the untrimmed
// description, so outer spaces count: a length of 1024 passes and 1025 fails.
bool SkillNewDialogBody::IsValid() const {
    const std::string name = Name();
    if (name.empty()) return false;
    const std::string description = m_description->Text();
    if (Trimmed(description).empty()) return false;
    if (SkillText::Length(description) > SkillDescriptionLimit) return false;
    return !m_nameError || !m_nameError(name).has_value();
}

void SkillNewDialogBody::Refresh() {
    const std::string name = Name();
    std::optional<std::string> refusal;
    // An empty name is not treated as refused, so an untouched dialog shows its guidance without
    // the failure colour, although IsValid is false.
    if (!name.empty() && m_nameError) refusal = m_nameError(name);
    m_refused = refusal.has_value();
    if (name.empty())
        m_hint->SetText("The name becomes the folder under the skills root.");
    else if (refusal)
        m_hint->SetText(*refusal);
    else
        m_hint->SetText("skills/" + name + "/SKILL.md will be created");
    const auto& colors = Theme().Colors;
    m_hint->SetColor(m_refused ? colors.StatusFail : colors.StatusPassText);
    const std::string description = m_description->Text();
    m_counter->SetText(SkillText::Counter(description));
    m_counter->SetColor(SkillText::Length(description) > SkillDescriptionLimit ? colors.StatusFail
                                                                                : colors.TextDisabled);
}

void SkillNewDialogBody::Layout() {
    const auto& colors = Theme().Colors;
    m_nameLabel->SetColor(colors.TextMuted);
    m_descriptionLabel->SetColor(colors.TextMuted);
    // Applies the current theme's colours to the hint and the counter. It also runs the name check
    // on each layout, so that check should be quick.
    Refresh();
    const auto b = Bounds();
    const float L = b.Left, T = b.Top, R = b.Right;
    // The offsets are fixed, and the last row ends at T + 182, which equals BodyHeight. Change the
    // two together.
    Placement::Show(*m_nameLabel, Gfx::Rect::FromLTRB(L, T, R, T + 16));
    Placement::Show(*m_nameBox, Gfx::Rect::FromLTRB(L, T + 18, R, T + 50));
    Placement::Show(*m_hint, Gfx::Rect::FromLTRB(L, T + 54, R, T + 70));
    Placement::Show(*m_descriptionLabel, Gfx::Rect::FromLTRB(L, T + 78, R, T + 94));
    Placement::Show(*m_description, Gfx::Rect::FromLTRB(L, T + 96, R, T + 164));
    Placement::Show(*m_counter, Gfx::Rect::FromLTRB(L, T + 168, R, T + 182));
    UiElement::Layout();
}

} // namespace Vantrel::Chat::Presentation
