/*
 * Carries one booking from the queries into a form, and from the form back into a save.
 * LoadRecordAsync fills the controls and tabs, which hold the user's edits until Read and
 * ContainerLines collect them, with "_lineId" tying a container row to its stored line. An empty
 * m_record marks a new booking, and m_status holds the status on show, which MoveAsync changes
 * without saving the form. Wired has to run first, since it checks the ports and finds the Orders
 * tab. SaveAsync refuses locally in a fixed order before it sends, then tries to pin a refused
 * save to the line or field concerned.
 */
#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/BookingRules.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/Trips.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/json_bind.h"
#include "vt/text.h"

#include <algorithm>
#include <exception>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

using Markup::CollectionTab;

// The one mapping between a box label and its enum value, used in both directions: the load turns
// the stored value into a label, and Read turns the selected label back. A label changed in the
// form file but not here would no longer match, and Read would fall back to its default.
const std::vector<std::pair<std::string, InvoiceWhen>>& BookingEditorPage::InvoiceOptions() {
    static const std::vector<std::pair<std::string, InvoiceWhen>> options = {
        {"Up front", InvoiceWhen::UpFront},
        {"On each order completed", InvoiceWhen::OnEachOrderCompleted},
        {"When all orders delivered", InvoiceWhen::WhenAllOrdersDelivered}};
    return options;
}

void BookingEditorPage::Wired() {
    GuardLoad("The booking could not be loaded: ");
    // These three ports are required, but the orders port is not: its uses test it for null first,
    // and without it the Orders tab stays empty.
    Require<IBookingCommands>("saves", "the booking editor saves through IBookingCommands (AB#3895)");
    Require<IBookingTransitions>("transitions");
    Require<IBookingQueries>("service");
    // A new booking leaves m_status empty, so the header is given no status; Read then sends
    // Booked for it.
    if (m_record) m_status = m_record->Status;

    ShowHeader(m_record ? m_record->Ref : std::string(NewTitle));

    // The Orders tab is held by this page, so a strong pointer in its handler would form a cycle
    // and keep both alive.
    auto weak = Weak();
    ShowStatus();
    WireChargesAndParties(FormFile, "BookingEditorPage", m_record.has_value());

    m_ordersTab = RequiredCollection(FormFile, "Orders");
    m_ordersTab->ActRequested.Add([weak](const std::string&, int32_t) {
        if (auto self = weak.lock()) self->RaiseOrder();
    });
}

// ---- fields ------------------------------------------------------------------------------------------

std::shared_ptr<TextBlock> BookingEditorPage::ReadOnlyField(const std::string& label) const {
    // Each cell is a stack of the field's label and its control; a read-only field's control is a text.
    for (const auto& cell : Form()->Cells()) {
        // Cells without both a caption and a control are passed over, which also keeps the two
        // index reads below in range.
        if (!cell.Cell || cell.Cell->Children().Items().size() < 2) continue;
        const auto& children = cell.Cell->Children().Items();
        auto caption = std::dynamic_pointer_cast<Label>(children[0]);
        // The cast gives null for an editable control, so an input field with the same label is
        // not returned.
        auto text = std::dynamic_pointer_cast<TextBlock>(children[1]);
        if (caption && text && caption->Text() == label) return text;
    }
    // A label missing from the form file fails loudly here rather than leaving a caller with a
    // null text to write to.
    throw vt::InvalidOperationException(std::string(FormFile) + " has no read-only field labelled '" + label +
                                        "'.");
}

const std::shared_ptr<Markup::CollectionTab>& BookingEditorPage::ContainersTab() const {
    // Looked up once and cached, so later calls return the same tab; the member is mutable because
    // const readers such as ContainerLines come through here.
    if (!m_containersTab) m_containersTab = RequiredCollection(FormFile, "Containers");
    return m_containersTab;
}

// ---- status ------------------------------------------------------------------------------------------

// Each status shows as its name: "Booked", "Confirmed", "Cancelled".
std::string BookingEditorPage::StatusName(BookingStatus status) {
    return vt::EnumName(status);
}

// Works from the text rather than the enum because the form hands back the text it was given. The
// literals therefore have to match what StatusName produces; a renamed status would drop to the
// New tone.
StatusTone BookingEditorPage::ToneOf(const std::string& text) {
    if (text == "Confirmed") return StatusTone::Pass;
    if (text == "Cancelled") return StatusTone::Fail;
    return StatusTone::New;
}

std::optional<BookingStatus> BookingEditorPage::TargetOf(const std::string& label) {
    return MoveTarget<BookingStatus>(label);
}

void BookingEditorPage::ShowStatus() {
    Form()->ShowStatus(m_status ? std::optional<std::string>(StatusName(*m_status)) : std::nullopt,
                       [](const std::string& text) { return static_cast<int32_t>(ToneOf(text)); });
}

// ---- container lines and orders ----------------------------------------------------------------------

BookingEditorPage::Row BookingEditorPage::LineValues(const BookingContainer& line) {
    // "_lineId" carries the line's identity through the tab. ContainerLines reads it back at save,
    // and ContainerCell uses it to find the order; without it an edited line would be sent as a
    // new one.
    return Row{{"_lineId", line.Id()}, {"size", line.Size}, {"containerNumber", line.Number}};
}

BookingEditorPage::Row BookingEditorPage::OrderValues(const BookingOrder& order) {
    // Blank numbers are dropped before joining so that no stray separators show: "A", "" and "B"
    // give "A · B", and an order with no numbers yet gives an empty cell.
    std::vector<std::string> numbers;
    for (const auto& number : order.Numbers)
        if (!number.empty()) numbers.push_back(number);
    // The trip and the status are both optional: an order without a current trip shows a dash, and
    // one without a status shows the "No container record" text.
    return Row{{"wo", order.Order.Ref},
               {"containers", vt::text::Join(" \u00B7 ", numbers)},
               {"currentTrip", order.Current ? Trips::Label(order.Current->Type) : std::string(Dash)},
               {"status", order.Status ? Order::Label(*order.Status) : std::string(NoContainerRecord)}};
}

std::map<std::string, std::string> BookingEditorPage::LinesOnOrders(const std::vector<BookingOrder>& orders) {
    std::map<std::string, std::string> lines;
    for (const auto& order : orders) {
        // An order with no status compares unequal to Returned, so it still claims its lines.
        if (order.Status == ContainerStatus::Returned) continue;
        for (const auto& id : order.Order.LineIds())
            lines.emplace(id, order.Order.Ref);
    }
    return lines;
}

std::optional<std::string> BookingEditorPage::ContainerCell(const Row& row, const std::string& column) const {
    if (column == "status")
        return CollectionTab::TextIn(row, "containerNumber").empty() ? ToBeAdvised : NumberedText;
    if (column == "onOrder") {
        // A row without a line id has not been stored yet, so no order can carry it and it shows a
        // dash.
        auto line = CollectionTab::Present(CollectionTab::ValueIn(row, "_lineId"));
        if (!line) return std::string(Dash);
        auto found = m_linesOnOrders.find(*line);
        return found != m_linesOnOrders.end() ? found->second : std::string(Dash);
    }
    // No value means the column is not a derived one.
    return std::nullopt;
}

// Finds the cell to mark for a refusal that was worded elsewhere, so the order of checks here has
// to follow the order in which SaveAsync reaches its refusals; otherwise the message would sit on
// the wrong cell.
std::pair<int32_t, std::string>
BookingEditorPage::RefusedContainerCell(const std::vector<BookingRules::SizeAndNumber>& lines) {
    // The checks in the order they refuse: a missing size on any line, then a malformed number, then
    // a size that is not listed.
    const auto refuses = [](int check, const BookingRules::SizeAndNumber& line) {
        if (check == 0) return line.Size.empty();
        // An empty number passes, since a container may still be to be advised; a number is held
        // to the format once something is typed.
        if (check == 1)
            return !BookingRules::Normalise(line.Number).empty() && !ContainerRules::IsWellFormedNumber(line.Number);
        return !ContainerRules::IsSize(line.Size);
    };
    for (int check = 0; check < 3; ++check)
        for (size_t i = 0; i < lines.size(); ++i)
            if (refuses(check, lines[i])) return {static_cast<int32_t>(i), check == 1 ? "containerNumber" : "size"};
    // Reached when no line fails a check, as with an empty list; the refusal then lands on the
    // first row's size.
    return {0, "size"};
}

std::vector<BookingContainerLine> BookingEditorPage::ContainerLines() const {
    std::vector<BookingContainerLine> lines;
    for (const auto& row : ContainersTab()->Values())
        lines.push_back({CollectionTab::Present(CollectionTab::ValueIn(row, "_lineId")),
                         CollectionTab::TextIn(row, "size"), CollectionTab::TextIn(row, "containerNumber")});
    return lines;
}

void BookingEditorPage::ShowOrders(const std::vector<BookingOrder>& orders) {
    std::vector<Row> rows;
    for (const auto& order : orders)
        rows.push_back(OrderValues(order));
    m_ordersTab->Show(rows);
}

void BookingEditorPage::RaiseOrder() {
    // The order is tied to the booking by its reference, and a new booking has no stored one to
    // hand over.
    if (!m_record) {
        ShowRefusal(std::string(SaveFirst));
        return;
    }
    RaiseOrderRequested.Raise(m_record->Ref);
}

// ---- parties -----------------------------------------------------------------------------------------

PartiesBinding::Picks BookingEditorPage::Picks() const {
    if (!m_record) return {};
    // The customer and the shipping line are kept in their own fields on the booking, so they are
    // added to the picks taken from its party list. The keys "customer" and "ssl" are the same
    // ones the load uses for the party choices.
    auto picks = PicksOf(m_record->PartyList());
    PickOrganization(picks, "customer", m_record->CustomerOrganizationId);
    PickOrganization(picks, "ssl", m_record->SteamshipLineOrganizationId);
    return picks;
}

// ---- reading the form --------------------------------------------------------------------------------

Booking BookingEditorPage::Read() const {
    Booking booking;
    // A stored booking keeps its reference whatever the form holds; the typed text counts for a
    // new one alone. It is not trimmed here, which is why HoldsSave and LandedAsync trim it before
    // comparing.
    booking.Ref = m_record ? m_record->Ref : Text("ref");
    booking.CustomerRef = Text("custRef");
    booking.CustomerOrganizationId = SelectedId("customerId");
    // With no lane picked, LaneCode keeps its unset default instead of becoming an empty code.
    if (auto lane = SelectedId("lane"); !lane.empty()) booking.LaneCode = lane;
    booking.SteamshipLineOrganizationId = SelectedId("sslId");
    // Set before the box is read, so a missing box, an empty selection or an unknown label all
    // leave this default. The load shows the same choice for a new booking.
    booking.InvoiceWhen = InvoiceWhen::OnEachOrderCompleted;
    if (auto box = Form()->Field<ComboBox>("invoiceWhen"))
        if (auto item = box->SelectedItem())
            for (const auto& [label, value] : InvoiceOptions())
                if (label == *item) booking.InvoiceWhen = value;
    // The form cannot edit the quote reference, the status or the stamp, so they are carried over
    // from the page's state. Leaving one out would send a blank in place of the stored value.
    booking.FromQuoteRef = m_record ? m_record->FromQuoteRef : std::nullopt;
    booking.Vessel = vt::text::Trim(Text("vessel"));
    booking.Mbl = vt::text::Trim(Text("mbl"));
    if (auto eta = Form()->Field<DatePicker>("eta")) booking.Eta = eta->SelectedDate();
    booking.Status = m_status.value_or(BookingStatus::Booked);
    booking.ChangedAt = m_record ? m_record->ChangedAt : std::nullopt;
    booking.Parties = vt::ReadOnlyList<RecordParty>(m_parties->Parties());
    return booking;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> BookingEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Holds the page alive across the awaits, as the caller may let go of it while a query is
    // still running.
    auto self = Self();
    // Each read waits for the one before it.
    auto choices = co_await CustomersAndLanesAsync(Port<IBookingQueries>(), token);
    auto shippingLines = co_await Port<IBookingQueries>()->SteamshipLineChoicesAsync(token);
    const bool stored = m_record.has_value();
    // Empty for a new booking, which also skips the reads below, so its lines, charges and orders
    // stay empty.
    const std::string reference = stored ? m_record->Ref : std::string();
    vt::ReadOnlyList<BookingContainer> lines;
    vt::ReadOnlyList<Charge> charges;
    vt::ReadOnlyList<Charge> moved;
    if (stored) {
        lines = co_await Port<IBookingQueries>()->ContainersAsync(reference, token);
        charges = co_await Port<IBookingQueries>()->ChargesAsync(reference, token);
        moved = co_await Port<IBookingQueries>()->MovedToOrdersAsync(reference, token);
    }
    vt::ReadOnlyList<BookingOrder> orders;
    if (stored && Port<IOrderQueries>()) orders = co_await Port<IOrderQueries>()->ForBookingWithTripsAsync(reference, token);
    // Both lists go in, so codes are fetched for charges already moved to orders as well as for
    // those still on the booking. The vector holds its own entries, and both lists are used again
    // for ShowCharges.
    std::vector<vt::ReadOnlyList<Charge>> charged{charges, moved};
    auto codes = co_await ChargeCodesAsync(std::move(charged), token);
    // The queries may resume elsewhere, so the form and tabs are touched only after this switch to
    // the page's frame.
    co_await FrameSwitchAwaitable(Frame());

    std::vector<BookingOrder> orderList(orders.begin(), orders.end());
    // Filled before the containers are shown, because the "onOrder" cells look their orders up in
    // this map.
    m_linesOnOrders = LinesOnOrders(orderList);

    auto partyChoices = FillCustomersAndLanes(choices);
    partyChoices["notify"] = partyChoices["customer"];
    std::vector<LookupRow> lineRows;
    for (const auto& line : shippingLines) {
        lineRows.push_back(TextRow(line.OrganizationId, {{"name", line.Name}, {"scac", line.Scac}}));
        partyChoices["ssl"].push_back({line.OrganizationId, line.Name});
    }
    FillLookup("sslId", std::move(lineRows));

    const std::optional<Booking>& booking = m_record;
    // The lambda borrows the choices made above by reference, so it has to run before this method
    // ends.
    Form()->Frame()->LoadRecord([&] {
        Form()->SetValue("ref", booking ? booking->Ref : std::string());
        Form()->SetValue("custRef", booking ? booking->CustomerRef : std::string());
        Form()->SetValue("vessel", booking ? booking->Vessel : std::string());
        Form()->SetValue("mbl", booking ? booking->Mbl : std::string());
        Form()->SetValue("customerId",
                         booking ? CollectionTab::Present(booking->CustomerOrganizationId) : std::nullopt);
        Form()->SetValue("sslId", booking ? CollectionTab::Present(booking->SteamshipLineOrganizationId)
                                          : std::nullopt);
        Form()->SetValue("lane", booking ? CollectionTab::Present(booking->LaneCode) : std::nullopt);
        const InvoiceWhen when = booking ? booking->InvoiceWhen : InvoiceWhen::OnEachOrderCompleted;
        for (const auto& [label, value] : InvoiceOptions())
            if (value == when) Form()->SetValue("invoiceWhen", label);
        if (auto eta = Form()->Field<DatePicker>("eta"))
            eta->SetSelectedDate(booking ? booking->Eta : std::nullopt);
        auto fromQuote = booking ? CollectionTab::Present(booking->FromQuoteRef) : std::nullopt;
        ReadOnlyField(FromQuoteLabel)->SetText(fromQuote.value_or(RaisedDirectly));
    });

    auto containers = ContainersTab();
    std::weak_ptr<BookingEditorPage> weak = self;
    // Weak for the same reason as the Orders handler: the page holds the tab, and the tab holds
    // this function.
    containers->Derive = [weak](const Row& row, int32_t, const Markup::RecordFormCollectionColumn& column) {
        auto page = weak.lock();
        return page ? page->ContainerCell(row, column.Key) : std::nullopt;
    };
    std::vector<Row> lineValues;
    std::vector<ChargesTab::ContainerLine> chargeLines;
    for (const auto& line : lines) {
        lineValues.push_back(LineValues(line));
        chargeLines.push_back({line.Id(), line.Size, line.Number, line.Seq});
    }
    containers->Show(lineValues);
    ShowCharges(codes, charges, moved, {}, std::move(chargeLines));
    ShowOrders(orderList);
    co_await ShowPartiesAndOpenAsync(std::move(partyChoices), token);
}

vt::Task<> BookingEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    // After a failed load the form does not show the stored booking, so saving it could overwrite
    // good data with blanks.
    if (RefuseAfterFailedLoad()) co_return;
    auto lines = ContainerLines();
    auto charges = m_charges->Lines();
    std::vector<BookingRules::SizeAndNumber> sizes;
    for (const auto& line : lines)
        sizes.push_back({line.Size, line.Number});
    // A booking is a customer's work: without one nothing downstream (orders, invoices) has an owner.
    if (SelectedId("customerId").empty()) {
        RefuseFields({{"customerId", NeedsCustomer}});
        co_return;
    }
    std::optional<std::string> refusal = BookingRules::ContainersRefusal(sizes);
    // Runs when the rules found nothing to refuse, and adds the test that each size is one of the
    // listed ones.
    if (!refusal && std::any_of(sizes.begin(), sizes.end(), [](const BookingRules::SizeAndNumber& line) {
            return !ContainerRules::IsSize(line.Size);
        }))
        refusal = UnlistedSize;
    if (refusal) {
        auto cell = RefusedContainerCell(sizes);
        RefuseCell("Containers", cell.first, cell.second, std::move(*refusal), true);
        co_return;
    }
    // Checked after the format rules, so a number reported as repeated has already passed them.
    if (auto twice = BookingRules::RepeatedContainer(sizes)) {
        RefuseCell("Containers", twice->Line, "containerNumber", std::move(twice->Sentence), true);
        co_return;
    }
    if (RefuseCharges()) co_return;
    BookingSave save;
    save.Booking = Read();
    // Decides between creating and updating; it follows m_record, not whether a reference was
    // typed.
    save.Create = !m_record;
    // The lines are moved away here, so the later search for a refused line uses the separate
    // sizes list, whose rows have the same order.
    save.Containers = vt::ReadOnlyList<BookingContainerLine>(std::move(lines));
    save.Charges = vt::ReadOnlyList<ChargeLineInput>(std::move(charges));
    auto sent = Port<IBookingCommands>()->SaveAsync(save, token);
    // The callback answers whether an earlier save was stored after all, by comparing it with what
    // the queries now return.
    co_await SaveAnsweredAsync(std::move(sent), &BookingSaved::Booking, save,
                               [&](BookingSave earlier) { return LandedAsync(std::move(earlier), token); });
    // A container the install will not put on this booking (another open order or booking carries it)
    // is refused at the line that took it.
    if (!Refusal() || Refusal()->empty()) co_return;
    if (auto row = LineNamedIn(*Refusal(), sizes)) {
        RefuseCell("Containers", *row, "containerNumber", *Refusal(), true);
        co_return;
    }
    // A new booking refused while another already holds the reference typed for it is refused at that
    // field, as the form's other refusals are.
    const std::string typed = vt::text::Trim(save.Booking.Ref);
    // A stored booking's reference is not typed, and an empty one cannot clash, so in both cases
    // the footer's message stands as it is.
    if (m_record || typed.empty() || !Refusal() || Refusal()->empty()) co_return;
    const std::string said = *Refusal();
    auto rows = co_await Port<IBookingQueries>()->ListAsync(token);
    co_await FrameSwitchAwaitable(Frame());
    const bool taken =
        std::any_of(rows.begin(), rows.end(), [&](const BookingRow& row) { return row.Booking.Ref == typed; });
    // The page may have changed while the list was read, so the refusal is pinned to the field
    // only if it is still the same one and the booking is still new.
    if (taken && !m_record && Refusal() == said) RefuseFields({{"ref", said}});
}

std::optional<int32_t> BookingEditorPage::LineNamedIn(const std::string& refusal,
                                                      const std::vector<BookingRules::SizeAndNumber>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto number = BookingRules::Normalise(lines[i].Number);
        // The trailing space makes the whole number match: a line numbered "MSKU123" is not taken
        // for the one in "Container MSKU1234567 is on ...".
        if (!number.empty() && refusal.starts_with("Container " + number + " ")) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

bool BookingEditorPage::HoldsSave(const Booking& stored, const std::vector<BookingContainer>& lines,
                                  const BookingSave& sent) {
    // A copy of what was sent, with the fields the install sets itself overwritten from the stored
    // booking so that they cannot differ. Another field set on the install's side would need the
    // same treatment, or a save that did land would look as if it had not.
    Booking expected = sent.Booking;
    if (vt::text::Trim(expected.Ref) != stored.Ref) return false;
    expected.Ref = stored.Ref;
    expected.ChangedAt = stored.ChangedAt;
    expected.OwnerObjectId = stored.OwnerObjectId;
    // Compared as written: the parties' lists are equal only as the same list.
    const vt::json::SerializerOptions as{};
    if (vt::json::Serialize(expected, as) != vt::json::Serialize(stored, as) || lines.size() != sent.Containers.size())
        return false;
    // Lines are compared by position, so the caller has to pass the stored ones in sequence order.
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& line = sent.Containers[i];
        if (lines[i].Size != line.Size || lines[i].Number != BookingRules::Normalise(line.Number)) return false;
        // A line sent without an id is new and accepts whatever id it was given; a line sent with
        // one has to keep it.
        if (line.LineId && !line.LineId->empty() && lines[i].LineId != line.LineId) return false;
    }
    return true;
}

vt::Task<std::optional<Booking>> BookingEditorPage::LandedAsync(BookingSave earlier, vt::CancellationToken token) {
    auto self = Self();
    const std::string ref = vt::text::Trim(earlier.Booking.Ref);
    // A booking left to be numbered cannot be told from any other new one.
    if (ref.empty()) co_return std::nullopt;
    auto rows = co_await Port<IBookingQueries>()->ListAsync(token);
    auto found = std::find_if(rows.begin(), rows.end(), [&](const BookingRow& row) { return row.Booking.Ref == ref; });
    if (found == rows.end()) co_return std::nullopt;
    const Booking stored = found->Booking;
    auto lines = co_await Port<IBookingQueries>()->ContainersAsync(ref, token);
    std::vector<BookingContainer> storedLines(lines.begin(), lines.end());
    // Puts the lines in the order HoldsSave compares them in; the query's own order is not relied
    // on.
    std::sort(storedLines.begin(), storedLines.end(),
              [](const BookingContainer& a, const BookingContainer& b) { return a.Seq < b.Seq; });
    if (!HoldsSave(stored, storedLines, earlier)) co_return std::nullopt;
    co_return stored;
}

vt::Task<> BookingEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = Self();
    auto send = [&](const Booking& booking, BookingStatus to) {
        return Port<IBookingTransitions>()->TransitionAsync(booking.Ref, to, token);
    };
    const auto target = TargetOf(label);
    auto result = co_await MovedAsync(target, &BookingSaved::Booking, send);
    // Without a result the status, the stamp and the badge stay as they were. The lines below rely
    // on a result coming back only when there was a target and a stored booking.
    if (!result) co_return;
    m_status = *target;
    // The move stamped the booking anew; a later save sends that stamp, so it is not taken for stale.
    m_record->ChangedAt = result->Booking->ChangedAt;
    Form()->RefreshSave();
    ShowStatus();
}

vt::Task<> BookingEditorPage::RefreshOrdersAsync(vt::CancellationToken token) {
    auto self = Self();
    // A new booking has no orders to read, and the orders port may be null.
    if (!m_record || !Port<IOrderQueries>()) co_return;
    const std::string reference = m_record->Ref;
    auto orders = co_await Port<IOrderQueries>()->ForBookingWithTripsAsync(reference, token);
    co_await FrameSwitchAwaitable(Frame());
    ShowOrders(std::vector<BookingOrder>(orders.begin(), orders.end()));
}

// ---- the editor as the module shell holds it ------------------------------------------------------------

// The module's record editors open this editor over these ports; the orders and rating ports may be
// missing.
void BookingEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Bookings, &ZiverurUseCases::BookingTransitions,
                              &ZiverurUseCases::BookingCommands>;
    // The lambda runs for each request and builds a new page, so two requests do not share an
    // editor through it.
    editors.Register<Needs>("booking", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        const auto& ports = at.Ports;
        auto page = Create(ports.Bookings, ZiverurRecordEditors::RecordOf(request, &BookingRow::Booking), ports.Orders,
                           ports.BookingTransitions, ports.BookingCommands, at.Contracts());
        page->SetRating(ports.RatingQuery);
        page->SetChargedRecords(ports.ChargedRecords);
        page->SetInitialTab(request.Tab);
        // An order raised from the booking opens in the booking editor's place and comes back to it; a
        // saved order refreshes the booking's Orders tab, then whatever lists orders.
        std::weak_ptr<BookingEditorPage> weak = page;
        // The page owns this event, so it is captured weakly. The editors are captured by
        // reference and therefore have to outlive the page.
        page->RaiseOrderRequested.Add([&at, weak](const std::string& bookingRef) {
            auto back = weak.lock();
            if (!back || !at.Show) return;
            auto order = at.Open(EditorRequest{"order", nullptr, bookingRef, std::nullopt});
            // Only an order editor gets the handler below; anything else, or nothing, leaves the
            // booking in place.
            if (!order || !std::dynamic_pointer_cast<OrderRecordEditor>(order)) return;
            order->Closed().Add([&at, weak](const bool& changed) {
                auto back = weak.lock();
                if (!back) return;
                // The booking comes back whether or not the order was saved; the refresh and the
                // notice to the lists follow only when it was.
                if (at.Show) at.Show(back);
                if (!changed) return;
                at.Track(back->RefreshOrdersAsync());
                if (at.OrderSaved) at.OrderSaved();
            });
            // Shown last, once the closing handler is attached, so that closing the order leads
            // back to the booking.
            at.Show(order->Element());
        });
        return at.Opened(page);
    });
}

} // namespace Vantrel::Ziverur::Presentation
