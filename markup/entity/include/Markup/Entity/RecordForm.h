#pragma once

// A record editor built from a form contract: one body per tab, section frames in the fixed section
// columns, a cell per field (label, control, hint, required cue), and the host operations that write
// and read field values as text. After building, the form wires its controls so that the editor
// follows its contract: read-only and gated fields, visibility, same-field party links, draft entries,
// the add entry, the required cues and the save rule, and the header status with its moves.
//
// A value written with SetValue is kept as loaded until the person edits that field: ValueOf gives it
// back as it came, even when the control cannot show it exactly (a date in another format, an item
// missing from a choice list, a token, scale or postal-code field, a control kind the form does not
// draw). Unsupported control kinds are listed in Problems.

#include "vt/type_name.h"
#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/PartiesTab.h"
#include "Markup/Entity/RecordFormContract.h"
#include "Markup/Entity/RecordFormFrame.h"

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/event.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
class EndpointValue;
}

namespace Vantrel::Markup {

class ControlRegistry;

// The body of a fields tab: each row as tall as its tallest visible section frame.
class RecordFormBody : public Grid {
public:
    RecordFormBody();
    void Layout() override;
    static float ContentHeight(const UiElement& element);
};

// The frame of one section; cells that take the section's width shrink with a narrower card.
class SectionCard : public Card {
public:
    SectionCard();
    std::vector<std::shared_ptr<UiElement>>& StretchCells() { return m_stretch; }
    void Layout() override;

private:
    std::vector<std::shared_ptr<UiElement>> m_stretch;
    std::map<const UiElement*, float> m_natural;
};

class RecordForm : public std::enable_shared_from_this<RecordForm> {
public:
    struct CellEntry {
        const RecordFormSection* Section = nullptr;
        const RecordFormField* Field = nullptr;
        std::shared_ptr<StackPanel> Cell;
        std::shared_ptr<UiElement> Control;
    };
    using ToneFunction = std::function<int32_t(const std::string&)>;

    // A null contract or registry is an ArgumentNullException naming it.
    static std::shared_ptr<RecordForm> Build(std::shared_ptr<const RecordFormContract> contract, bool isNew,
                                             ControlRegistry* registry);

    const RecordFormContract& Contract() const { return *m_contract; }
    const std::shared_ptr<RecordFormFrame>& Frame() const { return m_frame; }
    bool IsNew() const { return m_isNew; }
    const std::string& CurrentTab() const { return m_currentTab; }
    std::shared_ptr<UiElement> TabBody(const std::string& label) const;
    const std::vector<CellEntry>& Cells() const { return m_cells; }
    const std::vector<std::string>& UnboundRules() const { return m_unbound; }
    // Fields whose control kind the form does not draw: each is shown as an empty frame and keeps
    // the value it was loaded with.
    const std::vector<std::string>& Problems() const { return m_problems; }
    std::shared_ptr<PartiesTab> Parties(const std::string& tabLabel) const;
    std::shared_ptr<CollectionTab> Collection(const std::string& tabLabel) const;

    vt::Event<std::string> TransitionRequested;
    vt::Event<std::string, RecordFormAdd> AddRequested;

    std::shared_ptr<UiElement> Control(const std::string& key) const;
    template <class T> std::shared_ptr<T> Field(const std::string& key) const {
        return std::dynamic_pointer_cast<T>(Control(key));
    }
    void SetValue(const std::string& key, const std::optional<std::string>& value);
    std::optional<std::string> ValueOf(const std::string& key) const;
    static std::optional<std::string> ValueText(const UiElement* control);
    static std::string EndpointText(const std::string& kind, const std::string& id);
    static std::optional<EndpointValue> ParseEndpoint(const std::optional<std::string>& text);
    static std::string IdFieldFor(const std::optional<std::string>& holds);

    std::vector<std::pair<std::string, std::shared_ptr<Card>>> SectionFrames(const std::string& tabLabel) const;
    void SetTabBody(const std::string& tab, std::shared_ptr<UiElement> body);
    void ShowInSection(const std::string& sectionLabel, std::shared_ptr<UiElement> element);

    // A refusal said at its field: the field drawn in the error style with the sentence under it.
    struct FieldRefusal {
        std::string Key;
        std::string Sentence;
    };
    // Marks the fields of the refusals, in their order, in place of every earlier mark; a key the form
    // has no control for is skipped. A mark goes as soon as the person edits its field, and
    // RefusalsCleared is raised when the last one goes so. Answers the first marked control (null when
    // none), focused when the form is in a scene.
    std::shared_ptr<UiElement> ShowRefusals(const std::vector<FieldRefusal>& refusals);
    // Marks a cell of a collection tab's row the same way (one cell at a time), and focuses it.
    std::shared_ptr<UiElement> ShowCellRefusal(const std::string& tabLabel, int32_t row, const std::string& column,
                                               const std::string& sentence);
    // Gives the keyboard to the first field still marked, on its tab.
    void FocusFirstRefused();
    // Gives the keyboard to the first field shown that takes it (a new record's form as it opens);
    // false while none is in a scene yet.
    bool FocusFirstField();
    // Drops every mark, the cells' included, without raising RefusalsCleared.
    void ClearRefusals();
    // The marked fields by key, with their sentences.
    const std::map<std::string, std::string>& Refused() const { return m_refused; }
    // The sentence under a marked field; null when the field is not marked.
    std::shared_ptr<TextBlock> RefusalNote(const std::string& key) const;
    vt::Event<> RefusalsCleared;
    // Draws a text box, choice box or date picker in the error style or back; false for any other control.
    static bool SetErrorStyle(UiElement* control, bool error);
    // A small text in the theme's StatusFail colour, for a sentence that refuses what is beside it.
    static std::shared_ptr<TextBlock> RefusalText(const std::string& text, float fontSize);

    void RefreshSave();
    bool CanSave();
    std::vector<std::string> RequiredMissing();
    std::optional<std::string> RuleRefusal() const;
    std::string LabelFor(const std::string& key) const;
    std::shared_ptr<StatusBadge> Badge() const;
    void ShowStatus(const std::optional<std::string>& current = std::nullopt, const ToneFunction& tone = nullptr);
    static bool HasValue(const UiElement* control);
    static bool OnChange(const std::shared_ptr<UiElement>& control, std::function<void()> action);
    void CloseLines();

private:
    RecordForm(std::shared_ptr<const RecordFormContract> contract, std::shared_ptr<RecordFormFrame> frame,
               bool isNew, ControlRegistry* registry);
    std::shared_ptr<RecordFormBody> Sections(const RecordFormTab& tab);
    std::shared_ptr<SectionCard> Section(const RecordFormSection& section);
    std::shared_ptr<StackPanel> Cell(const RecordFormSection& section, const RecordFormField& field);
    std::shared_ptr<UiElement> MakeControl(const RecordFormField& field, const std::string& placeholder);
    void ShowTab(const std::string& label);
    void SelectTabLabelled(const std::string& label);
    std::shared_ptr<CollectionTab> CollectionBody(const std::string& label,
                                                  std::shared_ptr<const RecordFormCollection> collection);
    std::shared_ptr<Grid> HeaderFields(const RecordFormSection& section);
    void Wire();
    void WireCollections();
    void WireVisibility();
    void WireSameFields();
    void WireStatus();
    void TrackLoaded();
    bool Filled(const std::string& key, const UiElement& control) const;
    bool Bind(const std::optional<RecordFormPredicate>& predicate, std::function<void(bool)> callback);
    std::shared_ptr<UiElement> SameField(const RecordFormPartyRole& role) const;

    std::shared_ptr<const RecordFormContract> m_contract;
    std::shared_ptr<RecordFormFrame> m_frame;
    bool m_isNew = false;
    // The registry the form was built with; its collections' dialogs are built with it too.
    ControlRegistry* m_registry = nullptr;
    std::map<std::string, std::shared_ptr<UiElement>> m_controls;
    std::vector<std::pair<std::string, std::shared_ptr<UiElement>>> m_bodies;
    std::map<std::string, std::vector<std::pair<const RecordFormSection*, std::shared_ptr<SectionCard>>>> m_frames;
    std::string m_currentTab;
    std::vector<std::pair<std::string, std::shared_ptr<PartiesTab>>> m_parties;
    std::vector<std::pair<std::string, std::shared_ptr<CollectionTab>>> m_collections;
    std::map<std::string, std::shared_ptr<TextBlock>> m_cues;
    std::set<std::string> m_shownCues;
    std::vector<std::pair<std::shared_ptr<TextBox>, std::string>> m_drafts;
    std::vector<CellEntry> m_cells;
    std::vector<std::pair<std::shared_ptr<Grid>, std::vector<std::shared_ptr<UiElement>>>> m_rowGrids;
    std::vector<std::string> m_unbound;
    std::vector<std::string> m_problems;
    std::map<std::string, std::shared_ptr<StackPanel>> m_sectionHosts;
    // The value each key was loaded with, until the person edits that field.
    std::map<std::string, std::optional<std::string>> m_loaded;
    // The fields refused at the last save, their notes, and the fields whose edits already drop a mark.
    std::map<std::string, std::string> m_refused;
    std::vector<std::string> m_refusedOrder;
    std::map<std::string, std::shared_ptr<TextBlock>> m_refusalNotes;
    std::set<std::string> m_refusalWired;
    std::weak_ptr<CollectionTab> m_markedTab;
    bool m_writing = false;
};

} // namespace Vantrel::Markup

VT_TYPE_NAME(Vantrel::Markup::RecordForm)
