#pragma once

// Small helpers the ziverur pages share: the sentence shown for a failed call, the text of an optional
// record date or field, a header with a rule under it, a dialog button that closes its dialog, list
// items that show a card but leave picking to the list, the place of the module's files beside the
// executable, and the maker of its contract source.

#include "Markup/CarriedContracts.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/ItemTemplate.h"
#include "Toolkit/Views/ListView.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

// The text shown for a value that is absent.
inline constexpr const char* Dash = "\u2014";

// The text, or "—" when it is empty; an absent text is empty.
std::string OrDash(const std::string& text);
std::string OrDash(const std::optional<std::string>& text);
// The text, or "—" when it is blank (empty or white space only).
std::string OrDashIfBlank(const std::string& text);

// Money "N2", counts "N0" and dates "d MMM yyyy", all in the invariant culture.
std::string Money(const vt::Decimal& value);
std::string Count(int64_t value);
std::string DayText(const std::optional<vt::DateOnly>& date);
// Whether a cell's text says something: neither blank nor the dash of an absent value. Sentences made
// of cells leave out the parts that are not there rather than read "consigned to —".
bool Said(std::string_view text);
// "No <plural>", "1 <singular>" or "<n> <plural>", the count in the invariant culture.
std::string Counted(int64_t count, std::string_view singular, std::string_view plural);
// A case-insensitive ordinal search of the fields; a query of spaces matches everything.
bool SearchMatches(const std::string& query, std::initializer_list<std::string_view> fields);

class Unreachable final {
public:
    Unreachable() = delete;
    // A relay failure gives its fault's sentence (or says it gave none), an answer that could not be
    // read says so, and any other failure gives its own message.
    static std::string Sentence(const std::exception_ptr& exception);
    // Whether the failure is the relay's time-out, after which the install may still do what was asked.
    static bool InDoubt(const std::exception_ptr& exception);
};

// How a board's read of the install went wrong, caught while the read ran and dealt with once the page
// is back on its frame. An install out of reach leaves what the board shows and says why; any other
// relay failure, or an answer that could not be read, fails the reload after the board has said why.
struct ReadFault {
    // The unreachable install's fault.
    std::exception_ptr Unreached;
    // Any other relay failure or unreadable answer.
    std::exception_ptr Failure;

    // Inside a catch block: sorts the exception being handled; one of any other kind goes on as it is.
    static ReadFault Caught();
    // The unreachable fault's own message; none when the install was reached.
    std::optional<std::string> UnreachedMessage() const;
    // After a failed read: hands `sayWhy` the failure's sentence, then rethrows it. Nothing otherwise.
    template <class SayWhy> void Rethrow(SayWhy&& sayWhy) const {
        if (!Failure) return;
        sayWhy(Unreachable::Sentence(Failure));
        std::rethrow_exception(Failure);
    }
    // For a board with a notice where its rows would be and a status line: a failure is said in the
    // notice of a board never read, and rethrown; an install out of reach, on a read still current, is
    // said in the status line and in the notice of a board never read. True when the read's rows are
    // to be shown.
    bool Settled(bool current, bool neverRead, TextBlock& notice, TextBlock& status) const;
};

// A dialog body that asks the user to pick one row of a list: the sentence over the list, `width` wide, the
// list as tall as its rows (at most 240). It tells the dialog how tall it is, so the dialog is sized to it.
std::shared_ptr<UiElement> PickBody(const std::string& sentence, const std::shared_ptr<ListView>& list, float width);

// A button of that text and variant that closes the dialog, while it lives, when clicked.
std::shared_ptr<Button> ClosingButton(const std::weak_ptr<Dialog>& dialog, const std::string& text,
                                      ButtonVariant variant);

class RecordDates final {
public:
    RecordDates() = delete;
    // "yyyy-MM-dd" in the invariant culture; an absent date gives "—".
    static std::string Of(const std::optional<vt::DateOnly>& date);
};

class HeaderRule final {
public:
    HeaderRule() = delete;
    // A grid of the header over a one-pixel horizontal rule; the rule is handed back.
    static std::shared_ptr<UiElement> Under(std::shared_ptr<UiElement> header, std::shared_ptr<Separator>& rule);
};

// Cards in a list whose row keeps every pointer event: clicks, hovers and selection go to the row,
// never to the card's own controls.
class PickableCards final {
public:
    PickableCards() = delete;
    using CardFunction = std::function<std::shared_ptr<UiElement>(const ViewItem&)>;

    // The slot a row's card sits in: not hit-testable, drawing nothing of its own. Its layout is the
    // factory slot's: every child is placed over the slot's whole bounds (its size request, units and
    // alignment play no part) and marked placed, and only then do the children lay out.
    class Slot : public ItemTemplate::FactorySlot {
    public:
        Slot() { SetIsHitTestVisible(false); }
    };

    // Each bind replaces the slot's child with a new card for the item, passed through. A null card
    // function is an argument error naming "card".
    static std::shared_ptr<const ItemTemplate> Template(CardFunction card);
    // The element and its whole subtree stop taking pointer events.
    static void PassThrough(UiElement& element);
};

class ZiverurContent final {
public:
    ZiverurContent() = delete;
    // <application directory>/ziverur/<name>.
    static std::string PathOf(const std::string& name);
};

// The module's contract source: a reader of its carried contracts ("contracts/ziverur" under the
// folder it is given) limited to the module's manifest, carrying how the relay's faults read on the
// module's list pages. The composition makes one for the program, over the program's folder, and hands
// it to every page it builds; tests and the screen walk make theirs over a folder of their own.
class ZiverurContracts final {
public:
    ZiverurContracts() = delete;
    static const std::vector<std::string>& Manifest();
    // How the relay's faults read on the list pages: an unreachable install, a failure the install
    // answered, a refused delete, Accounting not composed.
    static Markup::ListFaults Faults();
    // The source as it is when it carries readers of faults and a control registry; else a copy
    // carrying the module's readers and, when it has none, the given registry.
    static std::shared_ptr<const Markup::CarriedContracts>
    Reading(std::shared_ptr<const Markup::CarriedContracts> contracts,
            std::shared_ptr<Markup::ControlRegistry> controls);
    // The reader of the files under `baseDirectory` (the program's folder, or a test's), carrying the
    // module's readers of faults and the host's control registry for the module's pages. The composition
    // makes one for the program and registers it among the app's services under the key "ziverur".
    static std::shared_ptr<const Markup::CarriedContracts>
    Over(std::shared_ptr<Markup::ControlRegistry> controls, std::string_view baseDirectory);
    // The key the program's source is registered under.
    static constexpr std::string_view ServiceKey = "ziverur";
};

} // namespace Vantrel::Ziverur::Presentation
