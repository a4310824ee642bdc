#pragma once

// What every record editor page shares, whatever its record: a one-cell grid holding a record form
// over its carried form contract, under its list's crumb (the plural of the list's view contract) and
// the record's noun; the footer that shows a refusal; the outcome of a save (stored: the saved word
// and Closed(true); refused: no saved word, and the footer says why); Cancel and Back leaving with
// Closed(changed), changed telling whether a status move stored anything on the way; the tasks the
// form's gestures start (save, a move from the badge), raised as Working for whoever tracks the page;
// a load that, when it fails, says so in the footer and shuts Save, so that a form that never filled
// is not saved over the stored record; and a stored value that a pick list no longer offers staying
// selectable.
//
// A page makes itself with Make<Page>(...) so that it is wired once a shared pointer owns it, answers
// SaveAsync (and MoveAsync when its record has statuses), and keeps in its own file only what is its
// own: its fields, its reads and writes of the record, its status rules.

#include "Markup/Entity/RecordForm.h"
#include "Markup/CarriedContracts.h"

#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"

#include "vt/cancellation.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/event.h"
#include "vt/task.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
class ComboBox;
class TextBlock;
} // namespace Vantrel

namespace Vantrel::Markup {

class RecordEditorPage : public Grid {
public:
    // The sentence a failed load shows after its lead ("The order could not be loaded: ").
    using FailureSentence = std::function<std::string(const std::exception_ptr&)>;

    struct Spec {
        // The form contract, and the view contract of the list the editor is opened from.
        std::string FormFile;
        std::string ViewFile;
        // The record's noun in the frame ("container"); a new record is a form with no record yet.
        std::string Noun;
        bool IsNew = false;
        // None: the failure's own message.
        FailureSentence Sentence;
        // The lead of the sentence a save that failed (rather than was refused) says beside Cancel and
        // Save, before the failure's sentence.
        std::string SaveLead = "Not saved: ";
        // Whether a failed save may still be stored: the call went out and no answer came in time, so
        // the install may yet apply it. Such a failure leads with InDoubtLead instead of SaveLead. None:
        // every failure is "not saved".
        std::function<bool(const std::exception_ptr&)> InDoubt;
        std::string InDoubtLead = "Not confirmed yet (the save may still arrive): ";
    };

    // What the footer says when the save that went unanswered reached the install after all and the
    // form holds more than that save sent: the record is taken up as stored, the later input kept.
    static constexpr const char* EarlierSaveArrived =
        "Your earlier save reached the install after all and is stored; save again to store what you "
        "changed since.";

    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> frame) { m_frame = std::move(frame); }

    // Every task the page starts from a gesture; nothing starts while nobody tracks them.
    vt::Event<vt::Task<>> Working;
    // The user left the editor: whether anything was stored.
    vt::Event<bool> Closed;

    const std::shared_ptr<RecordForm>& Form() const { return m_form; }
    const std::optional<std::string>& Refusal() const { return m_refusal; }
    bool Changed() const { return m_changed; }
    // The text of a text box of the form; a key without one is an InvalidOperationException.
    std::string Text(const std::string& key) const;
    // The read-only text of the row with that label in a section with that title (the first, depth
    // first, of any tab); none when the form has no such row.
    std::shared_ptr<TextBlock> FindReadOnly(const std::string& section, const std::string& label) const;

    virtual vt::Task<> SaveAsync(vt::CancellationToken token = {}) = 0;
    // Moves the record to the status of the label; an editor without statuses moves nothing.
    virtual vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {});

    // A stored value the items or rows do not offer (an older code, a unit no longer listed) is
    // offered as one more item or row, so the box shows it and a save keeps it instead of clearing
    // it; an empty one selects nothing. A missing box is left alone.
    static void OfferStored(ComboBox* combo, const std::string& stored);
    static void OfferStored(LookupBox* box, std::vector<LookupRow> rows, const std::string& stored,
                            const std::function<LookupRow(const std::string&)>& standIn);

    // An amount as typed: blank reads as 0; none when it is not an amount of zero or more.
    static std::optional<vt::Decimal> AmountOf(const std::string& text);
    // The first status, in the enumeration's order, whose label is the text (ordinal).
    template <class Status, class Label>
    static std::optional<Status> StatusOf(const std::string& text, Label label) {
        for (auto status : vt::EnumValues<Status>())
            if (label(status) == text) return status;
        return std::nullopt;
    }

    // The status a move's label names: a status's name (exact case) or its number; none otherwise.
    template <class Status> static std::optional<Status> MoveTarget(const std::string& label) {
        for (auto status : vt::EnumValues<Status>())
            if (vt::EnumName(status) == label || std::to_string(static_cast<int32_t>(status)) == label)
                return status;
        return std::nullopt;
    }

    void Layout() override;

protected:
    RecordEditorPage(const CarriedContracts& contracts, Spec spec);
    // A page whose body is built in code rather than from a form contract: the body fills the one cell,
    // and the page has no form (Form() is null), so the helpers over the form are not its to call. Such
    // a page raises Working and Closed itself; with nothing of a form to wire, Make is not needed.
    RecordEditorPage(std::shared_ptr<UiElement> body, Spec spec);

    template <class Page, class... Args> static std::shared_ptr<Page> Make(Args&&... args) {
        auto page = std::make_shared<Page>(std::forward<Args>(args)...);
        static_cast<RecordEditorPage&>(*page).Wire();
        return page;
    }
    // After the shared wiring: what the page wires of its own.
    virtual void Wired() {}

    const Spec& Specification() const { return m_spec; }
    // The frame's header: the title over the form contract's subline, with the state when given.
    void ShowHeader(const std::string& title, const std::optional<std::string>& state = std::nullopt);
    void ShowRefusal(std::optional<std::string> refusal, bool canSave = true);
    // Drops the refusal and leaves the footer to the form's next refresh of Save.
    void ForgetRefusal() { m_refusal.reset(); }
    // The footer's save rule, with Save open only when the key's text is not blank.
    void RequireText(const std::string& key);
    // A status move stored the record: leaving now tells that something changed.
    void MarkChanged() { m_changed = true; }
    // A status move's answer. An answer that stored nothing is no move, whether or not it says why:
    // its refusal shows and false comes back. Otherwise the move is a change and the refusal clears.
    bool MoveStored(const std::optional<std::string>& refusal, bool stored);
    // A save the install stored, and one it refused (its refusal in the footer, the input unsaved; a
    // refusal without words clears the last one).
    void SaveStored();
    void SaveRefused(std::optional<std::string> refusal, bool canSave = true);
    // The install's answer to a save: stored, or refused with its sentence.
    void SaveAnswered(bool stored, std::optional<std::string> refusal);
    // Whether a save went unanswered in time (Spec::InDoubt) and no save has been answered since: the
    // install may have stored it meanwhile, so a refusal of the next one may be about that very save.
    bool SaveInDoubt() const { return m_saveInDoubt; }
    // The save that went unanswered turned out stored: all of the form (the editor closes as after a
    // save), or only part of it (the footer says so and the form stays as typed).
    void SaveLanded(bool allOfIt);
    // A save refused by the page's own rules at its fields: each field is marked with its sentence and
    // the first takes the keyboard; the footer says the first sentence. Until the person has edited
    // every refused field, Save runs no save and only takes the keyboard back to the first of them;
    // then the form's own save rule speaks again. No refusals clears the marks.
    void RefuseFields(std::vector<RecordForm::FieldRefusal> refusals);
    // The same for one cell of a collection tab's row (a line's unit price), with Save shut or not.
    void RefuseCell(const std::string& tabLabel, int32_t row, const std::string& column, std::string sentence,
                    bool canSave);

    // Selects the form's tab of that label; none, or a label the form has no tab of, leaves it alone.
    void SelectTab(const std::optional<std::string>& label);
    // The id a lookup of the form holds: the id it was loaded with until the person picks another, so
    // a record that is not among the choices is kept rather than cleared on save. Empty without the
    // lookup or a pick.
    std::string SelectedId(const std::string& key) const;
    // Gives the form's lookup of that key its rows; a form without it is left alone.
    void FillLookup(const std::string& key, std::vector<LookupRow> rows);

    // A move the form's status badge offers starts MoveAsync with the move's label; a form without a
    // badge is left alone.
    void WireBadgeMoves();
    // Raises the task the function starts, when someone tracks the page's work.
    template <class Start> void StartWork(Start start) {
        if (Working.HasHandlers()) Working.Raise(start());
    }
    // Runs the load; a failure other than a cancellation shows the lead and the failure's sentence in
    // the footer with Save shut, then fails the task for the tracker to report.
    vt::Task<> GuardLoadAsync(vt::Task<> load, std::string lead);
    // A save after a failed load refuses with the load's sentence and keeps Save shut: true then.
    bool RefuseAfterFailedLoad();

private:
    static vt::Task<> Guard(std::shared_ptr<RecordEditorPage> self, vt::Task<> load, std::string lead);
    // Runs a save pressed for: Save shows it is under way at once, and a save that fails (the install
    // unreachable, its time limit passed) ends with the failure's sentence beside Cancel and Save, the
    // form as it was typed and Save open again. The failure is said here, where the person acted, and
    // not passed on.
    static vt::Task<> GuardSave(std::shared_ptr<RecordEditorPage> self, vt::Task<> save);
    void Wire();

    Spec m_spec;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::shared_ptr<RecordForm> m_form;
    std::optional<std::string> m_refusal;
    std::optional<std::string> m_loadFailure;
    // The sentence of the fields refused last, while any of them is still marked.
    std::optional<std::string> m_fieldRefusal;
    bool m_changed = false;
    bool m_saveInDoubt = false;
    // A new record's first field takes the keyboard once the form is first drawn.
    bool m_firstFocusDone = false;
};

} // namespace Vantrel::Markup
