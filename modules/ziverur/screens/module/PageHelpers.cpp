/*
 * Gathers what the module's pages share: invariant text for figures and dates, small dialog and
 * list pieces, the handling of failed reads, and the contract files the module carries. A page's
 * reload catches its exception with ReadFault::Caught, switches to its frame and only then lets
 * the fault fail the reload or put a sentence on the page. Unreachable turns the same exceptions
 * into words. The contract helpers pair the manifest with the fault handlers and controls that a
 * list needs.
 */
#include "Ziverur/Presentation/PageHelpers.h"

#include "Ziverur/Application/ListSearch.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayException.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Panel.h"

#include "vt/culture.h"
#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

// Invariant, so the text does not vary with the machine's culture: 1234.5 gives "1,234.50".
std::string Money(const vt::Decimal& value) {
    return vt::ToString(value, "N2", vt::CultureInfo::InvariantCulture());
}

// Grouped in thousands without decimals, so 12345 gives "12,345".
std::string Count(int64_t value) { return vt::ToString(value, "N0", vt::CultureInfo::InvariantCulture()); }

std::string DayText(const std::optional<vt::DateOnly>& date) {
    if (!date) return Dash;
    return vt::ToString(*date, "d MMM yyyy", vt::CultureInfo::InvariantCulture());
}

std::string OrDash(const std::string& text) {
    return text.empty() ? std::string(Dash) : text;
}

std::string OrDash(const std::optional<std::string>& text) {
    return OrDash(text.value_or(""));
}

// Stricter than OrDash: text of blanks alone becomes the dash too. Text that has content is
// returned untrimmed.
std::string OrDashIfBlank(const std::string& text) {
    return vt::text::IsNullOrWhiteSpace(text) ? std::string(Dash) : text;
}

namespace {

// A dialog body with a sentence over a list. It computes its own height from both, so the dialog
// can be sized before the first layout; that first height rests on the two-line estimate in
// TextHeight.
class PickList final : public Panel, public IDialogContent {
public:
    PickList(const std::string& sentence, std::shared_ptr<ListView> list, float width)
        : m_text(std::make_shared<TextBlock>(sentence)), m_list(std::move(list)) {
        Children().Add(m_text);
        Children().Add(m_list);
        SetBounds(Gfx::Rect::FromXYWH(0, 0, width, PreferredHeight()));
    }

    float PreferredHeight() const override { return TextHeight() + Spacing + ListHeight(); }

    void Layout() override {
        const auto b = Bounds();
        m_text->Place(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width(), TextHeight()));
        m_list->Place(Gfx::Rect::FromXYWH(b.Left, b.Top + TextHeight() + Spacing, b.Width(), ListHeight()));
        // The children were placed by hand just above, so they are marked as arranged before the
        // base layout goes on to them.
        for (const auto& child : {std::static_pointer_cast<UiElement>(m_text), std::static_pointer_cast<UiElement>(m_list)})
            child->SetIsArranged(true);
        Panel::Layout();
    }

private:
    static constexpr float Spacing = 12;
    // Two lines until the sentence has been wrapped to the width.
    float TextHeight() const {
        const auto lines = m_text->Lines().empty() ? size_t(2) : m_text->Lines().size();
        return m_text->LineHeight() * static_cast<float>(lines);
    }
    float ListHeight() const {
        // The list grows with its items up to 240 and no further: at an item height of 30 and
        // padding of 4, five items take 158, while ten would need 308 and get 240.
        return std::min(240.0f, m_list->ItemHeight() * static_cast<float>(m_list->Items().size()) + 2 * m_list->Padding());
    }

    std::shared_ptr<TextBlock> m_text;
    std::shared_ptr<ListView> m_list;
};

} // namespace

std::shared_ptr<UiElement> PickBody(const std::string& sentence, const std::shared_ptr<ListView>& list, float width) {
    return std::make_shared<PickList>(sentence, list, width);
}

std::shared_ptr<Button> ClosingButton(const std::weak_ptr<Dialog>& dialog, const std::string& text,
                                      ButtonVariant variant) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(variant);
    // The handler holds the dialog weakly, because a button kept by its own dialog would otherwise
    // keep that dialog alive. Once the dialog is gone a click does nothing.
    button->Clicked.Add([dialog] {
        if (auto shown = dialog.lock()) shown->Close();
    });
    return button;
}

// The dash counts as nothing said, since the OrDash helpers put it where a value is absent.
bool Said(std::string_view text) {
    return !vt::text::Trim(std::string(text)).empty() && text != Dash;
}

// With "order" and "orders", 0 gives "No orders", 1 gives "1 order" and 1200 gives "1,200 orders".
std::string Counted(int64_t count, std::string_view singular, std::string_view plural) {
    if (count == 0) return "No " + std::string(plural);
    return Count(count) + " " + std::string(count == 1 ? singular : plural);
}

bool SearchMatches(const std::string& query, std::initializer_list<std::string_view> fields) {
    return Application::ListSearch::Keeps(query, fields);
}

std::string Unreachable::Sentence(const std::exception_ptr& exception) {
    if (!exception) return {};
    try {
        // Rethrowing is the way to reach the type behind an exception_ptr. The handlers run from
        // specific to general; std::exception placed first would swallow the relay's own message.
        // Something not derived from std::exception passes on to the caller.
        std::rethrow_exception(exception);
    } catch (const Vantrel::Application::Relay::RelayException& relay) {
        if (!relay.Fault().Message.empty()) return relay.Fault().Message;
        return "The install answered with a failure (" + relay.Fault().Code +
               ") and did not say what went wrong.";
    } catch (const vt::JsonException& unreadable) {
        return std::string("The install's answer could not be read: ") + unreadable.what();
    } catch (const std::exception& other) {
        return other.what();
    }
}

// True just for a relay fault the transport recognises as a timeout: no answer came, so whether
// the install acted on the request is unknown. Other failures, and no exception at all, are not in
// doubt.
bool Unreachable::InDoubt(const std::exception_ptr& exception) {
    if (!exception) return false;
    try {
        std::rethrow_exception(exception);
    } catch (const Vantrel::Application::Relay::RelayException& relay) {
        return Vantrel::Application::Relay::HttpRelayTransport::TimedOut(relay.Fault());
    } catch (...) {
        return false;
    }
}

// Call this from inside a catch block: the bare throw needs an exception in flight and ends the
// program without one. Unreachable is tested before the general relay exception so that it lands
// in the first slot, Unreached. Types not listed here leave the function as they came.
ReadFault ReadFault::Caught() {
    try {
        throw;
    } catch (const Vantrel::Application::Relay::RelayUnreachableException&) {
        return {std::current_exception(), nullptr};
    } catch (const Vantrel::Application::Relay::RelayException&) {
        return {nullptr, std::current_exception()};
    } catch (const vt::JsonException&) {
        return {nullptr, std::current_exception()};
    }
}

std::optional<std::string> ReadFault::UnreachedMessage() const {
    if (!Unreached) return std::nullopt;
    try {
        std::rethrow_exception(Unreached);
    } catch (const Vantrel::Application::Relay::RelayException& unreachable) {
        return unreachable.Fault().Message;
    }
}

// True means the caller may go on and show what it read. A fault to be rethrown is dealt with
// first, so it surfaces even when the read is no longer current; after that, a read that is not
// current leaves the status text alone.
bool ReadFault::Settled(bool current, bool neverRead, TextBlock& notice, TextBlock& status) const {
    Rethrow([&](const std::string& why) {
        if (neverRead) notice.SetText(why);
    });
    if (!current) return false;
    const auto unreachable = UnreachedMessage();
    if (!unreachable) return true;
    status.SetText(*unreachable);
    // The notice is written just when nothing was ever read; otherwise the earlier content stays
    // and the status line alone tells of the failure.
    if (neverRead) notice.SetText(*unreachable);
    return false;
}

// Year first with fixed width, unlike DayText, so that sorting the text also sorts the days.
std::string RecordDates::Of(const std::optional<vt::DateOnly>& date) {
    if (!date) return Dash;
    return vt::ToString(*date, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());
}

// Puts a one-pixel line under the header and hands the new separator back through rule, replacing
// what the caller had there. A null header leaves the upper row empty.
std::shared_ptr<UiElement> HeaderRule::Under(std::shared_ptr<UiElement> header, std::shared_ptr<Separator>& rule) {
    auto grid = std::make_shared<Grid>();
    grid->SetColumnSpacing(0);
    grid->SetRowSpacing(0);
    grid->SetColumns({GridLength::Star()});
    grid->SetRows({GridLength::Star(), GridLength::Pixel(1)});
    if (header) grid->Add(std::move(header), 0);
    rule = std::make_shared<Separator>();
    rule->SetOrientation(Orientation::Horizontal);
    rule->SetThickness(1);
    rule->SetIsHitTestVisible(false);
    grid->Add(rule, 1);
    return grid;
}

// The first function makes an empty slot and the second fills it for an item. Filling clears the
// slot first, so one bound again does not pile up cards; a null card leaves it empty.
std::shared_ptr<const ItemTemplate> PickableCards::Template(CardFunction card) {
    if (!card) throw vt::ArgumentNullException("card");
    return std::make_shared<const ItemTemplate>(
        [] { return std::make_shared<Slot>(); },
        [card = std::move(card)](UiElement& element, const ViewItem& item, int32_t) {
            // The cast is unchecked and relies on the first function making nothing but Slot
            // elements.
            auto& slot = static_cast<Slot&>(element);
            slot.Children().Clear();
            auto made = card(item);
            if (!made) return;
            PassThrough(*made);
            slot.Children().Add(std::move(made));
        });
}

// Goes through the whole subtree, because a child left open to hit testing could take the click
// meant for the list row.
void PickableCards::PassThrough(UiElement& element) {
    element.SetIsHitTestVisible(false);
    for (const auto& child : element.Children())
        PassThrough(*child);
}

std::string ZiverurContent::PathOf(const std::string& name) {
    return vt::Path::Combine(vt::Environment::BaseDirectory(), "ziverur", name);
}

// Built once on the first call and kept until the program ends, so the returned reference stays
// valid.
const std::vector<std::string>& ZiverurContracts::Manifest() {
    static const std::vector<std::string> manifest = {
        "ports.form.json",      "terminals.form.json",   "ports.view.json",          "terminals.view.json",
        "shipping-lines.view.json", "shipping-lines.form.json", "lanes.view.json",   "lanes.form.json",
        "quotes.view.json",     "quotes.form.json",      "bookings.view.json",       "bookings.form.json",
        "organizations.view.json", "contacts.view.json", "orders.view.json",         "orders.form.json",
        "containers.view.json", "equipment.view.json",   "containers.form.json",     "equipment.form.json",
        "cities.view.json",     "rates.view.json",       "rates.form.json",          "tariffs.view.json",
        "tariffs.form.json",    "billing.view.json",     "ziverur.settings.json",    "zones.view.json",
        "zones.form.json",      "drivers.view.json",     "drivers.form.json",        "yard.form.json",
        "yard.view.json",       "service-area.form.json", "map.view.json"};
    return manifest;
}

std::shared_ptr<const Markup::CarriedContracts>
ZiverurContracts::Over(std::shared_ptr<Markup::ControlRegistry> controls, std::string_view baseDirectory) {
    return std::make_shared<Markup::CarriedContracts>("ziverur", Manifest(), baseDirectory, Faults(),
                                                      std::move(controls));
}

// Supplies just what the contracts lack. Either fault handler being set counts as having faults,
// and passing no controls counts as needing none. Contracts with handlers but no controls, given
// some, keep their handlers and gain the controls; if nothing is lacking the same object comes
// back, and null stays null.
std::shared_ptr<const Markup::CarriedContracts>
ZiverurContracts::Reading(std::shared_ptr<const Markup::CarriedContracts> contracts,
                          std::shared_ptr<Markup::ControlRegistry> controls) {
    if (!contracts) return contracts;
    const bool reads = contracts->Faults().Reading || contracts->Faults().Deleting;
    const bool framed = contracts->Controls() || !controls;
    if (reads && framed) return contracts;
    return contracts->Carrying(reads ? contracts->Faults() : Faults(),
                               framed ? contracts->Controls() : std::move(controls));
}

} // namespace Vantrel::Ziverur::Presentation
