/*
 * Runs the form on which a quote is created, changed and moved from status to status. A load reads
 * the choices, then the stored containers and charges, and fills the form and its tabs. Saving
 * gathers form, containers and charges into one QuoteSave and sends it only when the container and
 * charge checks pass. A move goes straight to the transition or conversion port without saving the
 * form. It then updates m_status and parts of m_record, from which Read builds the next save, so
 * the two must stay in step with what was stored.
 */
#include "Ziverur/Presentation/QuoteEditorPage.h"

#include "Ziverur/Application/QuoteRow.h"
#include "Ziverur/Application/QuoteRules.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

using Markup::CollectionTab;

std::optional<int32_t> WholeNumber(const std::string& text) {
    return vt::Int32::TryParse(vt::text::Trim(text), vt::CultureInfo::InvariantCulture());
}

} // namespace

void QuoteEditorPage::Wired() {
    GuardLoad("The quote could not be loaded: ");
    Require<IQuoteCommands>("saves", "the quote editor saves through IQuoteCommands (AB#3895)");
    Require<IQuoteTransitions>("transitions");
    Require<IQuoteQueries>("service");
    // From here on m_status is the current status. A move changes it but leaves m_record->Status
    // as loaded, so read the status from m_status.
    if (m_record) m_status = m_record->Status;
    ShowHeader(m_record ? m_record->Ref : std::string(NewTitle));

    // Handlers hold the page weakly, since the controls they hang on belong to the page and a
    // strong pointer would keep it alive.
    auto weak = Weak();
    ShowStatus();
    WireChargesAndParties(FormFile, "QuoteEditorPage", m_record.has_value());

    // Set before the kind handler below is attached, because GateContainers uses m_containers
    // without a null check.
    m_containers = RequiredCollection(FormFile, "Containers");
    m_containers->ActRequested.Add([weak](const std::string& act, int32_t) {
        if (auto self = weak.lock(); self && act == "duplicate") self->DuplicateLastLine();
    });
    if (auto kind = Form()->Field<ComboBox>("kind"))
        kind->SelectionChanged.Add([weak](const int32_t&) {
            if (auto self = weak.lock()) self->GateContainers();
        });
}

// ---- fields ------------------------------------------------------------------------------------------

ChargesTab::RatingContext QuoteEditorPage::RatingContext() const {
    auto context = PickedRatingContext();
    if (auto size = Form()->Field<ComboBox>("size")) context.DefaultSize = size->SelectedItem().value_or("");
    return context;
}

// No kind field or no selection counts as an ordinary quote, and Read stores it as one.
bool QuoteEditorPage::IsPriceSheet() const {
    auto kind = Form()->Field<ComboBox>("kind");
    return kind && kind->SelectedItem() == std::optional<std::string>(PriceSheetText);
}

void QuoteEditorPage::GateContainers() {
    // Passing nullopt lifts the refusal again when the kind changes back from a price sheet.
    m_containers->SetAddRefusal(IsPriceSheet() ? m_containers->Contract().RefusalRule : std::nullopt);
}

void QuoteEditorPage::DuplicateLastLine() {
    // An empty tab has no line to copy, and CanAdd keeps this shortcut from getting round the
    // limits on adding a line.
    if (m_containers->Values().empty() || !m_containers->CanAdd()) return;
    auto rows = m_containers->Values();
    auto copy = rows.back();
    // The copy keeps the size and note but starts at one container: a last line of 4 is followed
    // by a line of 1.
    copy["qty"] = "1";
    rows.push_back(std::move(copy));
    m_containers->Show(rows);
    // The rows were replaced by code and not typed, so the form is marked as changed here.
    Form()->Frame()->ShowDirty(true);
}

// Gives exactly one line per row, in row order, even for unfinished rows. SaveAsync relies on this
// to turn a line's position into the row to mark.
std::vector<QuoteContainerLine> QuoteEditorPage::ContainerLines() const {
    std::vector<QuoteContainerLine> lines;
    for (const auto& row : m_containers->Values()) {
        // A missing or unreadable quantity becomes 0, which SaveAsync treats as a cell still to be
        // filled.
        const auto qty = CollectionTab::ValueIn(row, "qty");
        lines.push_back({CollectionTab::TextIn(row, "size"), qty ? WholeNumber(*qty).value_or(0) : 0,
                         CollectionTab::TextIn(row, "note")});
    }
    return lines;
}

// ---- status ------------------------------------------------------------------------------------------

StatusTone QuoteEditorPage::ToneOf(const std::string& text) {
    // Works on the enum names ShowStatus passes in; a status not named here, Draft included, is
    // neutral.
    if (text == "Sent") return StatusTone::New;
    if (text == "Accepted" || text == "Converted") return StatusTone::Pass;
    if (text == "Expired") return StatusTone::Warn;
    return StatusTone::Neutral;
}

std::optional<QuoteStatus> QuoteEditorPage::TargetOf(const std::string& label) {
    return MoveTarget<QuoteStatus>(label);
}

void QuoteEditorPage::ShowStatus() {
    Form()->ShowStatus(m_status ? std::optional<std::string>(vt::EnumName(*m_status)) : std::nullopt,
                       [](const std::string& text) { return static_cast<int32_t>(ToneOf(text)); });
}

// ---- parties and reading the form --------------------------------------------------------------------

PartiesBinding::Picks QuoteEditorPage::Picks() const {
    if (!m_record) return {};
    auto picks = PicksOf(m_record->PartyList());
    // The customer is held on the quote itself, so it is added to the picks taken from the party
    // list.
    PickOrganization(picks, "customer", m_record->CustomerOrganizationId);
    return picks;
}

Quote QuoteEditorPage::Read() const {
    Quote quote;
    // The reference is typed only for a new quote; a stored one keeps its own.
    quote.Ref = m_record ? m_record->Ref : Text("ref");
    quote.CustomerRef = Text("custRef");
    quote.Kind = IsPriceSheet() ? QuoteKind::PriceSheet : QuoteKind::Quote;
    quote.CustomerOrganizationId = SelectedId("customerId");
    if (auto valid = Form()->Field<DatePicker>("valid")) quote.ValidUntil = valid->SelectedDate();
    if (auto lane = SelectedId("lane"); !lane.empty()) quote.LaneCode = lane;
    if (auto size = Form()->Field<ComboBox>("size")) quote.Equipment = size->SelectedItem().value_or("");
    const std::string expected = vt::text::Trim(Text("ctrs"));
    // Blank means 0 and "12" means 12, while "a dozen" becomes -1, so unreadable text is not
    // mistaken for a blank.
    quote.ContainersExpected = expected.empty() ? 0 : WholeNumber(expected).value_or(-1);
    quote.Status = m_status.value_or(QuoteStatus::Draft);
    // Neither value is a form field. They are carried over from m_record, which MoveAsync updates,
    // so a save after a move sends the newer ones.
    quote.BookingRef = m_record ? m_record->BookingRef : std::nullopt;
    quote.ChangedAt = m_record ? m_record->ChangedAt : std::nullopt;
    quote.Parties = vt::ReadOnlyList<RecordParty>(m_parties->Parties());
    return quote;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> QuoteEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Held for the whole coroutine, so the page outlives each wait.
    auto self = Self();
    // Each read waits for the one before it.
    auto choices = co_await CustomersAndLanesAsync(Port<IQuoteQueries>(), token);
    const std::string reference = m_record ? m_record->Ref : std::string();
    vt::ReadOnlyList<QuoteContainer> lines;
    QuoteCharges charges;
    // A new quote has nothing stored to read; its lines and charges stay empty.
    if (m_record) {
        lines = co_await Port<IQuoteQueries>()->ContainersAsync(reference, token);
        charges = co_await Port<IQuoteQueries>()->ChargesAsync(reference, token);
    }
    // Copies of both lists go to the code lookup, because charges is used again below. Charges
    // moved away are included since they are shown too.
    std::vector<vt::ReadOnlyList<Charge>> charged{charges.Own, charges.MovedAway};
    auto codes = co_await ChargeCodesAsync(std::move(charged), token);
    co_await FrameSwitchAwaitable(Frame());

    // The customer and lane lists are filled first, so the values set below have entries to match.
    auto partyChoices = FillCustomersAndLanes(choices);

    const std::optional<Quote>& quote = m_record;
    Form()->Frame()->LoadRecord([&] {
        Form()->SetValue("ref", quote ? quote->Ref : std::string());
        Form()->SetValue("custRef", quote ? quote->CustomerRef : std::string());
        Form()->SetValue("kind", !quote || quote->Kind == QuoteKind::Quote ? "Quote" : PriceSheetText);
        Form()->SetValue("customerId",
                         quote ? CollectionTab::Present(quote->CustomerOrganizationId) : std::nullopt);
        Form()->SetValue("lane", quote ? quote->LaneCode : std::nullopt);
        OfferStored(Form()->Field<ComboBox>("size").get(), quote ? quote->Equipment : std::string());
        if (auto valid = Form()->Field<DatePicker>("valid"))
            valid->SetSelectedDate(quote ? quote->ValidUntil : std::nullopt);
        Form()->SetValue("ctrs", quote ? std::to_string(quote->ContainersExpected) : std::string());
    });

    // The same stored lines in two shapes: text cells under the keys ContainerLines reads back,
    // and ids with sequence numbers for the charges tab.
    std::vector<Row> lineValues;
    std::vector<ChargesTab::ContainerLine> chargeLines;
    for (const auto& line : lines) {
        lineValues.push_back(
            Row{{"size", line.Size}, {"qty", std::to_string(line.Qty)}, {"note", line.Note}});
        chargeLines.push_back({line.Id(), line.Size, std::string(), line.Seq});
    }
    m_containers->Show(lineValues);
    // Called here as well as from the kind handler, so the gate is right even when loading the
    // kind changes no selection.
    GateContainers();
    ShowCharges(codes, charges.Own, charges.MovedAway, {}, std::move(chargeLines));
    co_await ShowPartiesAndOpenAsync(std::move(partyChoices), token);
}

vt::Task<> QuoteEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    QuoteSave save;
    save.Quote = Read();
    auto lines = ContainerLines();
    auto charges = m_charges->Lines();
    if (auto refusal = QuoteRules::ContainersRefusal(save.Quote.Kind, lines)) {
        // A line without its size or quantity is marked there; a price sheet's containers are refused
        // as a whole.
        const auto line = std::find_if(lines.begin(), lines.end(), [](const QuoteContainerLine& each) {
            // Finds the first unfinished line. With a size on both lines and quantities 2 and 0,
            // that is the second, so row 1, counted from zero, is marked at "qty".
            return each.Size.empty() || each.Qty <= 0;
        });
        // When each line is complete, or the kind itself forbids containers, no single cell is to
        // blame and the refusal is shown for the whole form.
        if (save.Quote.Kind != QuoteKind::PriceSheet && line != lines.end())
            RefuseCell("Containers", static_cast<int32_t>(line - lines.begin()), line->Size.empty() ? "size" : "qty",
                       std::move(*refusal), true);
        else
            SaveRefused(refusal);
        co_return;
    }
    if (RefuseCharges()) co_return;
    // An editor opened without a record creates; with one it updates.
    save.Create = !m_record;
    save.Containers = vt::ReadOnlyList<QuoteContainerLine>(std::move(lines));
    save.Charges = vt::ReadOnlyList<ChargeLineInput>(std::move(charges));
    co_await SaveAnsweredAsync(Port<IQuoteCommands>()->SaveAsync(save, token), &QuoteSaved::Quote);
}

vt::Task<> QuoteEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = Self();
    // A quote not yet stored has nothing to move, and a label that matches no status is ignored.
    if (!m_record) co_return;
    auto target = TargetOf(label);
    if (!target) co_return;
    const std::string reference = m_record->Ref;
    const QuoteStatus status = *target;
    std::optional<std::string> refusal;
    std::optional<std::string> note;
    bool stored = false;
    // Converted is not a plain transition: it makes a booking, so it goes through the conversion
    // port.
    if (status != QuoteStatus::Converted) {
        auto moved = co_await Port<IQuoteTransitions>()->TransitionAsync(reference, status, token);
        refusal = moved.Refusal;
        stored = moved.Quote.has_value();
        // Read sends ChangedAt back with the next save, so it has to follow the move or that save
        // would carry the time from before it.
        if (moved.Quote) m_record->ChangedAt = moved.Quote->ChangedAt;
    } else if (Port<IQuoteConversion>()) {
        auto booked = co_await Port<IQuoteConversion>()->ConvertAsync(reference, token);
        refusal = booked.Refusal;
        stored = booked.Booking.has_value();
        if (booked.Booking) {
            note = "Booked as " + booked.Booking->Ref + ".";
            m_record->BookingRef = booked.Booking->Ref;
        }
    } else {
        // stored stays false here, so the move ends at the check below and the status is
        // unchanged.
        refusal = NoBookings;
    }
    co_await FrameSwitchAwaitable(Frame());
    // An answer that stored nothing is no move, whether or not it says why.
    if (!MoveStored(refusal, stored)) co_return;
    // Set only once the move is stored, and before ShowStatus, which draws from it.
    m_status = status;
    Form()->RefreshSave();
    ShowStatus();
    if (note) ShowRefusal(note);
}

// The module's record editors open this editor over these ports.
void QuoteEditorPage::Register(ZiverurRecordEditors& editors) {
    // Without the conversion port a quote is not booked from its editor.
    using Needs = EditorPorts<&ZiverurUseCases::Quotes, &ZiverurUseCases::QuoteTransitions,
                              &ZiverurUseCases::QuoteCommands>;
    editors.Register<Needs>("quote", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        const auto& ports = at.Ports;
        auto page = Create(ports.Quotes, ZiverurRecordEditors::RecordOf(request, &QuoteRow::Quote),
                           ports.QuoteConversion, ports.QuoteTransitions, ports.QuoteCommands, at.Contracts());
        // Rating, charged records and the starting tab are set before the page is handed to
        // Opened.
        page->SetRating(ports.RatingQuery);
        page->SetChargedRecords(ports.ChargedRecords);
        page->SetInitialTab(request.Tab);
        return at.Opened(page);
    });
}

} // namespace Vantrel::Ziverur::Presentation
