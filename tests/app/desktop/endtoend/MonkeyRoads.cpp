/*
 * Drives one weighted, randomly chosen errand at a time through the running app, as a person
 * would: reach a list, open something, change it, save, send, pay or approve, and leave. Gestures
 * go through m_hands, and Settle then pumps the dispatcher until the tracked work is idle, before
 * the road judges what the page shows. Ordinary endings are counted by Note; a broken promise,
 * such as a save that neither stores nor explains itself, goes to Fault. The roads share one
 * random generator, the m_flaky flag that labels what was said while the store could fail, and
 * m_ownDialog and m_declined, which tie them to Settle's answering of questions. After a booking
 * or a stored invoice is saved, its road reads it back with store failures switched off and
 * compares it with what was sent.
 */
#include "endtoend/MonkeyRoads.h"

#include "Accounting/Application/Documents/InvoiceRules.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/BillsPage.h"
#include "Accounting/Presentation/InvoiceEditorPage.h"
#include "Accounting/Presentation/InvoicesPage.h"
#include "Accounting/Presentation/PaymentDialog.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurHostServices.h"
#include "Desktop/ZiverurHostShell.h"
#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/ListPage.h"
#include "Markup/Entity/RecordEditorPage.h"
#include "Markup/Entity/RecordForm.h"
#include "Markup/Entity/RecordFormFrame.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"
#include "Ziverur/Application/BookingSave.h"
#include "Ziverur/Application/IBookingQueries.h"
#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "vt/culture.h"
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <thread>

namespace monkey_roads {

using namespace Vantrel;
using Markup::CollectionTab;
using Markup::ListPage;
using Markup::RecordEditorPage;
using Markup::RecordForm;
namespace Acc = Vantrel::Accounting::Presentation;
namespace Docs = Vantrel::Accounting::Application::Documents;
namespace Ziv = Vantrel::Ziverur::Presentation;
namespace ZivApp = Vantrel::Ziverur::Application;

namespace {

// The values of the right form, by the field or column they go in. A key that is not here is left
// as it is: the roads change what a person changes, not a record's identity.
const std::vector<std::string> Vessels = {"MSC Aurora",  "Maersk Kinloss", "CMA CGM Tage",
                                          "ONE Harmony", "Hapag Essen",    "Evergreen Ever Lucid"};
// Also the source of line descriptions and of the note and reason fields, so one sentence can turn
// up in several places of the same record.
const std::vector<std::string> Phrases = {
    "Drayage, port to warehouse", "Chassis split",  "Pre-pull and store", "Waiting time, 2 hours",
    "Overweight permit",          "Fuel surcharge", "Yard storage",       "Re-delivery"};
const std::vector<std::string> Units = {"each", "move", "day", "hour"};
// Header choices worth changing; the others (kinds, visibility drivers) would change what the record is.
const std::set<std::string> Literals = {"invoiceWhen", "terms", "endorse", "appt", "dual"};
// These are changed only on forms where the control is enabled and not read-only. A key that is
// also in NewRecordNeeds is filled once on a new form and then kept out of the later random edits.
const std::set<std::string> Lookups = {"lane", "sslId", "sendsTo", "containerLine1Id", "containerLine2Id"};
// Text fields the roads write (FieldText).
const std::set<std::string> Texts = {"vessel", "custRef", "mbl",  "note",  "reason",  "phone",
                                     "mobile", "where",   "days", "miles", "perdiem", "perDiem.freeDays"};
// Lookups a new record cannot be saved without, filled on every new form.
const std::set<std::string> NewRecordNeeds = {"customerId", "containerLine1Id"};

// The result is text, not a number: leading zeros are kept, so the length is exactly count.
std::string Digits(std::mt19937& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
    return text;
}

std::string Letters(std::mt19937& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(random));
    return text;
}

// Works in whole cents so that no rounding enters: 2500 to 90000 cents gives "25.00" to "900.00".
// The fraction is padded by hand, since 2505 cents leaves a remainder of 5, which must read
// "25.05" and not "25.5".
std::string Amount(std::mt19937& random) {
    const int cents = std::uniform_int_distribution<int>(2500, 90000)(random);
    const std::string fraction = std::to_string(cents % 100);
    return std::to_string(cents / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

// The values must not be empty: size() - 1 would wrap around and the index would run past the end,
// so callers check first or pass a fixed list. The reference points into the vector given; keep a
// copy if the vector may change or go away.
template <class T> const T& OneOf(std::mt19937& random, const std::vector<T>& values) {
    return values[static_cast<size_t>(std::uniform_int_distribution<size_t>(0, values.size() - 1)(random))];
}

// Keeps the text within 150 bytes: 147 of its own and the three dots. Used for sentences in the
// summary and for the refusal quoted in a fault, not for the whole fault text.
std::string Shorten(std::string text) {
    text = vt::text::Trim(text);
    if (text.size() > 150) text = text.substr(0, 147) + "...";
    return text;
}

// The editor in a collection tab's table for the row's cell under the column.
std::shared_ptr<UiElement> CellEditor(const CollectionTab& tab, int32_t row, size_t column) {
    for (const auto& child : tab.Table()->Children())
        if (child->GridRow() == row + 1 && child->GridColumn() == static_cast<int32_t>(column)) return child;
    return nullptr;
}

// Finds a module by its type rather than by its key; the first match wins, and null means the app
// has no such module.
template <class Module> std::shared_ptr<Module> FindModule(Desktop::ZiverurApp& app) {
    for (const auto& module : app.Modules())
        if (auto found = std::dynamic_pointer_cast<Module>(module)) return found;
    return nullptr;
}

// A disabled primary button counts as none. Payment relies on this to tell a dialog whose button
// is shut from one that can be pressed.
std::shared_ptr<Button> PrimaryButton(const Dialog& dialog) {
    for (const auto& button : dialog.Buttons())
        if (button->Variant() == ButtonVariant::Primary && button->IsEnabled()) return button;
    return nullptr;
}

} // namespace

std::string ContainerNumber(std::mt19937& random) {
    // ISO 6346: an owner code of three letters, the equipment category "U", six digits, and a check
    // digit over the ten: each digit's value or each letter's (A = 10, B = 12, ... Z = 38: counting up
    // from 10 and skipping the multiples of 11), weighted by 2 to the power of its place, summed modulo
    // 11, with 10 written as 0.
    std::string number = Letters(random, 3) + "U" + Digits(random, 6);
    // For CSQU305438 the weighted values are 13, 60, 112, 256, 48, 0, 320, 512, 768 and 4096,
    // which add up to 6185; 6185 modulo 11 is 3, so the full number is CSQU3054383.
    int sum = 0;
    for (size_t i = 0; i < number.size(); ++i) {
        int value = number[i] - '0';
        if (number[i] >= 'A' && number[i] <= 'Z') {
            value = 10;
            // Counts up from A to the letter. For C it takes two steps: 10 becomes 11, which is
            // skipped to 12, and then 13. For L the step from 21 reaches 22 and is skipped to 23.
            for (char c = 'A'; c < number[i]; ++c)
                if (++value % 11 == 0) ++value;
        }
        // The shift is the weight: the character at index 0 counts once, the one at index 9 counts
        // 512 times. The largest possible sum stays far below the range of an int.
        sum += value << i;
    }
    // The second modulo only matters for a remainder of 10, which becomes 0; remainders 0 to 9
    // pass through unchanged.
    return number + std::to_string(sum % 11 % 10);
}

// A snapshot of what a form holds, as text. Save takes one before pressing Save and another after
// a refusal; the two must be equal, because a refused save may not lose what was typed.
struct Roads::FormState {
    std::map<std::string, std::optional<std::string>> Fields;
    std::map<std::string, std::vector<CollectionTab::Row>> Lines;
    bool operator==(const FormState&) const = default;

    // Cells without a field, a key or a control are left out, as are tabs that are not
    // collections. The values are copied into the state, so later changes to the form do not reach
    // a snapshot already taken.
    static FormState Of(const RecordForm& form) {
        FormState state;
        for (const auto& cell : form.Cells())
            if (cell.Field && cell.Field->Key && cell.Control)
                state.Fields[*cell.Field->Key] = RecordForm::ValueText(cell.Control.get());
        for (const auto& tab : form.Contract().Tabs)
            if (tab.Collection)
                if (auto collection = form.Collection(tab.Label))
                    state.Lines[tab.Label] = collection->Values();
        return state;
    }

    // The fields and lines, as a line of a trace.
    std::string Said() const {
        // Empty and absent values are skipped to keep the trace short, so the line does not show
        // the difference between the two. Comparing snapshots does make that difference.
        std::string said;
        for (const auto& [key, value] : Fields)
            if (value && !value->empty()) said += key + "=" + *value + " ";
        for (const auto& [label, rows] : Lines) {
            said += "| " + label + ":";
            for (const auto& row : rows) {
                said += " [";
                for (const auto& [key, value] : row)
                    if (value && !value->empty()) said += key + "=" + *value + " ";
                said += "]";
            }
        }
        return said;
    }

    // What differs from the other state, by field key and tab label.
    std::string Difference(const FormState& other) const {
        // A field missing from the other state is treated like one without a value and is printed
        // as "(none)". An empty string is printed as '' instead, so a value that was cleared can
        // be told from one that was never there.
        std::string said;
        for (const auto& [key, value] : Fields) {
            const auto found = other.Fields.find(key);
            const auto now = found == other.Fields.end() ? std::optional<std::string>() : found->second;
            if (now != value)
                said += " " + key + " '" + value.value_or("(none)") + "' became '" + now.value_or("(none)") +
                        "';";
        }
        // Lines are compared as whole lists, order included, but only their counts are printed.
        // Equal counts in the message therefore mean that the contents or the order of the rows
        // changed.
        for (const auto& [label, rows] : Lines) {
            const auto found = other.Lines.find(label);
            if (found == other.Lines.end() || found->second != rows)
                said += " the " + label + " lines (" + std::to_string(rows.size()) + " typed, " +
                        std::to_string(found == other.Lines.end() ? 0 : found->second.size()) +
                        " now) changed;";
        }
        return said;
    }
};

Roads::Roads(std::shared_ptr<Desktop::ZiverurApp> app, Hands hands, uint32_t seed, std::string only)
    : m_app(std::move(app)), m_hands(std::move(hands)), m_random(seed), m_only(std::move(only)) {
    // Tracing is on when the variable is set to anything but an empty text or "0".
    const char* trace = std::getenv("CARROWEN_MONKEY_TRACE");
    m_trace = trace && *trace && std::string(trace) != "0";
}

// A number from 0 to n - 1. For n of 1 or less it returns 0 without drawing from the generator, so
// it does not guard an empty list: callers must check for that before they index with it. Adding
// or removing a draw shifts the later choices made from the same seed.
int32_t Roads::Pick(int32_t n) {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int32_t>(0, n - 1)(m_random);
}

void Roads::Trace(const std::string& what) const {
    if (m_trace) std::cout << "[monkey road " << m_walked << "] " << what << "\n";
}

// Each call raises the count of the outcome, but at most three different sentences are kept for a
// road and outcome. They are shortened before they are stored, so long sentences that differ only
// after the cut are kept as one.
void Roads::Note(const std::string& road, const std::string& outcome, const std::string& said) {
    Trace(road + ": " + outcome + (said.empty() ? "" : " \"" + said + "\""));
    ++m_outcomes[road][outcome];
    auto& kept = m_said[road + " " + outcome];
    if (!said.empty() && kept.size() < 3) kept.insert(Shorten(said) + (m_flaky ? " [store flaky]" : ""));
}

// The full text goes to m_faults unshortened. The Note that follows adds no sentence; it only
// makes the fault show up in the road's counts in the summary.
void Roads::Fault(const std::string& road, const std::string& what) {
    Trace(road + ": FAULT " + what);
    m_faults.push_back(road + ": " + what + (m_flaky ? " [store flaky]" : ""));
    Note(road, "fault");
}

// One line for each road, with its outcomes counted and followed by the sentences kept for them,
// such as: booking: 2 refused "a sentence"; 4 stored;
std::string Roads::Summary() const {
    std::string said;
    for (const auto& [road, outcomes] : m_outcomes) {
        said += "\n  " + road + ":";
        for (const auto& [outcome, count] : outcomes) {
            said += " " + std::to_string(count) + " " + outcome;
            if (const auto kept = m_said.find(road + " " + outcome); kept != m_said.end())
                for (const auto& sentence : kept->second)
                    said += " \"" + sentence + "\"";
            said += ";";
        }
    }
    return said;
}

// Empty when the app is closed, when the service is not there or when nothing has been said. Roads
// read it before and after a gesture and take a changed text as the app's answer to that gesture.
std::string Roads::Notice() const {
    if (m_app->IsDisposed()) return {};
    auto services = m_app->Services()->GetService<Desktop::ZiverurHostServices>();
    return services ? services->LastNotice().value_or("") : std::string();
}

void Roads::WalkOne() {
    if (!m_app || m_app->IsDisposed()) return;
    struct Road {
        const char* Name;
        int32_t Weight;
        void (Roads::*Walk)();
    };
    // The weights add up to 100, so with no road singled out each one is also the road's chance in
    // percent. That is a convenience, not a need: WalkOne adds them up again for each walk.
    static constexpr Road roads[] = {
        {"booking", 22, &Roads::Booking},         {"order", 10, &Roads::Order},
        {"raised order", 6, &Roads::RaisedOrder}, {"quote", 10, &Roads::Quote},
        {"other record", 8, &Roads::OtherRecord}, {"invoice", 16, &Roads::Invoice},
        {"payment", 10, &Roads::Payment},         {"approval", 8, &Roads::Approval},
        {"pay run", 10, &Roads::PayRun}};
    // When m_only names a road, the others weigh 0 and can never be drawn. A name that matches no
    // road makes the total 0, and WalkOne then returns without walking or counting anything.
    const auto weight = [this](const Road& road) {
        return m_only.empty() || m_only == road.Name ? road.Weight : 0;
    };
    int32_t total = 0;
    for (const auto& road : roads)
        total += weight(road);
    if (total == 0) return;
    // The draw is walked down the table. With the full table, 35 is not below booking's 22 and
    // becomes 13, is not below order's 10 and becomes 3, and 3 is below raised order's 6, so that
    // road is walked.
    int32_t at = Pick(total);
    const Road* chosen = &roads[0];
    for (const auto& road : roads) {
        if (at < weight(road)) {
            chosen = &road;
            break;
        }
        at -= weight(road);
    }
    // Counted before the road starts, because the trace prefix and the epoch given to m_hands both
    // carry this number.
    ++m_walked;
    // On about a third of the roads the store's calls fail now and then, loads and saves alike; on the
    // others every call goes through, so that the roads reach their saves.
    m_flaky = Chance(35);
    m_hands.Epoch(m_walked);
    m_hands.Failing(m_flaky);
    try {
        (this->*chosen->Walk)();
    } catch (...) {
        // A sign-out the clicks before asked for may close the app under the road.
        if (m_app->IsDisposed()) return Note(chosen->Name, "the app closed");
        // An exception that leaves a road while the app is still open is a fault of that road; it
        // is recorded here and does not stop the caller from walking the next one.
        Fault(chosen->Name, "the road broke off: " + vt::TypeFullNameOf(std::current_exception()) + ": " +
                                vt::MessageOf(std::current_exception()));
    }
    // Failures are switched back on whatever m_flaky was, so a steady road does not leave the
    // store steady for the clicks that come after it.
    m_hands.Failing(true);
    m_hands.Frame();
}

// ---- settling ---------------------------------------------------------------------------------------

bool Roads::Settle(const std::function<bool()>& done, std::chrono::milliseconds limit, bool answer) {
    // Returns true once the tracked work is idle and done, if given, holds; false when the limit
    // passes first. The work watched is the app's own and that of the two hosted modules, where
    // they have any, gathered once at the start of the call.
    auto scene = m_app->Scene();
    std::vector<std::shared_ptr<Application::PendingWork>> works{m_app->Pending()};
    if (auto ziverur = FindModule<Ziv::ZiverurHostedModule>(*m_app); ziverur && ziverur->App().Work)
        works.push_back(ziverur->App().Work);
    if (auto accounting = FindModule<Acc::AccountingHostedModule>(*m_app);
        accounting && accounting->App().Work)
        works.push_back(accounting->App().Work);
    // Remembers the dialogs already looked at in this call, so that one which stays open after its
    // button was pressed is not pressed again on the next pass.
    std::set<const UiElement*> answered;
    std::vector<std::optional<vt::Task<>>> idle(works.size());
    const auto start = std::chrono::steady_clock::now();
    auto drawn = start;
    int32_t quiet = 0;
    while (true) {
        // The dispatcher is drained on the thread that is waiting here. Without it, work posted
        // back to the UI would not run during the wait, and the pages could not finish what they
        // are doing.
        if (auto dispatcher = scene->Dispatcher()) dispatcher->Drain();
        // A question the road's gesture raised (a confirmation) is answered as a person would, mostly
        // yes; the roads close every dialog before they start, so any other open one is theirs.
        for (const auto& entry : scene->Dialogs()) {
            if (!answer || entry.Element == m_ownDialog || answered.contains(entry.Element.get())) continue;
            answered.insert(entry.Element.get());
            auto dialog = std::dynamic_pointer_cast<Dialog>(entry.Element);
            if (!dialog) continue;
            // The first enabled button that does not read "Cancel" or "No" is the yes, and the
            // first enabled one that does is the no. The decision rests on these English captions,
            // so a declining button with another caption would be pressed as a yes.
            std::shared_ptr<Button> yes, no;
            for (const auto& button : dialog->Buttons()) {
                if (!button->IsEnabled()) continue;
                const bool declines = button->Text() == "Cancel" || button->Text() == "No";
                if (declines && !no) no = button;
                if (!declines && !yes) yes = button;
            }
            auto press = yes && (Chance(75) || !no) ? yes : no;
            // PayRun reads this to tell a run turned down at its question from one that ended
            // without a word. It is only ever set here, so a road that reads it has to clear it
            // before its gesture.
            if (press == no) m_declined = true;
            if (press) m_hands.Deliver([&] { press->Clicked.Raise(); });
        }
        bool allIdle = true;
        for (size_t i = 0; i < works.size(); ++i) {
            // The idle task is kept across passes until it completes, instead of asking for a new
            // one each millisecond. Once completed it is dropped below, so the next pass asks
            // again and notices work that began in the meantime.
            if (!idle[i]) idle[i] = works[i]->WhenIdleAsync();
            if (!idle[i]->IsCompleted()) {
                allIdle = false;
                continue;
            }
            // What a tracked task failed with is the store's flakiness or the page's own word, said where
            // it belongs; the roads judge what the pages show.
            try {
                idle[i]->GetResult();
            } catch (...) {
            }
            idle[i].reset();
        }
        // Two quiet passes in a row are needed. Work that has just finished may have posted a
        // continuation that starts more work; the drain at the top of the next pass runs it, and
        // the count then falls back to 0.
        quiet = allIdle && (!done || done()) ? quiet + 1 : 0;
        if (quiet >= 2) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - start > limit) return false;
        // A frame is drawn about every 50 ms during the wait, not on each pass, so that drawing
        // does not take up the time the work needs.
        if (now - drawn > std::chrono::milliseconds(50)) {
            m_hands.Frame();
            drawn = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// ---- reaching pages ----------------------------------------------------------------------------------

std::shared_ptr<UiElement> Roads::Show(const std::string& moduleKey, const std::string& label) {
    auto scene = m_app->Scene();
    // What the clicks before started comes first (a question they raise included, which is then closed
    // unanswered below): the road answers only the questions its own gestures raise.
    Settle({}, std::chrono::milliseconds(1000), false);
    m_hands.Deliver([&] { scene->CloseAllPopups(); });
    // The newest dialog is closed first. The count is bounded so that a dialog which will not
    // close, or which brings up another, cannot hold the road here forever.
    for (int guard = 0; guard < 8 && !scene->Dialogs().empty(); ++guard) {
        auto open = scene->Dialogs().back().Element;
        m_hands.Deliver([&] { scene->CloseDialog(open); });
    }
    std::shared_ptr<ModuleShell> shell;
    std::shared_ptr<UiElement> page;
    if (auto ziverur = FindModule<Ziv::ZiverurHostedModule>(*m_app); ziverur && moduleKey == ziverur->Key()) {
        shell = ziverur->App().Shell;
        if (auto found = ziverur->App().Pages.find(label); found != ziverur->App().Pages.end())
            page = found->second;
    } else if (auto accounting = FindModule<Acc::AccountingHostedModule>(*m_app);
               accounting && moduleKey == accounting->Key()) {
        shell = accounting->AccountingRoot();
        if (auto found = accounting->App().Pages.TryGetValue(label)) page = *found;
        // An editor the clicks left open would keep the rail where it is: it leaves first.
        if (accounting->Editing())
            if (auto editor = std::dynamic_pointer_cast<RecordEditorPage>(accounting->ShownEditor()))
                Leave(editor);
    }
    // Null covers an unknown module key, a module without a shell and a label that has no page.
    // Listed turns it into the outcome "list not shown".
    if (!shell || !page) return nullptr;
    // The destination is selected and its rail item is then clicked as well, found by its text. If
    // the host or the shell refuses, nothing is clicked, and the check of the current page below
    // makes Show return null.
    m_hands.Deliver([&] {
        if (!m_app->Host()->Show(moduleKey) || !shell->SelectDestination(label)) return;
        const auto& items = shell->Nav()->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Text == label) {
                shell->Nav()->ItemClicked(static_cast<int32_t>(i));
                break;
            }
    });
    Settle();
    // Arriving is judged by the page actually shown, not by the gesture: an editor that kept its
    // place leaves another page current, and the road then goes no further.
    return shell->CurrentPage() == page ? page : nullptr;
}

// Page is the type the road needs. A page of another type under the label gives null, just like
// one that was not reached, and the outcome is noted here so that callers can simply return.
template <class Page>
std::shared_ptr<Page> Roads::Listed(const std::string& road, const std::string& moduleKey,
                                    const std::string& label) {
    auto page = std::dynamic_pointer_cast<Page>(Show(moduleKey, label));
    if (!page) Note(road, "list not shown");
    return page;
}

// Waits for the editor that the last gesture asked for. A load that never settles is a fault,
// while a load that ends with some other page showing is only noted, since a failed load or a
// refusal may end that way.
std::shared_ptr<RecordEditorPage> Roads::ZiverurEditor(const std::string& road) {
    auto ziverur = FindModule<Ziv::ZiverurHostedModule>(*m_app);
    if (!ziverur) return nullptr;
    if (!Settle()) {
        Fault(road, "the editor's load did not settle within " + std::to_string(SettleLimit.count()) + " ms");
        return nullptr;
    }
    auto page = std::dynamic_pointer_cast<RecordEditorPage>(ziverur->App().Shell->CurrentPage());
    if (!page) Note(road, "no editor opened");
    return page;
}

// With create the list's primary command is raised; otherwise a random row is selected and "edit"
// is invoked on it. The selection must come first, because the action is given only its name and
// not the row.
std::shared_ptr<RecordEditorPage> Roads::OpenFromList(const std::string& road, ListPage& list, bool create) {
    auto grid = list.View()->List();
    if (create) {
        m_hands.Deliver([&] { list.View()->Frame()->PrimaryInvoked.Raise(); });
    } else {
        if (grid->Items().empty()) {
            Note(road, "no rows listed");
            return nullptr;
        }
        auto item = grid->Items()[static_cast<size_t>(Pick(static_cast<int32_t>(grid->Items().size())))];
        m_hands.Deliver([&] {
            grid->SetSelectedItem(item);
            list.View()->Frame()->ActionInvoked.Raise("edit");
        });
    }
    return ZiverurEditor(road);
}

// Does nothing for a null page or for one that is no longer in a scene, so roads can call it after
// a save that already closed the editor. If cancelling raises a question, Settle answers it.
void Roads::Leave(const std::shared_ptr<RecordEditorPage>& page) {
    if (!page || !page->Form() || !page->Scene()) return;
    m_hands.Deliver([&] { page->Form()->Frame()->CancelRequested.Raise(); });
    Settle();
}

// ---- changing a form ---------------------------------------------------------------------------------

void Roads::ChangeForm(RecordEditorPage& page) {
    auto form = page.Form();
    if (!form) return;
    // Points at the form's own cell entries, so these pointers hold only as long as the edits
    // below do not make the form rebuild its list of cells.
    std::vector<const RecordForm::CellEntry*> changeable;
    for (const auto& cell : form->Cells()) {
        if (!cell.Field || !cell.Field->Key || !cell.Control || !cell.Control->IsEnabled() ||
            cell.Field->ReadOnly)
            continue;
        const std::string& key = *cell.Field->Key;
        // Needed picks are made at once, for each such field, and do not count as one of the
        // random edits. Without them a new form would mostly end at a shut Save button.
        if (form->IsNew() && NewRecordNeeds.contains(key)) {
            if (auto lookup = std::dynamic_pointer_cast<LookupBox>(cell.Control);
                lookup && !lookup->Rows().empty())
                m_hands.Deliver(
                    [&] { lookup->SetSelectedIndex(Pick(static_cast<int32_t>(lookup->Rows().size()))); });
            continue;
        }
        // The kind of control decides which list of keys applies. A key listed for text fields is
        // not changed when a lookup shows it, and a control of another kind is left alone.
        if (std::dynamic_pointer_cast<LookupBox>(cell.Control)  ? Lookups.contains(key)
            : std::dynamic_pointer_cast<ComboBox>(cell.Control) ? Literals.contains(key)
            : std::dynamic_pointer_cast<TextBox>(cell.Control)  ? Texts.contains(key)
                                                                : false)
            changeable.push_back(&cell);
    }
    // None, one or two edits. The same field may be drawn twice, in which case the later value
    // stands. With no edit and no changed line the form can stay clean, and Save then reports
    // "nothing changed".
    const int32_t edits = changeable.empty() ? 0 : Pick(3);
    for (int32_t i = 0; i < edits; ++i) {
        const auto& cell = *changeable[static_cast<size_t>(Pick(static_cast<int32_t>(changeable.size())))];
        const std::string& key = *cell.Field->Key;
        if (auto lookup = std::dynamic_pointer_cast<LookupBox>(cell.Control)) {
            if (lookup->Rows().empty()) continue;
            // An optional pick is now and then taken back.
            const int32_t index = Chance(15) && key != "containerLine1Id"
                                      ? -1
                                      : Pick(static_cast<int32_t>(lookup->Rows().size()));
            m_hands.Deliver([&] { lookup->SetSelectedIndex(index); });
        } else if (auto combo = std::dynamic_pointer_cast<ComboBox>(cell.Control)) {
            if (combo->Items().empty()) continue;
            m_hands.Deliver(
                [&] { combo->SetSelectedIndex(Pick(static_cast<int32_t>(combo->Items().size()))); });
        } else if (auto box = std::dynamic_pointer_cast<TextBox>(cell.Control)) {
            // The result of FieldText is used without a check, so each key in Texts needs its own
            // branch there. A key added to Texts alone would read an empty optional.
            m_hands.Deliver([&] { box->SetText(*FieldText(key)); });
        }
    }
    // A new record mostly gets lines; a stored one has its lines changed now and then.
    for (const auto& tab : form->Contract().Tabs) {
        if (!tab.Collection || !tab.Collection->Inline() || tab.Collection->ReadOnly) continue;
        // A new form gets one to four changes, a stored one none to three. Read-only collections
        // and those not edited inline were passed over above.
        if (auto collection = form->Collection(tab.Label))
            ChangeLines(*collection, Pick(4) + (form->IsNew() ? 1 : 0));
    }
}

std::optional<std::string> Roads::FieldText(const std::string& key) {
    // The values are drawn inside plausible ranges: 1 to 30 days, 5 to 404 miles, a per diem of
    // 50.00 to 199.00 and 3 to 7 free days. Other keys give no value.
    if (key == "vessel") return OneOf(m_random, Vessels);
    if (key == "custRef") return "PO-" + Digits(m_random, 5);
    if (key == "mbl") return Letters(m_random, 4) + Digits(m_random, 8);
    if (key == "note" || key == "reason") return OneOf(m_random, Phrases);
    if (key == "phone" || key == "mobile") return "+1 310 555 " + Digits(m_random, 4);
    if (key == "where") return "Carson yard, row " + std::to_string(1 + Pick(40));
    if (key == "days") return std::to_string(1 + Pick(30));
    if (key == "miles") return std::to_string(5 + Pick(400));
    if (key == "perdiem") return std::to_string(50 + Pick(150)) + ".00";
    if (key == "perDiem.freeDays") return std::to_string(3 + Pick(5));
    return std::nullopt;
}

void Roads::ChangeLines(CollectionTab& tab, int32_t changes) {
    const auto& columns = tab.Contract().Columns;
    for (int32_t i = 0; i < changes; ++i) {
        // Counted again for each change, since the one before may have added or removed a line.
        const auto rows = static_cast<int32_t>(tab.Values().size());
        // Of ten draws, 0 to 4 add a line, 5 to 7 change one cell and 8 or 9 remove a line. With
        // no lines there is nothing to change or remove, so each draw adds.
        const int32_t kind = Pick(10);
        if (kind < 5 || rows == 0) {
            if (!tab.CanAdd()) continue;
            m_hands.Deliver([&] { tab.PressAdd(); });
            // The new line is expected at the end. With two lines before, a successful add gives
            // index 2; if the add did nothing, the index is 1, which is below the old count, and
            // no existing line is overwritten.
            const auto row = static_cast<int32_t>(tab.Values().size()) - 1;
            if (row < rows) continue;
            // Cells are filled from left to right, and this order matters: the toDay cell reads
            // the line's fromDay, so it only follows the new value if fromDay has its column
            // further left.
            for (size_t j = 0; j < columns.size(); ++j)
                FillCell(tab, row, j);
        } else if (kind < 8) {
            const int32_t row = Pick(rows);
            if (tab.Locked(tab.Values()[static_cast<size_t>(row)])) continue;
            std::vector<size_t> editable;
            for (size_t j = 0; j < columns.size(); ++j)
                if (columns[j].Edit) editable.push_back(j);
            if (!editable.empty())
                FillCell(tab, row,
                         editable[static_cast<size_t>(Pick(static_cast<int32_t>(editable.size())))]);
        } else {
            const int32_t row = Pick(rows);
            m_hands.Deliver([&] { tab.RemoveAt(row); });
        }
    }
}

void Roads::FillCell(CollectionTab& tab, int32_t row, size_t column) {
    const auto& contract = tab.Contract().Columns[column];
    // A column without an editor, or a cell whose editor is missing or hidden for this line, is
    // left as it is. That lets ChangeLines pass in each column of a new line without asking first.
    if (!contract.Edit) return;
    auto editor = CellEditor(tab, row, column);
    if (!editor || !editor->IsVisible()) return;
    const std::string& key = contract.Key;
    if (auto lookup = std::dynamic_pointer_cast<LookupBox>(editor)) {
        if (lookup->Rows().empty()) return;
        m_hands.Deliver([&] { lookup->SetSelectedIndex(Pick(static_cast<int32_t>(lookup->Rows().size()))); });
    } else if (auto combo = std::dynamic_pointer_cast<ComboBox>(editor)) {
        if (combo->Items().empty()) return;
        // Most charges are income; an expense is now and then a payee's, and seldom on lines that name no
        // payee (the install refuses those).
        int32_t index = Pick(static_cast<int32_t>(combo->Items().size()));
        if (key == "direction") {
            const auto& columns = tab.Contract().Columns;
            const bool payees =
                std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.Key == "payeeId"; });
            index = Chance(payees ? 75 : 95) ? 0 : static_cast<int32_t>(combo->Items().size()) - 1;
        }
        m_hands.Deliver([&] { combo->SetSelectedIndex(index); });
    } else if (auto box = std::dynamic_pointer_cast<TextBox>(editor)) {
        std::optional<std::string> text;
        if (key == "containerNumber") {
            // Out of 100 draws, 15 clear the number and 20 reuse one seen on an earlier booking,
            // which puts the same container on more than one line. The rest get a fresh number
            // with a valid check digit, and so do those 20 while none has been seen.
            const int32_t which = Pick(100);
            if (which < 15)
                text = "";
            else if (which < 35 && !m_seenNumbers.empty())
                text = OneOf(m_random, m_seenNumbers);
            else
                text = ContainerNumber(m_random);
        } else if (key == "qty" || key == "quantity") {
            text = std::to_string(1 + Pick(4));
        } else if (key == "rate" || key == "unitPrice" || key == "dailyRate") {
            text = Amount(m_random);
        } else if (key == "description" || key == "note") {
            text = OneOf(m_random, Phrases);
        } else if (key == "unit") {
            text = OneOf(m_random, Units);
        } else if (key == "positions") {
            text = std::to_string(8 + Pick(32));
        } else if (key == "fromDay") {
            text = std::to_string(1 + Pick(5));
        } else if (key == "toDay") {
            // On or after the tier's first day, mostly.
            const auto from = CollectionTab::ValueIn(tab.Values()[static_cast<size_t>(row)], "fromDay");
            // Only one to three digits are parsed, so stoi can neither throw nor overflow here;
            // anything else counts as day 1. With a fromDay of "3" the toDay falls between 3 and
            // 12.
            const auto first = from ? vt::text::Trim(*from) : std::string();
            const int start =
                !first.empty() && std::all_of(first.begin(), first.end(), ::isdigit) && first.size() < 4
                    ? std::stoi(first)
                    : 1;
            text = std::to_string(start + Pick(10));
        }
        // A key that none of the branches knows leaves the text unset, and the box keeps what it
        // held. An empty text is a value and does clear the box.
        if (text) m_hands.Deliver([&] { box->SetText(*text); });
    }
}

// ---- saving and moving -------------------------------------------------------------------------------

bool Roads::Save(const std::string& road, const std::shared_ptr<RecordEditorPage>& page,
                 const std::function<void()>& stored) {
    // Returns true only when the record was stored. The stored callback runs in that case alone,
    // after the outcome is noted, and is where a road reads the record back.
    auto form = page->Form();
    if (!form) return false;
    auto frame = form->Frame();
    // What the form fills by itself after an edit (a customer's recipient, say) arrives before Save is
    // pressed, as it does for a person.
    Settle();
    // A shut Save button is an ordinary outcome. The reason is looked for in turn: the page's
    // refusal, the required fields still missing, the form's rule, and last whether anything was
    // changed at all.
    if (!frame->SaveEnabled()) {
        std::string why = page->Refusal().value_or("");
        if (why.empty())
            for (const auto& missing : form->RequiredMissing())
                why += missing + " ";
        if (why.empty()) why = form->RuleRefusal().value_or(frame->IsDirty() ? "" : "nothing changed");
        Note(road, "Save shut", why);
        return false;
    }
    // Holds three states: empty while the page has not closed, false when it closed without a
    // change, and true when it closed with one. The handler shares ownership, so the value does
    // not depend on this function's locals.
    auto closed = std::make_shared<std::optional<bool>>();
    const auto token = page->Closed.Add([closed](const bool& changed) { *closed = changed; });
    // Taken after the form has settled and just before the press. Taken any earlier, values the
    // form fills in by itself would later look like changes made by the refused save.
    const FormState typed = FormState::Of(*form);
    if (m_trace) Trace("saving " + frame->RecordNoun() + ": " + typed.Said());
    m_hands.Deliver([&] { frame->SaveRequested.Raise(); });
    // Idle work alone is not enough here: the wait also requires that the frame no longer says it
    // is saving.
    const bool settled = Settle([&] { return !frame->IsSaving(); });
    // The handler is removed before the outcomes part ways, so it is gone on the timeout path as
    // well.
    page->Closed.Remove(token);
    if (!settled) {
        Fault(road, "the save did not settle within " + std::to_string(SettleLimit.count()) + " ms");
        return false;
    }
    // Only a close that reports a change counts as stored. A page that stays open, or closes
    // without a change, must give a reason; an empty or blank one is a fault.
    if (*closed == std::optional<bool>(true)) {
        Note(road, "stored");
        if (stored) stored();
        return true;
    }
    const auto refusal = page->Refusal().value_or("");
    if (vt::text::Trim(refusal).empty()) {
        Fault(road, "a save stored nothing and said nothing");
        return false;
    }
    // The kit's leads of a save that failed rather than was refused.
    const bool failed = refusal.starts_with("Not saved") || refusal.starts_with("Not confirmed");
    Note(road, failed ? "not saved (the store failed)" : "refused", refusal);
    if (const FormState now = FormState::Of(*form); now != typed)
        Fault(road, "after the save was refused (\"" + Shorten(refusal) +
                        "\") the form no longer holds what was typed:" + typed.Difference(now));
    return false;
}

void Roads::Move(const std::string& road, const std::shared_ptr<RecordEditorPage>& page) {
    // A move the status badge offers, picked from its menu.
    auto form = page->Form();
    auto badge = form ? form->Badge() : nullptr;
    if (!badge || badge->Transitions().empty()) return Note(road, "no move offered");
    const auto option = OneOf(m_random, badge->Transitions());
    // Kept to compare with afterwards: a refusal already on the page before the move is not taken
    // for an answer to it.
    const auto before = page->Refusal();
    m_hands.Deliver([&] { badge->TransitionRequested.Raise(option); });
    if (!Settle()) return Fault(road, "the move to " + option->Label() + " did not settle");
    if (page->Refusal() && page->Refusal() != before)
        Note(road, "move refused", *page->Refusal());
    else
        Note(road, "moved to " + option->Key());
}

// ---- the ziverur roads -------------------------------------------------------------------------------

void Roads::Booking() {
    const std::string road = "booking";
    auto list = Listed<ListPage>(road, "ziverur", "Bookings");
    if (!list) return;
    const bool create = Chance(20);
    auto page = std::dynamic_pointer_cast<Ziv::BookingEditorPage>(OpenFromList(road, *list, create));
    if (!page) return;
    // Gathers up to 64 different container numbers for FillCell to reuse on later roads. They are
    // read before the form is changed, so what is collected comes from the booking as it was
    // opened.
    for (const auto& row : page->ContainersTab()->Values())
        if (auto number = CollectionTab::Present(CollectionTab::ValueIn(row, "containerNumber")))
            if (m_seenNumbers.size() < 64 &&
                std::find(m_seenNumbers.begin(), m_seenNumbers.end(), *number) == m_seenNumbers.end())
                m_seenNumbers.push_back(*number);
    ChangeForm(*page);
    if (!create && Chance(10)) Move(road, page);
    // What the save sends, to read the stored booking against once it is stored.
    std::optional<ZivApp::BookingSave> sent;
    // Only a stored booking whose page shows no refusal is checked later; for a new one sent stays
    // empty and the read-back is skipped. It has to be read now, after the edits and any move,
    // because a stored save closes the page.
    if (page->Record() && page->Refusal().value_or("").empty()) {
        sent = ZivApp::BookingSave{
            .Booking = page->Read(),
            .Create = false,
            .Containers = vt::ReadOnlyList<ZivApp::BookingContainerLine>(page->ContainerLines())};
    }
    Save(road, page, [&] {
        auto queries = m_app->Services()->GetService<ZivApp::IBookingQueries>();
        if (!sent || !queries) return;
        const std::string ref = vt::text::Trim(sent->Booking.Ref);
        // The read-back must not fail by design, or a lost read would look like a lost save. The
        // road's own setting returns as soon as the wait ends, before any of the returns below.
        m_hands.Failing(false);
        auto rows = queries->ListAsync();
        auto lines = queries->ContainersAsync(ref);
        const bool read = Settle([&] { return rows.IsCompleted() && lines.IsCompleted(); });
        m_hands.Failing(m_flaky);
        if (!read) return Fault(road, "booking " + ref + " could not be read back in time");
        const auto listed = rows.GetResult();
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const ZivApp::BookingRow& row) {
            return row.Booking.Ref == ref;
        });
        // Being stored and yet not listed is a fault in itself, since the save reported success
        // for this reference.
        if (found == listed.end())
            return Fault(road, "booking " + ref + " is not listed after its save was stored");
        std::vector<ZivApp::BookingContainer> stored(lines.GetResult().begin(), lines.GetResult().end());
        // Put in order of Seq before the comparison, because the query's own order is not relied
        // on.
        std::sort(stored.begin(), stored.end(),
                  [](const ZivApp::BookingContainer& a, const ZivApp::BookingContainer& b) {
                      return a.Seq < b.Seq;
                  });
        // Sent and stored lines are written out as id=size/number, with "new" for a line that had
        // no id yet, so that a fault shows both sides.
        std::string said;
        for (const auto& line : sent->Containers)
            said += " " + line.LineId.value_or("new") + "=" + line.Size + "/" + line.Number;
        said += " | stored:";
        for (const auto& line : stored)
            said += " " + line.Id() + "=" + line.Size + "/" + line.Number;
        if (!Ziv::BookingEditorPage::HoldsSave(found->Booking, stored, *sent))
            Fault(road, "booking " + ref + " as stored does not hold what its save sent; sent:" + said);
        // Orders name a booking's lines by id: a new line never takes the id of one already there. (A
        // booking an earlier save left so is not said again.)
        std::set<std::string> ids, sentTwice, seen;
        // Collects the ids that the save itself sent more than once; such a pair was already in
        // the booking when it was opened.
        for (const auto& line : sent->Containers)
            if (line.LineId && !seen.insert(*line.LineId).second) sentTwice.insert(*line.LineId);
        // If L1, L2 and a new line were sent and L1, L2 and L2 are stored, the second L2 is a
        // fault. If L1 was sent twice and is stored twice, nothing is said.
        for (const auto& line : stored)
            if (!ids.insert(line.Id()).second && !sentTwice.contains(line.Id()))
                Fault(road, "booking " + ref + " holds two lines with the id " + line.Id() +
                                " after its save; sent:" + said);
    });
    Leave(page);
}

void Roads::Order() {
    Edit("order", "Orders", false, 10);
}

void Roads::RaisedOrder() {
    const std::string road = "raised order";
    auto list = Listed<ListPage>(road, "ziverur", "Bookings");
    if (!list) return;
    auto booking = std::dynamic_pointer_cast<Ziv::BookingEditorPage>(OpenFromList(road, *list, false));
    if (!booking) return;
    // The order is raised from the booking's own Orders tab, so the order editor opens from a
    // booking editor. A booking page that shows a refusal afterwards is noted as such, and the
    // booking is left in either case.
    m_hands.Deliver([&] { booking->OrdersTab()->PressHeaderAct("Raise order"); });
    auto order = std::dynamic_pointer_cast<Ziv::OrderEditorPage>(ZiverurEditor(road));
    if (!order) {
        Note(road, booking->Refusal() ? "raise refused" : "no order editor");
        return Leave(booking);
    }
    ChangeForm(*order);
    Save(road, order);
    Leave(order);
    // Leaving the order may bring the booking editor back, so whatever editor is current now is
    // left too. If a list is showing, the cast gives null and Leave does nothing.
    Leave(std::dynamic_pointer_cast<RecordEditorPage>(
        FindModule<Ziv::ZiverurHostedModule>(*m_app)->App().Shell->CurrentPage()));
}

void Roads::Quote() {
    Edit("quote", "Quotes", Chance(25), 10);
}

void Roads::OtherRecord() {
    static const std::vector<std::string> lists = {"Containers",     "Equipment", "Drivers", "Lanes",
                                                   "Shipping lines", "Terminals", "Zones"};
    // The label becomes part of the road's name, which gives each list its own line in the
    // summary. These records are only edited: none is created and none is moved.
    const std::string label = OneOf(m_random, lists);
    Edit("record (" + label + ")", label, false, 0);
}

// The plain form of a road: list, open, change, perhaps move, save, leave. A new record is never
// moved, whatever movePercent is, because the move is tried only when create is false.
void Roads::Edit(const std::string& road, const std::string& label, bool create, int32_t movePercent) {
    auto list = Listed<ListPage>(road, "ziverur", label);
    if (!list) return;
    auto page = OpenFromList(road, *list, create);
    if (!page) return;
    ChangeForm(*page);
    if (!create && Chance(movePercent)) Move(road, page);
    Save(road, page);
    Leave(page);
}

// ---- the accounting roads ----------------------------------------------------------------------------

void Roads::Invoice() {
    const std::string road = "invoice";
    auto accounting = FindModule<Acc::AccountingHostedModule>(*m_app);
    auto list = Listed<Acc::InvoicesPage>(road, "accounting", "Invoices");
    if (!accounting || !list) return;
    // The drafts are those the invoice rules allow to be edited. With none there, or in about a
    // third of the walks, a new invoice is started instead.
    std::vector<Docs::InvoiceSummary> drafts;
    for (const auto& row : list->Rows())
        if (Docs::InvoiceRules::EditState(row).Allowed) drafts.push_back(row);
    if (drafts.empty() || Chance(35)) {
        m_hands.Deliver([&] { list->Frame()->PrimaryInvoked.Raise(); });
    } else {
        // Copied out of the rows, since what the gesture sets off may reload the list.
        const auto draft = OneOf(m_random, drafts);
        m_hands.Deliver([&] {
            list->Select(draft.Number);
            list->Invoke("edit");
        });
    }
    if (!Settle()) return Fault(road, "the invoice editor's load did not settle");
    auto page = accounting->InvoiceEditor();
    if (!page) return Note(road, "no editor opened");
    ChangeForm(*page);
    const auto& commands = page->HeaderCommands();
    const bool sendable = std::any_of(commands.begin(), commands.end(), [](const auto& command) {
        return command.Name == "send" && command.Enabled;
    });
    if (sendable && Chance(25)) {
        // Send stores the draft's edits first, then sends it; the editor then shows it sent.
        const auto before = Notice();
        m_hands.Deliver([&] { page->Form()->Frame()->CommandInvoked.Raise("send"); });
        if (!Settle()) return Fault(road, "the send did not settle");
        // The order of these checks decides the outcome: the sent status first, then a refusal on
        // the page, then a changed notice. Silence is accepted only on a flaky road; on a steady
        // one it is a fault.
        if (page->Invoice() && page->Invoice()->Status == Docs::InvoiceStatus::Sent)
            Note(road, "sent");
        else if (page->Refusal())
            Note(road, "send refused", *page->Refusal());
        else if (Notice() != before)
            Note(road, "send refused", Notice());
        else if (m_flaky)
            Note(road, "send failed (the store failed)");
        else
            Fault(road, "the send of " + page->Invoice()->Number + " neither sent it nor said why not");
    } else {
        // What the save sends of a stored draft's lines, to read the stored invoice against.
        std::optional<std::string> number;
        if (page->Invoice()) number = page->Invoice()->Number;
        // Read before the save, while the editor still holds the lines. A new invoice has no
        // number yet and lines that gave a hint are not compared, so both skip the read-back.
        const auto typed = page->ReadLines();
        Save(road, page, [&] {
            auto queries = m_app->Services()->GetService<Accounting::Application::IInvoiceQueries>();
            if (!number || !queries || typed.Hint) return;
            m_hands.Failing(false);
            auto open = queries->OpenAsync(*number);
            const bool read = Settle([&] { return open.IsCompleted(); });
            m_hands.Failing(m_flaky);
            if (!read) return Fault(road, "invoice " + *number + " could not be read back in time");
            const auto detail = open.GetResult();
            // Both sides are written in the same form and compared as text, such as "Fuel
            // surcharge 2x45.10;". The order of the lines counts, while blanks around a
            // description do not.
            std::string sent, stored;
            for (const auto& line : typed.Lines)
                sent += " " + vt::text::Trim(line.Description) + " " + line.Quantity.ToString() + "x" +
                        line.UnitPrice.ToString() + ";";
            for (const auto& line : detail.Lines)
                stored += " " + vt::text::Trim(line.Description) + " " + line.Quantity.ToString() + "x" +
                          line.UnitPrice.ToString() + ";";
            if (sent != stored)
                Fault(road, "invoice " + *number + " as stored does not hold the lines its save sent; sent:" +
                                sent + " | stored:" + stored);
        });
    }
    // The editor is left only if it is still the one shown; a save that closed it has nothing more
    // to cancel.
    if (accounting->InvoiceEditor() == page) Leave(page);
}

void Roads::Payment() {
    const std::string road = "payment";
    auto accounting = FindModule<Acc::AccountingHostedModule>(*m_app);
    auto list = Listed<Acc::InvoicesPage>(road, "accounting", "Invoices");
    if (!accounting || !list) return;
    // An invoice is payable here if it is no draft, the rules allow a payment and more than zero
    // is outstanding.
    std::vector<Docs::InvoiceSummary> owing;
    for (const auto& row : list->Rows())
        if (row.Status != Docs::InvoiceStatus::Draft && Docs::InvoiceRules::RecordPaymentState(row).Allowed &&
            row.Outstanding > vt::Decimal())
            owing.push_back(row);
    if (owing.empty())
        return Note(road, "nothing owed", std::to_string(list->Rows().size()) + " invoices listed");
    // A copy, because its outstanding amount from before the payment is needed for the fault text
    // after the list may have been loaded again.
    const auto invoice = OneOf(m_random, owing);
    bool selected = false;
    // The gesture writes selected through a reference, so m_hands has to run it before Deliver
    // returns; the note below reads the value.
    m_hands.Deliver([&] {
        selected = list->Select(invoice.Number);
        list->Invoke("recordPayment");
    });
    // The dialog it opens is the road's to fill, not a question to answer.
    Settle({}, SettleLimit, false);
    auto dialog = accounting->PaymentDialogShown();
    if (!dialog)
        return Note(road, "no payment dialog",
                    selected ? "the blade's Record payment opened none"
                             : invoice.Number + " is not shown in the list");
    // The dialog is the road's to fill and press; Settle leaves it alone.
    m_ownDialog = dialog;
    // Clears m_ownDialog on each way out of the road, an exception included. If it stayed set,
    // later roads would keep the dialog alive and Settle would go on passing it over.
    struct Forget {
        std::shared_ptr<UiElement>& Own;
        ~Forget() { Own.reset(); }
    } forget{m_ownDialog};
    // The whole of what is owed, a part of it, or more than it.
    const int32_t kind = Pick(10);
    std::optional<vt::Decimal> amount;
    // Draws 0 to 4 leave the amount as the dialog filled it in. Draws 5 to 7 take one to nine
    // tenths, rounded to cents: seven tenths of 33.33 is 23.331, which becomes 23.33. Draws 8 and
    // 9 ask for 25 too much.
    if (kind >= 5 && kind < 8)
        amount = vt::Decimal::Round(invoice.Outstanding * vt::Decimal(1 + Pick(9)) / vt::Decimal(10), 2);
    else if (kind >= 8)
        amount = invoice.Outstanding + vt::Decimal(25);
    if (amount) {
        const std::string text = amount->ToString();
        m_hands.Deliver([&] { dialog->Fields()->Amount()->SetText(text); });
    }
    // Read back from the box and not taken from the text set above, so the later comparison is
    // against what the dialog really showed when it was pressed.
    const std::string typed = dialog->Fields()->Amount()->Text();
    auto record = PrimaryButton(*dialog);
    if (!record) return Note(road, "Record shut");
    m_hands.Deliver([&] { record->Clicked.Raise(); });
    // The wait also needs the list to say that it is no longer paying this invoice. This dialog is
    // passed over during the wait, while a question raised on top of it is still answered.
    if (!Settle([&] { return !list->Paying(invoice.Number); }))
        return Fault(road, "the payment on " + invoice.Number + " did not settle");
    // A dialog that is no longer the one shown means the payment went through. If it stays, it
    // must carry an open error with a sentence; without one the road reports a fault with the
    // amounts before and after.
    if (accounting->PaymentDialogShown() != dialog) {
        Note(road, "recorded");
        return;
    }
    const auto error = dialog->Fields()->Error();
    if (!error->IsOpen() || vt::text::Trim(error->Message()).empty()) {
        std::string owed = "not listed";
        for (const auto& row : list->Rows())
            if (row.Number == invoice.Number) owed = row.Outstanding.ToString();
        Fault(
            road,
            "a payment of " + typed + " on " + invoice.Number +
                " was neither recorded nor refused with a sentence in its dialog, which stays open (the last "
                "notice: \"" +
                Notice() + "\"; the invoice owed " + invoice.Outstanding.ToString() + " before and " + owed +
                " now)");
    } else
        Note(road, "refused", error->Message());
    // A refused payment must leave the typed amount in place, just as a refused save must leave
    // the form.
    if (dialog->Fields()->Amount()->Text() != typed)
        Fault(road, "after the payment was refused its amount reads '" + dialog->Fields()->Amount()->Text() +
                        "', not the '" + typed + "' typed");
    m_hands.Deliver([&] { m_app->Scene()->CloseDialog(dialog); });
}

void Roads::Approval() {
    const std::string road = "approval";
    auto list = Listed<Acc::BillsPage>(road, "accounting", "Bills");
    if (!list) return;
    // Mostly a bill whose document is attached; now and then one without, which the blade refuses.
    const bool attached = Chance(85);
    std::vector<std::string> waiting;
    for (const auto& row : list->Rows())
        if (row.Status == Docs::BillStatus::ToApprove && row.HasDocument == attached)
            waiting.push_back(row.Number);
    if (waiting.empty())
        return Note(road, "nothing to approve", std::to_string(list->Rows().size()) + " bills listed");
    const std::string number = OneOf(m_random, waiting);
    const auto before = Notice();
    m_hands.Deliver([&] {
        list->Select(number);
        list->Invoke("approve");
    });
    if (!Settle()) return Fault(road, "the approval of " + number + " did not settle");
    const auto after = Notice();
    // No new notice means either that the list gives a rule against the approval, which is then
    // the reason noted, or that nothing was said at all.
    if (after == before)
        Note(road, list->ApproveRule() ? "refused on the blade" : "no word (the store failed)",
             list->ApproveRule().value_or(""));
    else
        Note(road, after == number + " approved." ? "approved" : "refused", after);
}

void Roads::PayRun() {
    const std::string road = "pay run";
    auto list = Listed<Acc::BillsPage>(road, "accounting", "Bills");
    if (!list) return;
    auto grid = list->GridView();
    // Only rows the grid lets a person tick are candidates, so the road never forces a bill into
    // the run.
    std::vector<ViewItem> payable;
    for (const auto& item : grid->Items())
        if (grid->MayTick(item)) payable.push_back(item);
    if (payable.empty()) return Note(road, "nothing payable");
    // One to three draws. The same bill may be drawn again, so fewer may end up ticked; earlier
    // ticks are cleared first so that the run holds only this road's choice.
    const int32_t count = 1 + Pick(3);
    m_hands.Deliver([&] {
        grid->ClearTicks();
        for (int32_t i = 0; i < count; ++i)
            grid->SetTicked(OneOf(m_random, payable), true);
    });
    const auto before = Notice();
    // Cleared right before the gesture, since Settle may have set it on an earlier question.
    m_declined = false;
    m_hands.Deliver([&] { list->Frame()->PrimaryInvoked.Raise(); });
    if (!Settle([&] { return !list->Committing(); })) return Fault(road, "the pay run did not settle");
    const auto after = Notice();
    // Looked at first: a run declined at its question may well leave the notice unchanged, and
    // would otherwise be counted as one that gave no word.
    if (m_declined)
        Note(road, "declined at its question");
    else if (after == before)
        Note(road, "no word (the store failed)");
    else
        Note(road,
             after.starts_with("Pay run ") && after.find(" committed") != std::string::npos ? "committed"
                                                                                            : "refused",
             after);
}

} // namespace monkey_roads
