/*
 * Puts a record form on a page and turns its buttons into work: a Save press or a state move
 * becomes a task, and the outcome returns as a footer sentence, marked fields or a raised Closed.
 * One constructor builds m_form from contract files; the other takes a finished body and leaves
 * m_form null, so methods that write to the form need the first. Wire needs the page to be owned
 * by a shared_ptr already. Comparing m_refusal with m_fieldRefusal and m_loadFailure decides which
 * sentence may be cleared.
 */
#include "Markup/Entity/RecordEditorPage.h"

#include "Markup/Entity/MainViewContract.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Markup {

namespace {

// Whether the element is the root or lies anywhere below it.
bool Holds(const UiElement& root, const UiElement* element) {
    if (&root == element) return true;
    for (const auto& child : root.Children())
        if (child && Holds(*child, element)) return true;
    return false;
}


// Searches depth first for a stack whose first child is a Label with exactly this text and whose
// second is a TextBlock, the order in which RecordForm::Cell adds them. Hints may follow, hence at
// least two children.
std::shared_ptr<TextBlock> ReadOnlyIn(const UiElement& element, const std::string& label) {
    for (const auto& child : element.Children().Items()) {
        if (auto stack = std::dynamic_pointer_cast<StackPanel>(child);
            stack && stack->Children().Items().size() >= 2) {
            const auto& items = stack->Children().Items();
            auto caption = std::dynamic_pointer_cast<Label>(items[0]);
            auto text = std::dynamic_pointer_cast<TextBlock>(items[1]);
            if (caption && text && caption->Text() == label) return text;
        }
        if (auto found = ReadOnlyIn(*child, label)) return found;
    }
    return nullptr;
}

// Rethrows only to reach the typed exception; something not derived from std::exception gives an
// empty text. The pointer must not be null, since rethrowing a null one is undefined.
std::string OwnMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return {};
    }
}

} // namespace

RecordEditorPage::RecordEditorPage(const CarriedContracts& contracts, Spec spec) : m_spec(std::move(spec)) {
    // Guard and GuardSave call Sentence without testing it, so a default has to be in place.
    if (!m_spec.Sentence) m_spec.Sentence = OwnMessage;
    SetRows({GridLength::Star(1)});
    SetColumns({GridLength::Star(1)});
    auto contract = RecordFormContract::Parse(std::optional<std::string>(contracts.Read(m_spec.FormFile)));
    m_form = RecordForm::Build(contract, m_spec.IsNew, contracts.Controls().get());
    auto frame = m_form->Frame();
    auto list = MainViewContract::Parse(std::optional<std::string>(contracts.Read(m_spec.ViewFile)));
    // Replaces the crumb that Build took from the contract's label; with an empty plural that
    // crumb stays.
    if (!list->Plural.empty()) frame->SetListCrumb(list->Plural);
    frame->SetRecordNoun(m_spec.Noun);
    Children().Add(frame->Root());
}

RecordEditorPage::RecordEditorPage(std::shared_ptr<UiElement> body, Spec spec) : m_spec(std::move(spec)) {
    if (!m_spec.Sentence) m_spec.Sentence = OwnMessage;
    SetRows({GridLength::Star(1)});
    SetColumns({GridLength::Star(1)});
    Children().Add(std::move(body));
}

void RecordEditorPage::Wire() {
    if (!m_form) return Wired();
    // The page owns the form and the form's events own these handlers, so a strong pointer here
    // would be a cycle that keeps the page alive.
    std::weak_ptr<RecordEditorPage> weak = std::static_pointer_cast<RecordEditorPage>(shared_from_this());
    auto frame = m_form->Frame();
    m_form->TransitionRequested.Add([weak](const std::string& label) {
        if (auto self = weak.lock()) self->StartWork([&] { return self->MoveAsync(label); });
    });
    // Cancel and Back share this handler and pass m_changed, whereas a stored save raises Closed
    // with true.
    auto leave = [weak] {
        if (auto self = weak.lock()) self->Closed.Raise(self->m_changed);
    };
    frame->CancelRequested.Add(leave);
    frame->BackRequested.Add(leave);
    frame->SaveRequested.Add([weak] {
        auto self = weak.lock();
        if (!self) return;
        // A form whose refused fields are not mended yet is refused again as it stands: Save only
        // takes the keyboard back to the first of them.
        if (!self->m_form->Refused().empty()) {
            self->m_form->FocusFirstRefused();
            return;
        }
        // A press while a save is under way is not a second save.
        if (self->m_form->Frame()->IsSaving()) return;
        self->StartWork([&] {
            // What the last save said is about that save: it goes as this one starts.
            if (self->m_refusal && self->m_refusal != self->m_loadFailure) {
                self->m_refusal.reset();
                self->m_form->RefreshSave();
            }
            // Set before SaveAsync starts, so that a second press finds IsSaving true; GuardSave
            // switches it off.
            self->m_form->Frame()->SetSaving(true);
            return GuardSave(self, self->SaveAsync());
        });
    });
    // Every refused field mended: the refusal they carried goes, and the form's own rule speaks again.
    m_form->RefusalsCleared.Add([weak] {
        auto self = weak.lock();
        if (!self || !self->m_fieldRefusal) return;
        // Forgotten only while it still equals the field sentence, so a newer refusal is not
        // dropped with it.
        if (self->m_refusal == self->m_fieldRefusal) self->m_refusal.reset();
        self->m_fieldRefusal.reset();
        self->m_form->RefreshSave();
    });
    Wired();
}

// Listens to the badge directly. Where the contract declares header moves, the form already
// reports each pick through TransitionRequested, so calling this as well would start MoveAsync
// twice for one pick.
void RecordEditorPage::WireBadgeMoves() {
    auto badge = m_form->Badge();
    if (!badge) return;
    std::weak_ptr<RecordEditorPage> weak = std::static_pointer_cast<RecordEditorPage>(shared_from_this());
    badge->TransitionRequested.Add([weak](const std::shared_ptr<StatusOption>& option) {
        auto self = weak.lock();
        if (self && option) self->StartWork([&] { return self->MoveAsync(option->Label()); });
    });
}

void RecordEditorPage::Layout() {
    // Comes before Grid::Layout, so that what the frame sets for this width is in place when the
    // children are arranged.
    if (m_form) m_form->Frame()->ApplyWidth(Bounds().Width());
    Grid::Layout();
    // A new record opens ready to type: its first field takes the keyboard unless something in the
    // page already holds it.
    if (!m_firstFocusDone && m_form && m_form->IsNew()) {
        auto scene = Scene();
        const auto focused = scene ? scene->Focused() : nullptr;
        // FocusFirstField needs controls that have a height and a scene, which an early pass may
        // lack; the flag then stays false and the next layout tries again.
        if ((focused && Holds(*this, focused.get())) || m_form->FocusFirstField()) m_firstFocusDone = true;
    }
}

vt::Task<> RecordEditorPage::MoveAsync(std::string, vt::CancellationToken) {
    co_return;
}

// Returns the text as typed, untrimmed. A key without a text box throws instead of reading as
// empty, so a mismatch between page and form file shows at once.
std::string RecordEditorPage::Text(const std::string& key) const {
    auto box = m_form->Field<TextBox>(key);
    if (!box) throw vt::InvalidOperationException(m_spec.FormFile + " has no text field '" + key + "'.");
    return box->Text();
}

void RecordEditorPage::ShowHeader(const std::string& title, const std::optional<std::string>& state) {
    m_form->Frame()->ShowHeader(title, m_form->Contract().Subline, state);
}

void RecordEditorPage::ShowRefusal(std::optional<std::string> refusal, bool canSave) {
    m_refusal = std::move(refusal);
    m_form->Frame()->ShowRefusal(m_refusal.value_or(""), canSave);
}

// Spaces count as no text: "  " trims to nothing, so the rule shows and Save is off, while "Ab"
// brings the contract's footer back with Save on. Without a SaveRule nothing changes.
void RecordEditorPage::RequireText(const std::string& key) {
    const auto& rule = m_form->Contract().SaveRule;
    if (!rule) return;
    // A field still marked refused keeps its sentence in the footer, whatever this text holds.
    if (!m_form->Refused().empty()) {
        m_form->RefreshSave();
        return;
    }
    // Once the text is there the rule no longer applies: the footer goes back to saying what Save does.
    if (vt::text::Trim(Text(key)).empty())
        m_form->Frame()->ShowFooter(*rule, false);
    else
        m_form->Frame()->ShowFooter(m_form->Contract().Footer.value_or(""), true);
}

// A move counts as done only if it was stored and nothing was refused. Otherwise Save stays on and
// the footer shows the refusal, or an empty text when none was given.
bool RecordEditorPage::MoveStored(const std::optional<std::string>& refusal, bool stored) {
    if (refusal || !stored) {
        ShowRefusal(refusal.value_or(""), true);
        return false;
    }
    MarkChanged();
    ShowRefusal(std::nullopt, true);
    return true;
}

void RecordEditorPage::RefuseFields(std::vector<RecordForm::FieldRefusal> refusals) {
    // Called for an empty list too, because it clears the marks of the previous save first.
    m_form->ShowRefusals(refusals);
    if (refusals.empty()) {
        m_fieldRefusal.reset();
        return;
    }
    m_form->Frame()->MarkSaveFailed();
    // The footer takes the first sentence in the caller's order, so the most important refusal
    // belongs at the front.
    m_fieldRefusal = refusals.front().Sentence;
    ShowRefusal(m_fieldRefusal, true);
}

void RecordEditorPage::RefuseCell(const std::string& tabLabel, int32_t row, const std::string& column,
                                  std::string sentence, bool canSave) {
    m_form->ShowCellRefusal(tabLabel, row, column, sentence);
    // Said at the cell, it goes from the footer too once the cell is retyped.
    m_fieldRefusal = sentence;
    ShowRefusal(std::move(sentence), canSave);
}

void RecordEditorPage::SaveStored() {
    m_saveInDoubt = false;
    m_form->ClearRefusals();
    m_fieldRefusal.reset();
    m_refusal.reset();
    m_form->Frame()->MarkSaved();
    // Raised last because a listener may let go of the page; no member is touched afterwards.
    Closed.Raise(true);
}

void RecordEditorPage::SaveRefused(std::optional<std::string> refusal, bool canSave) {
    // A refusal said for the whole record replaces what was said at its fields.
    m_form->ClearRefusals();
    m_fieldRefusal.reset();
    m_form->Frame()->MarkSaveFailed();
    ShowRefusal(std::move(refusal), canSave);
}

// Either answer settles an earlier save whose fate was unknown, so the doubt ends before the
// outcome is looked at.
void RecordEditorPage::SaveAnswered(bool stored, std::optional<std::string> refusal) {
    m_saveInDoubt = false;
    if (stored)
        SaveStored();
    else
        SaveRefused(std::move(refusal));
}

// For an earlier save that turns out to have arrived. If it covered everything, the page closes as
// after a normal save; if not, it stays open with Save on.
void RecordEditorPage::SaveLanded(bool allOfIt) {
    if (allOfIt) return SaveStored();
    m_saveInDoubt = false;
    m_form->ClearRefusals();
    m_fieldRefusal.reset();
    m_form->Frame()->MarkSaveFailed();
    // Kept in m_refusal although ShowFooter does the drawing, so that the next Save press clears
    // it.
    m_refusal = EarlierSaveArrived;
    m_form->Frame()->ShowFooter(*m_refusal, true);
}

vt::Task<> RecordEditorPage::GuardLoadAsync(vt::Task<> load, std::string lead) {
    return Guard(std::static_pointer_cast<RecordEditorPage>(shared_from_this()), std::move(load),
                 std::move(lead));
}

// Takes self by value: the coroutine then keeps the page alive across its awaits, which a bare
// this would not.
vt::Task<> RecordEditorPage::Guard(std::shared_ptr<RecordEditorPage> self, vt::Task<> load,
                                   std::string lead) {
    std::exception_ptr failure;
    try {
        co_await load;
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (...) {
        // A catch block cannot contain co_await, so the failure is carried out of it and handled
        // below.
        failure = std::current_exception();
    }
    if (!failure) co_return;
    co_await FrameSwitchAwaitable(self->m_frame);
    // Stays set, so RefuseAfterFailedLoad can turn down later saves of a record that was not
    // loaded.
    self->m_loadFailure = lead + self->m_spec.Sentence(failure);
    self->ShowRefusal(self->m_loadFailure, false);
    // Thrown on, so that whoever awaits the load does not carry on as if it had worked.
    std::rethrow_exception(failure);
}

// Unlike Guard, this ends normally after a failure or a cancellation; the footer sentence is the
// whole report, and a cancelled save gets none.
vt::Task<> RecordEditorPage::GuardSave(std::shared_ptr<RecordEditorPage> self, vt::Task<> save) {
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        co_await save;
    } catch (const vt::OperationCanceledException&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    self->m_form->Frame()->SetSaving(false);
    if (cancelled || !failure) co_return;
    self->m_form->Frame()->MarkSaveFailed();
    // A save that may still arrive is not said to be unsaved; the next save finds out whether it came.
    const bool inDoubt = self->m_spec.InDoubt && self->m_spec.InDoubt(failure);
    if (inDoubt) self->m_saveInDoubt = true;
    self->ShowRefusal((inDoubt ? self->m_spec.InDoubtLead : self->m_spec.SaveLead) + self->m_spec.Sentence(failure),
                      true);
}

// True tells the caller to stop: the form does not hold the record's values, and saving would
// write the form's own state over them.
bool RecordEditorPage::RefuseAfterFailedLoad() {
    if (!m_loadFailure) return false;
    m_form->Frame()->MarkSaveFailed();
    ShowRefusal(m_loadFailure, false);
    return true;
}

// Empty text means zero, while unreadable or negative text gives nullopt: "" gives 0, " 12.5 "
// gives 12.5 and "-1" gives nothing.
std::optional<vt::Decimal> RecordEditorPage::AmountOf(const std::string& text) {
    std::string trimmed = vt::text::Trim(text);
    if (trimmed.empty()) trimmed = "0";
    auto value =
        vt::Decimal::TryParse(trimmed, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
    if (!value || *value < vt::Decimal()) return std::nullopt;
    return value;
}

// A stored value outside the list is added to it: with items A and B, a stored C is appended and
// index 2 selected. An empty value that is not an item selects nothing.
void RecordEditorPage::OfferStored(ComboBox* combo, const std::string& stored) {
    if (!combo) return;
    auto& items = combo->Items();
    auto found = std::find(items.begin(), items.end(), stored);
    if (!stored.empty() && found == items.end()) {
        items.push_back(stored);
        // push_back may move the items, so the old iterator cannot be used again.
        found = items.end() - 1;
    }
    combo->SetSelectedIndex(found == items.end() ? -1 : static_cast<int32_t>(found - items.begin()));
}

void RecordEditorPage::OfferStored(LookupBox* box, std::vector<LookupRow> rows, const std::string& stored,
                                   const std::function<LookupRow(const std::string&)>& standIn) {
    if (!box) return;
    const bool offered = stored.empty() || std::any_of(rows.begin(), rows.end(), [&](const LookupRow& row) {
                             return LookupBox::FieldOf(row, box->IdField()) == stored;
                         });
    if (!offered) rows.push_back(standIn(stored));
    box->Rows() = std::move(rows);
    box->Sync();
}

void RecordEditorPage::SelectTab(const std::optional<std::string>& label) {
    if (!label) return;
    const auto labels = m_form->Frame()->TabLabels();
    auto found = std::find(labels.begin(), labels.end(), *label);
    if (found != labels.end())
        m_form->Frame()->Tabs()->SetSelectedIndex(static_cast<int32_t>(found - labels.begin()));
}

// Reads through ValueOf, so an id kept as loaded comes back even if no row has it. No lookup and
// no choice both give an empty string.
std::string RecordEditorPage::SelectedId(const std::string& key) const {
    if (!m_form->Field<LookupBox>(key)) return std::string();
    return m_form->ValueOf(key).value_or("");
}

void RecordEditorPage::FillLookup(const std::string& key, std::vector<LookupRow> rows) {
    auto box = m_form->Field<LookupBox>(key);
    if (!box) return;
    box->Rows() = std::move(rows);
    box->Sync();
}

// The same title may occur more than once, so the search goes on past a section that lacks the
// label.
std::shared_ptr<TextBlock> RecordEditorPage::FindReadOnly(const std::string& section,
                                                          const std::string& label) const {
    for (const auto& tab : m_form->Frame()->TabLabels())
        for (const auto& [title, frame] : m_form->SectionFrames(tab))
            if (title == section && frame)
                if (auto found = ReadOnlyIn(*frame, label)) return found;
    return nullptr;
}

} // namespace Vantrel::Markup
