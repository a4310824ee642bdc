/*
 * Shows one order, or raises a new one from a booking, in a form with charges, trips and parties
 * tabs. Wired must have run before a load or save, because it sets the trips tab and parties
 * binding that both use. LoadRecordAsync gathers its reads in locals, switches to the page's frame
 * and then fills members and controls; SaveAsync reads the form back and sends it to the command
 * port. Customer and lane come from the booking, with the loaded record as the fallback. Trips are
 * saved as a difference between the tab's rows and the values kept in m_loadedTrips at load. A
 * status move goes through its own port, apart from saving.
 */
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Application/TripRules.h"
#include "Ziverur/Application/Trips.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/ContainerStatusBadge.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "Toolkit/Controls/EndpointPicker.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/culture.h"
#include "vt/date_only.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <algorithm>
#include <set>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

using Markup::CollectionTab;

// The choice's id becomes the row's own id and its name the one visible column, so a picked row
// gives back the id.
std::vector<LookupRow> ChoiceRows(const vt::ReadOnlyList<TripChoice>& choices) {
    std::vector<LookupRow> rows;
    for (const auto& choice : choices)
        rows.push_back(TextRow(choice.Id, {{"name", choice.Name}}));
    return rows;
}

} // namespace

// Both `!order` and the moved `order` stand in the same argument list, whose evaluation order is
// not fixed. That is harmless: a moved-from optional still holds a value, so `!order` answers the
// same either way. The body reads m_record for the same reason: the parameter's content has gone
// to the base.
OrderEditorPage::OrderEditorPage(std::shared_ptr<IOrderQueries> service, std::optional<Order> order,
                                 std::optional<std::string> bookingRef, std::shared_ptr<ITripQueries> trips,
                                 std::shared_ptr<IOrderCommands> commands,
                                 std::shared_ptr<IOrderTransitions> transitions,
                                 const Markup::CarriedContracts& contracts)
    : RecordEditorOf(contracts, EditorShape(FormFile, "orders.view.json", "order", !order), std::move(order),
                     std::move(service), std::move(trips), std::move(commands), std::move(transitions)) {
    // The trips port is not demanded here: the load and the save test it for null before they use
    // it. A new use of it needs the same test.
    Require<IOrderTransitions>("transitions");
    Require<IOrderQueries>("service");
    Require<IOrderCommands>("commands", "the order editor saves through IOrderCommands (AB#3895)");
    // The stored order's own booking reference wins; the argument counts when the order is new or
    // its reference is empty. An order stored with "B1" and opened with "B2" stays on "B1".
    m_bookingRef = m_record && !m_record->BookingRef.empty() ? m_record->BookingRef : bookingRef.value_or("");
    // A stored order gets its status later, when the load has read its container.
    if (!m_record) m_status = ContainerStatus::Available;

    ShowHeader(m_record ? m_record->Ref : std::string(NewTitle));
    // A load that fails part way leaves the form half filled (no charges, no trips): it must not be
    // saved over the stored order, so it shuts Save as the other editors' failed loads do.
    GuardLoad("The order could not be loaded: ");
}

std::shared_ptr<OrderEditorPage> OrderEditorPage::Create(
    std::shared_ptr<IOrderQueries> service, std::optional<Order> order, std::optional<std::string> bookingRef,
    std::shared_ptr<ITripQueries> trips, std::shared_ptr<IOrderCommands> commands,
    std::shared_ptr<IOrderTransitions> transitions, const Markup::CarriedContracts& contracts) {
    return Make<OrderEditorPage>(std::move(service), std::move(order), std::move(bookingRef),
                                 std::move(trips), std::move(commands), std::move(transitions), contracts);
}

// The callbacks handed to the tabs capture the page weakly. A strong capture would let the page
// and its own controls keep each other alive.
void OrderEditorPage::Wired() {
    auto weak = Weak();
    ShowStatus();
    WireBadgeMoves();

    // Neither field is an input: Read takes the booking reference from m_bookingRef and the lane
    // from the booking or the loaded record, so an edit made here would be lost on save.
    if (auto booking = Form()->Field<TextBox>("bookingRef")) booking->SetIsEnabled(false);
    if (auto lane = Lookup("lane")) lane->SetIsEnabled(false);

    // A tab the contract does not provide stops the wiring at once, so the code further down can
    // use the tabs without testing them again.
    auto chargesTab = Form()->Collection("Charges");
    if (!chargesTab) throw vt::ArgumentNullException("tab");
    WireCharges(chargesTab);

    m_tripsTab = Form()->Collection("Trips");
    if (!m_tripsTab) throw vt::ArgumentNullException("tab");
    // Only a completed trip gets a row rule. The contract's first rule whose condition starts with
    // "status" is preferred, so its wording and effect can be changed there; the rule built here
    // applies when the contract has none.
    m_tripsTab->RowRule = [weak](const Row& row) -> std::optional<Markup::RecordFormRowRule> {
        auto self = weak.lock();
        if (!self || CollectionTab::TextIn(row, "status") != "Completed") return std::nullopt;
        for (const auto& rule : self->m_tripsTab->Contract().Rules)
            if (rule.When.starts_with("status")) return rule;
        return Markup::RecordFormRowRule{"status != 'Pending'", "completed", true};
    };
    m_tripsTab->Derive = [weak](const Row& row, int32_t, const Markup::RecordFormCollectionColumn& column) {
        auto self = weak.lock();
        return self ? self->TripCell(row, column.Key) : std::nullopt;
    };
    // Answers for the name "order" alone, and only once the order is stored: a new one has no
    // reference to give yet.
    m_tripsTab->RecordValue = [weak](const std::string& name) -> std::optional<std::string> {
        auto self = weak.lock();
        if (!self || name != "order" || !self->m_record) return std::nullopt;
        return self->m_record->Ref;
    };
    m_tripsTab->DialogOpening.Add([weak](const std::shared_ptr<Markup::RecordForm>& child, int32_t row) {
        if (auto self = weak.lock()) self->FillTripDialog(child, row);
    });
    // The act is matched by its text, so it must stay equal to the contract's. The row index is
    // ignored because PickDriver chooses among the order's loaded trips itself.
    m_tripsTab->ActRequested.Add([weak](const std::string& act, int32_t) {
        if (auto self = weak.lock(); self && act == "Pick driver") self->PickDriver();
    });

    auto partiesTab = Form()->Parties("Parties");
    if (!partiesTab) throw vt::ArgumentNullException("tab");
    // This callback has to give back a task, so a page that is gone is reported by throwing, where
    // the other callbacks simply do nothing.
    m_parties = PartiesBinding::Create(partiesTab, [weak](const std::string& organization, vt::CancellationToken token) {
        auto self = weak.lock();
        if (!self) throw vt::ObjectDisposedException("OrderEditorPage");
        return self->PartyContactsAsync(organization, token);
    });
    // Passes the binding's background work on as the page's own, so whoever listens to the page's
    // Working event hears of it too.
    m_parties->Working.Add([weak](const vt::Task<>& task) {
        if (auto self = weak.lock()) self->Working.Raise(task);
    });
}

std::shared_ptr<LookupBox> OrderEditorPage::Lookup(const std::string& key) const {
    return Form()->Field<LookupBox>(key);
}

// A field missing from the form is a contract error and throws; a field that is there without a
// value reads as empty text.
std::string OrderEditorPage::TextField(const std::string& key) const {
    if (!Form()->Control(key))
        throw vt::InvalidOperationException(std::string(FormFile) + " has no text field '" + key + "'.");
    return Form()->ValueOf(key).value_or("");
}

void OrderEditorPage::ShowReadOnly(const std::string& key, const std::string& text) {
    if (!Form()->Control(key))
        throw vt::InvalidOperationException(std::string(FormFile) + " has no read-only field '" + key + "'.");
    Form()->SetValue(key, text);
}

// ---- status ------------------------------------------------------------------------------------------

std::string OrderEditorPage::StatusText() const {
    // No status means that the load found no container for the order, which has its own wording.
    return m_status ? Order::Label(*m_status) : std::string(NoContainerRecord);
}

// A new order passes its status text but no status value, since no container stands behind it yet.
void OrderEditorPage::ShowStatus() {
    ContainerStatusBadge::Show(*Form(), StatusText(), m_record ? m_status : std::nullopt, m_prior);
}

// Reads a label back by comparing it with what Order::Label gives, so the labels have one source
// and a renamed one still reads back.
std::optional<ContainerStatus> OrderEditorPage::TryParse(const std::string& label) {
    return StatusOf<ContainerStatus>(label, [](ContainerStatus status) { return Order::Label(status); });
}

std::optional<TripType> OrderEditorPage::TypeOf(const std::string& label) {
    return StatusOf<TripType>(label, [](TripType type) { return Trips::Label(type); });
}

// Missing text and text that is not a time in this form both give nothing, so a caller cannot tell
// them apart. Spaces around it are ignored: " 08:30 " reads as 08:30.
std::optional<vt::TimeOnly> OrderEditorPage::Time(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return vt::TimeOnly::TryParseExact(vt::text::Trim(*text), "HH:mm", vt::CultureInfo::InvariantCulture());
}

// ---- trips -------------------------------------------------------------------------------------------

OrderEditorPage::Row OrderEditorPage::TripValues(const TripRow& row) {
    const auto& trip = row.Trip;
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    // These keys are a shared agreement: TripCell, DraftOf and the comparison in Save look values
    // up by the same names, so a key renamed here must be renamed there too. A status other than
    // completed is written as "Pending".
    Row values{{"seq", std::to_string(trip.Seq)},
               {"type", Trips::Label(trip.Type)},
               {"from", TripRules::EndText(trip.From)},
               {"to", TripRules::EndText(trip.To)},
               {"driverId", trip.DriverId},
               {"status", trip.Status == TripStatus::Completed ? "Completed" : "Pending"},
               {"ref", trip.Ref}};
    // A date or time that is not set leaves its key out instead of storing empty text. The formats
    // must stay those that DraftOf and Time parse, or an edited trip would lose its window on
    // save.
    if (trip.Date) values["window.date"] = vt::ToString(*trip.Date, "yyyy-MM-dd", invariant);
    if (trip.Start) values["window.start"] = vt::ToString(*trip.Start, "HH:mm", invariant);
    if (trip.End) values["window.end"] = vt::ToString(*trip.End, "HH:mm", invariant);
    return values;
}

// Turns the raw values of a row into the text shown for route, window, driver and status; for
// another column it returns nothing. The raw values stay as they are, which the comparison in Save
// relies on.
std::optional<std::string> OrderEditorPage::TripCell(const Row& row, const std::string& column) const {
    if (column == "route") {
        // An end without a known label shows its raw text, and a missing one the dash, so a route
        // is readable even when just one end is filled in.
        auto end = [&](const std::string& key) -> std::string {
            auto text = CollectionTab::Present(CollectionTab::ValueIn(row, key));
            if (!text) return Dash;
            auto found = m_endLabels.find(*text);
            return found != m_endLabels.end() ? found->second : *text;
        };
        return end("from") + " \u2192 " + end("to");
    }
    if (column == "window") {
        // The window is shown when both times can be read: 08:00 and 10:30 give "08:00–10:30",
        // while a start without an end gives the dash.
        auto start = Time(CollectionTab::ValueIn(row, "window.start"));
        auto end = Time(CollectionTab::ValueIn(row, "window.end"));
        if (!start || !end) return std::string(Dash);
        const auto& invariant = vt::CultureInfo::InvariantCulture();
        return vt::ToString(*start, "HH:mm", invariant) + "\u2013" + vt::ToString(*end, "HH:mm", invariant);
    }
    if (column == "driverId") {
        auto driver = CollectionTab::Present(CollectionTab::ValueIn(row, "driverId"));
        // The contract may word the empty driver cell itself; the dash stands in when it does not.
        if (!driver) {
            for (const auto& known : m_tripsTab->Contract().Columns)
                if (known.Key == column && known.WhenEmpty) return known.WhenEmpty;
            return std::string(Dash);
        }
        // The name is looked for among the current choices, then among the trips as loaded, which
        // covers a driver who is no longer offered. If neither knows the id, the id itself is
        // shown.
        for (const auto& choice : m_choices.Drivers)
            if (choice.Id == *driver) return choice.Name;
        for (const auto& loaded : m_tripRows)
            if (loaded.Trip.DriverId == *driver && loaded.Driver) return loaded.Driver;
        return driver;
    }
    if (column == "status") {
        auto status = CollectionTab::Present(CollectionTab::ValueIn(row, "status"));
        return status ? *status : std::string("Pending");
    }
    return std::nullopt;
}

void OrderEditorPage::FillTripDialog(const std::shared_ptr<Markup::RecordForm>& child, int32_t row) {
    if (!child) return;
    // The label serves as the row's id too, so the picked value stored in the trip row is the
    // label, which TypeOf turns back into a type in DraftOf.
    if (auto type = child->Field<LookupBox>("type")) {
        type->Rows().clear();
        for (auto value : vt::EnumValues<TripType>())
            type->Rows().push_back(TextRow(Trips::Label(value), {{"name", Trips::Label(value)}}));
        type->Sync();
    }
    // The kind names given here must match those the load uses as it builds m_endLabels, or a
    // picked end would appear in the route as raw text.
    for (const char* key : {"from", "to"})
        if (auto picker = child->Field<EndpointPicker>(key)) {
            picker->SetRows("terminal", ChoiceRows(m_choices.Terminals));
            picker->SetRows("port", ChoiceRows(m_choices.Ports));
            picker->SetRows("site", ChoiceRows(m_choices.Sites));
            picker->SetRows("yard", ChoiceRows(m_choices.Yards));
        }
    if (auto driver = child->Field<LookupBox>("driverId")) {
        driver->Rows().clear();
        for (const auto& choice : m_choices.Drivers)
            driver->Rows().push_back(TextRow(choice.Id, {{"organizationId", choice.Id}, {"name", choice.Name}}));
        driver->Sync();
    }
    // A negative row means a trip being added. It is numbered one above the largest number in the
    // tab, so gaps are not filled: rows 1, 2 and 5 give 6, and an empty tab gives 1. A number that
    // cannot be read counts as 0.
    if (row < 0) {
        int32_t largest = 0;
        for (const auto& values : m_tripsTab->Values())
            largest =
                std::max(largest, vt::Int32::TryParse(CollectionTab::TextIn(values, "seq")).value_or(0));
        child->SetValue("seq", std::to_string(largest + 1));
    }
}

// Finds a trip by reference among those read at load and returns a copy. A row added in the tab
// since then is not found.
std::optional<TripRow> OrderEditorPage::LoadedTrip(const std::string& ref) const {
    for (const auto& row : m_tripRows)
        if (row.Trip.Ref == ref) return row;
    return std::nullopt;
}

// Works on the trips as loaded, not on the tab's rows, so a trip added but not yet saved cannot be
// picked. The page assigns no driver itself: it raises PickDriverRequested with the trip's
// reference.
void OrderEditorPage::PickDriver() {
    std::vector<Trip> trips;
    for (const auto& row : m_tripRows)
        trips.push_back(row.Trip);
    auto current = Trips::Current(trips);
    if (!current) {
        ShowRefusal(std::string(NoDriverToPick), true);
        return;
    }
    // Clears the refusal an earlier attempt may have left.
    ShowRefusal(std::nullopt, true);
    std::vector<TripRow> pending;
    for (const auto& row : m_tripRows)
        if (row.Trip.Status == TripStatus::Pending) pending.push_back(row);
    auto scene = Scene();
    // With fewer than two pending trips there is nothing to choose between, and without a scene no
    // dialog can be shown; both cases go straight on with the current trip.
    if (pending.size() < 2 || !scene) {
        PickDriverRequested.Raise(current->Ref);
        return;
    }

    // More than one trip could be meant: the user says which, the current one picked at first.
    auto list = std::make_shared<ListView>();
    // Stays 0 when the current trip is not among the pending ones, so the list still opens with a
    // selection. With pending trips T2 and T3 and T3 as the current one, it becomes 1.
    int32_t first = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        list->Items().push_back(MakeViewItem(TripPickLine(pending[i])));
        if (pending[i].Trip.Ref == current->Ref) first = static_cast<int32_t>(i);
    }
    list->SetSelectedIndex(first);
    auto body = PickBody(Count(static_cast<int64_t>(pending.size())) + " trips of " +
                             (m_record ? m_record->Ref : std::string()) +
                             " are pending. The board opens on the one picked here; trip " +
                             std::to_string(current->Seq) + " is the order's current trip.",
                         list, 608);

    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(TripPickTitle);
    dialog->SetWidth(640);
    dialog->SetContent(body);
    // The dialog holds its buttons and they hold their click handlers, so a strong pointer to the
    // dialog in a handler would keep it alive for good.
    std::weak_ptr<Dialog> weakDialog = dialog;
    auto weak = Weak();
    auto pick = std::make_shared<Button>(TripPickButton);
    pick->SetVariant(ButtonVariant::Primary);
    // The handler keeps its own copy of the pending trips, so an index still means the line the
    // user saw even if the page reloads behind the dialog. The selection is read before the dialog
    // closes, and with nothing selected no request is raised.
    pick->Clicked.Add([weak, weakDialog, list, pending] {
        const int32_t index = list->SelectedIndex();
        if (auto shown = weakDialog.lock()) shown->Close();
        auto self = weak.lock();
        if (self && index >= 0 && static_cast<size_t>(index) < pending.size())
            self->PickDriverRequested.Raise(pending[static_cast<size_t>(index)].Trip.Ref);
    });
    dialog->Buttons().push_back(ClosingButton(weakDialog, "Cancel", ButtonVariant::Secondary));
    dialog->Buttons().push_back(std::move(pick));
    dialog->SyncChildren();
    // Both members are set before the dialog is shown, so the closing callback finds them in place
    // whenever it runs.
    m_tripPick = dialog;
    m_tripPickList = list;
    scene->ShowDialog(dialog, [weak, weakDialog] {
        auto self = weak.lock();
        // The members are dropped only if they still belong to this dialog; if another pick has
        // been opened since, its pointers are left alone.
        if (self && self->m_tripPick == weakDialog.lock()) {
            self->m_tripPick.reset();
            self->m_tripPickList.reset();
        }
    });
}

// An empty driver name or id counts as missing: the name is used first, then the id, then "no
// driver".
std::string OrderEditorPage::TripPickLine(const TripRow& row) {
    const auto& trip = row.Trip;
    // What tells the trips apart comes first; a long route gives way at the end of the line.
    const std::string driver = row.Driver && !row.Driver->empty()             ? *row.Driver
                               : trip.DriverId && !trip.DriverId->empty() ? *trip.DriverId
                                                                            : std::string("no driver");
    return "Trip " + std::to_string(trip.Seq) + " \u00B7 " + Trips::Label(trip.Type) + " \u00B7 " + trip.Window() +
           " \u00B7 " + driver + " \u00B7 " + row.Route();
}

// ---- parties -----------------------------------------------------------------------------------------

std::optional<RecordParty> OrderEditorPage::BookingBillTo() const {
    // Gives nothing before the load or without a booking. If the booking lists several bill-to
    // parties, the first one counts.
    if (!m_booking) return std::nullopt;
    for (const auto& party : m_booking->PartyList())
        if (party.Role == "billTo") return party;
    return std::nullopt;
}

// Gathers what rating the charges needs: the lane picked in the form, and the customer from the
// booking or, without one, from the stored order. A new order without a booking leaves the
// customer empty.
ChargesTab::RatingContext OrderEditorPage::RatingContext() const {
    ChargesTab::RatingContext context;
    if (auto lane = Lookup("lane")) context.LaneCode = lane->SelectedId().value_or("");
    context.CustomerOrganizationId = m_booking ? m_booking->CustomerOrganizationId
                                     : m_record ? m_record->CustomerOrganizationId
                                                : std::string();
    return context;
}

// Layers the parties to show: the order's own come first, then the customer from the booking or
// the stored order, and last the booking's bill-to if the order has none. An order with its own
// bill-to therefore keeps it, whatever the booking says. Read undoes the last layer when saving.
PartiesBinding::Picks OrderEditorPage::Picks() const {
    auto picks = m_record ? PicksOf(m_record->PartyList()) : PartiesBinding::Picks{};
    std::string customer = m_booking ? m_booking->CustomerOrganizationId : std::string();
    if (customer.empty() && m_record) customer = m_record->CustomerOrganizationId;
    PickOrganization(picks, "customer", customer);
    if (!picks.contains("billTo"))
        if (auto billTo = BookingBillTo())
            picks["billTo"] = {billTo->OrganizationId, CollectionTab::Present(billTo->ContactId)};
    return picks;
}

// ---- reading the form --------------------------------------------------------------------------------

Order OrderEditorPage::Read() const {
    // Builds the order from the form and the loaded state without changing the page. Charges and
    // trips are not part of it; SaveAsync and Save add those.
    Order order;
    order.Ref = m_record ? m_record->Ref : std::string();
    order.BookingRef = m_bookingRef;
    order.CustomerOrganizationId = m_booking ? m_booking->CustomerOrganizationId : std::string();
    order.LaneCode = m_booking ? m_booking->LaneCode : std::nullopt;
    // Without its booking the order keeps the customer and lane it was loaded with, so a save never
    // clears them.
    if (!m_booking && m_record) {
        order.CustomerOrganizationId = m_record->CustomerOrganizationId;
        order.LaneCode = m_record->LaneCode;
    }
    // A lookup missing from the form throws, while one with nothing picked reads as empty text.
    // TwiceRefusal and SlotNamedIn take that empty text to mean that the slot holds no container.
    auto first = Lookup("containerLine1Id");
    auto second = Lookup("containerLine2Id");
    if (!first || !second) throw vt::InvalidOperationException(std::string(FormFile) + " has no container-line lookups.");
    order.ContainerLineId = first->SelectedId().value_or("");
    order.SecondContainerLineId = second->SelectedId().value_or("");
    // A bill-to equal to the booking's in both organization and contact is left out, because Picks
    // put it there; stored, it would become the order's own and no longer follow the booking. The
    // same organization with a different contact is kept as the order's own choice.
    auto billTo = BookingBillTo();
    std::vector<RecordParty> parties;
    for (auto& party : m_parties->Parties()) {
        if (party.Role == "billTo" && billTo && billTo->OrganizationId == party.OrganizationId &&
            billTo->ContactId == party.ContactId)
            continue;
        parties.push_back(std::move(party));
    }
    order.Parties = vt::ReadOnlyList<RecordParty>(std::move(parties));
    // Sends back the change stamp the order was loaded with; a new order has none.
    order.ChangedAt = m_record ? m_record->ChangedAt : std::nullopt;
    return order;
}

// Used for added and edited trips alike. A type, date or time that cannot be read becomes an empty
// part of the draft, not an error here.
TripDraft OrderEditorPage::DraftOf(const Row& row) {
    TripDraft draft;
    draft.Type = TypeOf(CollectionTab::TextIn(row, "type"));
    draft.From = TripRules::EndOf(CollectionTab::ValueIn(row, "from"));
    draft.To = TripRules::EndOf(CollectionTab::ValueIn(row, "to"));
    if (auto date = CollectionTab::ValueIn(row, "window.date"))
        draft.Date = vt::DateOnly::TryParseExact(*date, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());
    draft.Start = Time(CollectionTab::ValueIn(row, "window.start"));
    draft.End = Time(CollectionTab::ValueIn(row, "window.end"));
    draft.DriverId = CollectionTab::ValueIn(row, "driverId");
    return draft;
}

// Works out the trip changes by comparing the tab with the values kept at load. If A, B and C were
// loaded and the tab now holds A, a changed C and a row without a reference, then B is removed, C
// is edited and one trip is raised.
OrderSave OrderEditorPage::Save(const Order& order, std::vector<ChargeLineInput> lines) const {
    OrderSave save;
    save.Order = order;
    save.Charges = vt::ReadOnlyList<ChargeLineInput>(std::move(lines));
    std::vector<std::string> removed;
    std::vector<TripDraft> raised;
    std::vector<TripEdit> edited;
    // Without the trips port the three lists stay empty, so the save asks for no change to the
    // order's trips.
    if (Port<ITripQueries>()) {
        const auto& rows = m_tripsTab->Values();
        std::set<std::string> present;
        for (const auto& row : rows) {
            // A row's reference comes from a stored trip, so a row without one was added in the
            // tab.
            auto ref = CollectionTab::Present(CollectionTab::ValueIn(row, "ref"));
            if (!ref) {
                raised.push_back(DraftOf(row));
                continue;
            }
            present.insert(*ref);
            // A reference that was not among the loaded trips has nothing to be compared with, so
            // its row counts neither as edited nor as removed.
            auto loaded = m_loadedTrips.find(*ref);
            if (loaded == m_loadedTrips.end()) continue;
            // These are the values a draft carries; number and status are not compared. One
            // difference is enough to send the whole row, and the break keeps a trip with several
            // changes from being listed twice. A start moved from 08:00 to 09:00 gives one edit
            // with its type, ends and driver as well.
            for (const char* key : {"type", "from", "to", "window.date", "window.start", "window.end", "driverId"})
                if (CollectionTab::ValueIn(row, key) != CollectionTab::ValueIn(loaded->second, key)) {
                    edited.push_back({*ref, DraftOf(row)});
                    break;
                }
        }
        for (const auto& [ref, values] : m_loadedTrips)
            if (!present.contains(ref)) removed.push_back(ref);
    }
    save.RemovedTrips = vt::ReadOnlyList<std::string>(std::move(removed));
    save.RaisedTrips = vt::ReadOnlyList<TripDraft>(std::move(raised));
    save.EditedTrips = vt::ReadOnlyList<TripEdit>(std::move(edited));
    return save;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> OrderEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Holds the page for the length of the coroutine: the user may close it while a read is still
    // under way, and the code after each await uses its members.
    auto self = Self();
    const bool isNew = !m_record;
    std::optional<Booking> booking;
    // An order without a booking reference skips this read. The booking may also come back empty,
    // and then no customer is read either.
    if (!m_bookingRef.empty()) booking = co_await Port<IOrderQueries>()->BookingAsync(m_bookingRef, token);
    std::optional<OrganizationSummary> customer;
    if (booking) customer = co_await Port<IOrderQueries>()->CustomerAsync(booking->CustomerOrganizationId, token);
    std::optional<Container> container;
    if (!isNew) container = co_await Port<IOrderQueries>()->ContainerOfAsync(*m_record, token);
    vt::ReadOnlyList<BookingContainer> lines;
    if (!m_bookingRef.empty()) lines = co_await Port<IOrderQueries>()->ContainerLinesAsync(m_bookingRef, token);
    std::optional<std::string> raiseRefusal;
    // A new order needs a booking to be raised from. The reason against raising it is only
    // collected here and shown at the end, once the form is open.
    if (isNew) {
        if (booking) raiseRefusal = co_await Port<IOrderQueries>()->RaiseRefusalAsync(*booking, token);
        else raiseRefusal = NoBooking;
    }
    auto lanes = co_await Port<IOrderQueries>()->LaneChoicesAsync(token);
    auto organizations = co_await Port<IOrderQueries>()->OrganizationChoicesAsync(token);
    vt::ReadOnlyList<Charge> charges;
    if (!isNew) charges = co_await Port<IOrderQueries>()->ChargesAsync(m_record->Ref, token);
    auto payees = co_await Port<IOrderQueries>()->PayeeChoicesAsync(token);
    vt::ReadOnlyList<TripRow> trips;
    if (!isNew) trips = co_await Port<IOrderQueries>()->TripsAsync(m_record->Ref, token);
    TripChoices choices;
    // Arguments are named before each await: a temporary made inside a conditional and awaited upon is
    // destroyed twice by the packaged compiler.
    const std::string orderRef = isNew ? std::string() : m_record->Ref;
    // Without the port the choices stay empty. The trips can still be read, since driver names and
    // end labels are also taken from the loaded trips.
    if (Port<ITripQueries>()) choices = co_await Port<ITripQueries>()->ChoicesAsync(orderRef, token);
    std::vector<vt::ReadOnlyList<Charge>> charged{charges};
    auto codes = co_await ChargeCodesAsync(std::move(charged), token);
    // The reads above may finish elsewhere, so members and controls are written after this switch
    // to the page's frame.
    co_await FrameSwitchAwaitable(Frame());

    m_booking = booking;
    m_customerName = customer ? OrganizationName(*customer) : std::string();
    // A new order keeps the status it was given at construction. A stored order without a
    // container loses its status, prior status and chassis, so nothing from an earlier load stays
    // on show.
    if (!isNew) {
        m_status = container ? std::optional<ContainerStatus>(container->Status) : std::nullopt;
        m_prior = container ? container->PriorStatus : std::nullopt;
        m_chassis = container ? container->Chassis : std::string();
        ShowStatus();
    }
    m_lines.assign(lines.begin(), lines.end());
    // Both slots offer the same container lines, so the same one can be picked twice; TwiceRefusal
    // catches that on save. The rows have to be in place before the stored ids are selected below.
    for (const char* key : {"containerLine1Id", "containerLine2Id"})
        if (auto box = Lookup(key)) {
            box->Rows().clear();
            for (const auto& line : m_lines)
                box->Rows().push_back(
                    TextRow(line.Id(), {{"containerLineId", line.Id()}, {"containerNumber", line.Number}, {"size", line.Size}}));
            box->Sync();
        }
    FillLookup("lane", LaneRows(lanes));
    Form()->Frame()->LoadRecord([&] {
        ShowReadOnly("wo", isNew ? std::string(NewReference) : m_record->Ref);
        Form()->SetValue("bookingRef", m_bookingRef);
        ShowReadOnly("customerId", m_customerName.empty() ? std::string(Dash) : m_customerName);
        if (auto box = Lookup("lane")) box->SetSelectedId(m_booking ? m_booking->LaneCode : std::nullopt);
        if (m_record && !m_record->ContainerLineId.empty())
            if (auto box = Lookup("containerLine1Id")) box->SetSelectedId(m_record->ContainerLineId);
        if (m_record && !m_record->SecondContainerLineId.empty())
            if (auto box = Lookup("containerLine2Id")) box->SetSelectedId(m_record->SecondContainerLineId);
        ShowReadOnly("chassisUnitId", m_chassis.empty() ? std::string(Dash) : m_chassis);
    });

    m_tripRows.assign(trips.begin(), trips.end());
    m_choices = choices;
    // Labels are keyed by the text form of an end, as it stands in the trip rows, and are rebuilt
    // on each load so that none outlives its choices.
    m_endLabels.clear();
    // The table points into m_choices, so it must come after the assignment above.
    const std::pair<const char*, const vt::ReadOnlyList<TripChoice>*> kinds[] = {
        {"terminal", &m_choices.Terminals}, {"port", &m_choices.Ports}, {"site", &m_choices.Sites}, {"yard", &m_choices.Yards}};
    for (const auto& [kind, list] : kinds)
        for (const auto& choice : *list)
            m_endLabels[Markup::RecordForm::EndpointText(kind, choice.Id)] = choice.Name;
    // emplace does not replace an existing entry, so the name from the current choices wins. The
    // loaded trip's own label serves for a place that is no longer offered.
    for (const auto& row : m_tripRows) {
        m_endLabels.emplace(TripRules::EndText(row.Trip.From), row.From);
        m_endLabels.emplace(TripRules::EndText(row.Trip.To), row.To);
    }
    m_loadedTrips.clear();
    std::vector<Row> tripValues;
    // The tab and m_loadedTrips receive the same values, so a row nobody touches compares equal in
    // Save. The copy is taken before the values are moved into the list.
    for (const auto& row : m_tripRows) {
        auto values = TripValues(row);
        m_loadedTrips[row.Trip.Ref] = values;
        tripValues.push_back(std::move(values));
    }
    m_tripsTab->Show(tripValues);

    // Says why no trip can be added, if there is a reason. The port is asked about a stored order
    // only, since a new one has no reference to ask with.
    std::optional<std::string> tripRefusal;
    if (!Port<ITripQueries>()) tripRefusal = NoTripStore;
    else if (!isNew) tripRefusal = co_await Port<ITripQueries>()->RaiseRefusalAsync(m_record->Ref, token);
    // The await above may have left the frame again, so a second switch is needed before the tabs
    // are touched.
    co_await FrameSwitchAwaitable(Frame());
    m_tripsTab->SetAddRefusal(tripRefusal);

    std::vector<ChargesTab::Choice> payeeChoices;
    for (const auto& payee : payees)
        payeeChoices.push_back({payee.Id, payee.Name});
    ShowCharges(codes, charges, {}, std::move(payeeChoices), {});

    std::vector<std::pair<std::string, std::string>> organizationRows;
    for (const auto& organization : organizations)
        organizationRows.push_back({organization.Id, OrganizationName(organization)});
    // The three roles are offered the same list of organizations.
    PartiesBinding::Choices partyChoices;
    for (const char* role : {"customer", "consignee", "billTo"})
        partyChoices[role] = organizationRows;
    co_await ShowPartiesAndOpenAsync(std::move(partyChoices), token);
    if (raiseRefusal) ShowRefusal(raiseRefusal, false);
    (void)self;
}

// The checks run from the cheapest up, and each one that refuses ends the save before the command
// port is called, so a refused form has changed nothing stored.
vt::Task<> OrderEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    if (RefuseCharges()) co_return;
    auto lines = m_charges->Lines();
    auto order = Read();
    if (auto twice = TwiceRefusal(order)) {
        RefuseFields({*twice});
        co_return;
    }
    OrderSaved saved;
    if (m_record) {
        auto save = Save(order, std::move(lines));
        saved = co_await Port<IOrderCommands>()->SaveAsync(save, token);
    } else {
        saved = co_await Port<IOrderCommands>()->RaiseAsync(order, token);
    }
    co_await FrameSwitchAwaitable(Frame());
    // A container the install will not put on this order is said at the slot that picked it.
    if (!saved.Order && saved.Refusal)
        if (auto slot = SlotNamedIn(*saved.Refusal, order)) {
            RefuseFields({{*slot, *saved.Refusal}});
            co_return;
        }
    SaveAnswered(saved.Order.has_value(), saved.Refusal);
}

std::string OrderEditorPage::ContainerName(const std::string& lineId) const {
    const auto line = std::ranges::find_if(m_lines, [&](const BookingContainer& l) { return l.Id() == lineId; });
    return line != m_lines.end() && !line->Number.empty() ? line->Number : "line " + lineId;
}

std::optional<Markup::RecordForm::FieldRefusal> OrderEditorPage::TwiceRefusal(const Order& order) const {
    if (order.ContainerLineId.empty() || order.SecondContainerLineId.empty()) return std::nullopt;
    const auto first = ContainerName(order.ContainerLineId);
    if (order.ContainerLineId != order.SecondContainerLineId && first != ContainerName(order.SecondContainerLineId))
        return std::nullopt;
    return Markup::RecordForm::FieldRefusal{
        "containerLine2Id",
        "Container " + first + " is this order's first container already; pick another second one or leave it empty."};
}

// Finds the slot by how the refusal begins, so it depends on the wording "Container <name> ". The
// space after the name keeps a number from matching a longer one that starts with it. If the
// wording differs, the result is empty and the refusal is shown as a general one.
std::optional<std::string> OrderEditorPage::SlotNamedIn(const std::string& refusal, const Order& order) const {
    const std::pair<const char*, const std::string*> slots[] = {{"containerLine1Id", &order.ContainerLineId},
                                                                 {"containerLine2Id", &order.SecondContainerLineId}};
    for (const auto& [key, id] : slots)
        if (!id->empty() && refusal.starts_with("Container " + ContainerName(*id) + " ")) return key;
    return std::nullopt;
}

// Moves the container's status at once, through its own port; the unsaved edits in the form are
// neither read nor sent.
vt::Task<> OrderEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = Self();
    // Capturing by reference holds here because the lambda and the token both live in this
    // coroutine's frame, which waits until MovedAsync is done.
    auto send = [&](const Order& order, ContainerStatus to) {
        return Port<IOrderTransitions>()->TransitionAsync(order.Ref, to, token);
    };
    auto result = co_await MovedAsync(TryParse(label), &ContainerSaved::Container, send);
    if (!result) co_return;
    // The status and prior status come from the container sent back, not from the label asked for,
    // so the badge shows what was stored.
    m_status = result->Container->Status;
    m_prior = result->Container->PriorStatus;
    ShowStatus();
}

// The module's record editors open this editor over these ports; the trips and rating ports may be
// missing.
void OrderEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Orders, &ZiverurUseCases::OrderCommands,
                              &ZiverurUseCases::OrderTransitions>;
    editors.Register<Needs>("order", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        const auto& ports = at.Ports;
        auto order = ZiverurRecordEditors::RecordOf(request, &OrderRow::Order);
        // A new order is raised from the booking the request names.
        std::optional<std::string> bookingRef;
        // The request's reference is read as a booking only when it carries no order; with an
        // order, the booking comes from the order itself.
        if (!order && !request.Reference.empty()) bookingRef = request.Reference;
        auto page = Create(ports.Orders, std::move(order), std::move(bookingRef), ports.Trips, ports.OrderCommands,
                           ports.OrderTransitions, at.Contracts());
        // The optional ports and the first tab are set after construction, and before the page is
        // handed on as opened.
        page->SetRating(ports.RatingQuery);
        page->SetChargedRecords(ports.ChargedRecords);
        page->SetInitialTab(request.Tab);
        // The handler captures its own copy of the callback, so it does not depend on the editors
        // object outliving the page.
        if (at.PickDriver)
            page->PickDriverRequested.Add([pick = at.PickDriver](const std::string& trip) { pick(trip); });
        return at.Opened(page);
    });
}

} // namespace Vantrel::Ziverur::Presentation
