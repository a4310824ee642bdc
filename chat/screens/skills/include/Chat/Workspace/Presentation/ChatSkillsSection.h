/*
 * Declares the elements of the skills page and the text helpers that go with them. Rows and the
 * section do not act on a skill themselves: they expose events that carry the SkillEntry
 * concerned, and the owner subscribes. Data comes in through Bind, SetSkills and ShowEditor. Child
 * controls are handed out as shared pointers, so outside code can read or drive them directly.
 */
#pragma once

// The skills category of the chat settings: the library (the skills root, the list of skills, "New
// skill" and two explanatory cards) and the editor of one skill (its front-matter fields, its files and
// its SKILL.md body, with Save and Cancel). The section never touches files: its host gives it the
// scanned entries and a skill's draft, and answers its events. Frame thread only.

#include "Chat/Runtime/Agents/SkillEntry.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/ListView.h"

#include "vt/collections.h"
#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Presentation {

// The description limit of a skill's front matter.
inline constexpr size_t SkillDescriptionLimit = 1024;

// Groups text functions that need no object. SkillNewDialogBody uses them too: it prints Counter
// and chooses the colour by comparing Length with SkillDescriptionLimit, so both must go on
// counting in the same unit.
class SkillText final {
public:
    // Deleted because there is no state to hold; the functions are called through the class name.
    SkillText() = delete;
    // Cut to the width with "…", reckoning each character half the font size (times scale) wide.
    static std::string Fit(const std::string& text, float width, float fontSize, float scale = 1.0f);
    // "1234 / 1024".
    static std::string Counter(const std::string& text);
    // The text's length in characters (code points).
    static size_t Length(const std::string& text);
};

// Holds the detail text twice, once in a label and once as a plain string, so shortening the label
// would not lose the whole text.
class SkillRootCard : public Panel {
public:
    SkillRootCard();
    void SetTexts(std::string title, std::string detail);
    const std::shared_ptr<Label>& Title() const { return m_title; }
    const std::shared_ptr<Label>& Detail() const { return m_detail; }
    // Read this rather than the text of Detail() when the complete string is needed.
    const std::string& FullDetail() const { return m_fullDetail; }
    void Layout() override;

private:
    std::shared_ptr<Icon> m_icon;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_detail;
    std::string m_fullDetail;
};

// A row is constructed without an entry and receives one through Bind, so creating the element and
// filling it are separate steps. Code that gets a row from elsewhere should test Entry() before
// using its value.
class SkillRow : public Panel {
public:
    SkillRow();
    void Bind(const SkillEntry& entry);
    const std::optional<SkillEntry>& Entry() const { return m_entry; }
    const std::shared_ptr<Label>& NameLabel() const { return m_name; }
    const std::shared_ptr<Label>& SourceLabel() const { return m_source; }
    const std::shared_ptr<Label>& DescriptionLabel() const { return m_description; }
    const std::shared_ptr<Label>& ScriptsLabel() const { return m_scripts; }
    const std::shared_ptr<Label>& ResourcesLabel() const { return m_resources; }
    const std::shared_ptr<Button>& EditButton() const { return m_edit; }
    const std::shared_ptr<Button>& DeleteButton() const { return m_delete; }
    const std::string& FullSource() const { return m_fullSource; }
    // "Built-in", or the folder path's last two segments joined by "/".
    static std::string SourceText(const SkillEntry& entry);
    // Static like SourceText, so the wording can be had from a count without a bound row.
    static std::string ScriptsText(size_t count);
    static std::string ResourcesText(size_t count);

    // Both events hand over the entry, so one handler can serve many rows without asking which row
    // raised it.
    vt::Event<SkillEntry> Opened;
    vt::Event<SkillEntry> Deleted;

    void Layout() override;
    // A press may land on the row itself or on a child such as a label, and each case has its own
    // override. Open takes the same event type as both.
    void OnPointerDown(const PointerEvent& e) override;
    void OnDescendantPointerDown(const PointerEvent& e) override;

private:
    void Open(const PointerEvent& e);

    std::shared_ptr<Label> m_name;
    std::shared_ptr<Label> m_source;
    std::shared_ptr<Label> m_description;
    std::shared_ptr<Label> m_scripts;
    std::shared_ptr<Label> m_resources;
    std::shared_ptr<Button> m_edit;
    std::shared_ptr<Button> m_delete;
    // An optional, because a row can exist before any skill is bound to it.
    std::optional<SkillEntry> m_entry;
    // The full texts are kept beside the labels that show them. The source has a public accessor,
    // FullSource; the description has none.
    std::string m_fullSource;
    std::string m_fullDescription;
};

// The name and the script flag are given at construction and have no setters, so a file list that
// changes needs new rows.
class SkillFileRow : public Panel {
public:
    SkillFileRow(std::string name, bool script);
    bool IsScript() const { return m_script; }
    const std::shared_ptr<Label>& NameLabel() const { return m_name; }
    const std::shared_ptr<Label>& TagLabel() const { return m_tag; }
    void Layout() override;

private:
    // Declared first and therefore initialised before the icon and the labels, whatever order an
    // initialiser list is written in. Keep it first if their initialisers come to depend on it.
    bool m_script;
    std::shared_ptr<Icon> m_icon;
    std::shared_ptr<Label> m_name;
    std::shared_ptr<Label> m_tag;
};

// The body is a block of text whose height depends on the width it gets, so the card has no single
// fixed height.
class InfoCard : public Panel {
public:
    InfoCard(std::string title, std::string body);
    // Takes the width as an argument instead of reading the bounds, so a parent can ask for the
    // height before it places the card.
    float HeightFor(float width) const;
    const std::shared_ptr<Label>& Title() const { return m_title; }
    const std::shared_ptr<TextBlock>& Body() const { return m_body; }
    void Layout() override;

private:
    std::string m_titleText;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<TextBlock> m_body;
};

// One panel serves two views, the library and the editor, and EditorMode tells which is current.
// Its requests leave through the four events below; the section declares no callback that would
// return a result, so the host answers by calling its methods.
class ChatSkillsSection : public Panel {
public:
    ChatSkillsSection();

    // Carries nothing, since no entry exists yet for a skill that is still to be made.
    vt::Event<> NewSkillRequested;
    vt::Event<SkillEntry> OpenRequested;
    vt::Event<SkillEntry> DeleteRequested;
    // The entry travels with the draft, so a handler learns which skill the new content belongs to
    // without asking the section.
    vt::Event<SkillEntry, SkillDraft> SaveRequested;

    const vt::ReadOnlyList<SkillEntry>& Entries() const { return m_entries; }
    // skillsRoot is optional, which lets the host say that there is no root, as distinct from
    // passing an empty path.
    void SetSkills(vt::ReadOnlyList<SkillEntry> entries, std::optional<std::string> skillsRoot);
    void ShowEditor(const SkillEntry& entry, const SkillDraft& draft);
    void ShowLibrary();
    void MountView();
    bool EditorMode() const { return m_editorMode; }
    // Empty in a new section until an entry is stored, so test it before reading its value. It is
    // held apart from the EditorMode flag.
    const std::optional<SkillEntry>& EditedEntry() const { return m_edited; }
    // Public, so a save can be requested by code as well as through SaveButton.
    void RaiseSave();

    // Library view.
    const std::shared_ptr<Button>& NewSkillButton() const { return m_newSkill; }
    const std::shared_ptr<SkillRootCard>& RootCard() const { return m_rootCard; }
    const std::shared_ptr<ListView>& List() const { return m_list; }
    const std::shared_ptr<TextBlock>& EmptyCaption() const { return m_emptyCaption; }
    const std::shared_ptr<InfoCard>& DisclosureCard() const { return m_disclosure; }
    const std::shared_ptr<InfoCard>& EnablementCard() const { return m_enablement; }
    // Editor view.
    const std::shared_ptr<Label>& EditorTitle() const { return m_title; }
    const std::shared_ptr<Button>& CancelButton() const { return m_cancel; }
    const std::shared_ptr<Button>& SaveButton() const { return m_save; }
    const std::shared_ptr<TextBox>& NameBox() const { return m_nameBox; }
    const std::shared_ptr<TextArea>& DescriptionArea() const { return m_description; }
    const std::shared_ptr<Label>& DescriptionCounter() const { return m_counter; }
    const std::shared_ptr<TextBox>& LicenseBox() const { return m_license; }
    const std::shared_ptr<TextBox>& CompatibilityBox() const { return m_compatibility; }
    const std::shared_ptr<StackPanel>& FileList() const { return m_files; }
    const std::shared_ptr<Card>& FilesCard() const { return m_filesCard; }
    const std::shared_ptr<Label>& LineCounter() const { return m_lines; }
    const std::shared_ptr<TextArea>& BodyEditor() const { return m_body; }
    // "markdown · n lines": 0 for an empty body, else line feeds + 1.
    static std::string LineCounterText(const std::string& body);

    void Layout() override;

private:
    void UpdateCounter();
    void LayoutLibrary();
    void LayoutEditor();

    vt::ReadOnlyList<SkillEntry> m_entries;
    std::optional<SkillEntry> m_edited;
    bool m_editorMode = false;
    bool m_templated = false;

    std::shared_ptr<Label> m_libraryLabel;
    std::shared_ptr<Button> m_newSkill;
    std::shared_ptr<SkillRootCard> m_rootCard;
    std::shared_ptr<ListView> m_list;
    std::shared_ptr<TextBlock> m_emptyCaption;
    std::shared_ptr<InfoCard> m_disclosure;
    std::shared_ptr<InfoCard> m_enablement;

    std::shared_ptr<Label> m_title;
    std::shared_ptr<Button> m_cancel;
    std::shared_ptr<Button> m_save;
    std::shared_ptr<Label> m_frontmatterLabel;
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<TextBox> m_nameBox;
    std::shared_ptr<Label> m_descriptionLabel;
    std::shared_ptr<TextArea> m_description;
    std::shared_ptr<Label> m_counter;
    std::shared_ptr<Label> m_licenseLabel;
    std::shared_ptr<TextBox> m_license;
    std::shared_ptr<Label> m_compatibilityLabel;
    std::shared_ptr<TextBox> m_compatibility;
    std::shared_ptr<InfoCard> m_sizeAdvice;
    std::shared_ptr<Label> m_filesLabel;
    std::shared_ptr<Card> m_filesCard;
    std::shared_ptr<StackPanel> m_files;
    std::shared_ptr<TextBlock> m_filesCaption;
    std::shared_ptr<Label> m_bodyLabel;
    std::shared_ptr<Label> m_lines;
    std::shared_ptr<TextArea> m_body;
};

} // namespace Vantrel::Chat::Presentation
