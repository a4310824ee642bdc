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

QuoteEditorPage::QuoteEditorPage(std::shared_ptr<IQuoteQueries> service, std::optional<Quote> quote,
                                 std::shared_ptr<IQuoteConversion> conversion,
                                 std::shared_ptr<IQuoteTransitions> transitions,
                                 std::shared_ptr<IQuoteCommands> saves,
                                 const Markup::CarriedContracts& contracts)
    : ChargedEditorPage(contracts, EditorSpec(FormFile, "quotes.view.json", "quote", !quote)),
      m_service(std::move(service)), m_conversion(std::move(conversion)),
      m_transitions(std::move(transitions)), m_saves(std::move(saves)), m_quote(std::move(quote)) {
    if (!m_saves)
        throw vt::ArgumentNullException("saves", "the quote editor saves through IQuoteCommands (AB#3895)");
    if (!m_transitions) throw vt::ArgumentNullException("transitions");
    if (!m_service) throw vt::ArgumentNullException("service");
    if (m_quote) m_status = m_quote->Status;
    ShowHeader(m_quote ? m_quote->Ref : std::string(NewTitle));
}

std::shared_ptr<QuoteEditorPage> QuoteEditorPage::Create(std::shared_ptr<IQuoteQueries> service,
                                                         std::optional<Quote> quote,
                                                         std::shared_ptr<IQuoteConversion> conversion,
                                                         std::shared_ptr<IQuoteTransitions> transitions,
                                                         std::shared_ptr<IQuoteCommands> saves,
                                                         const Markup::CarriedContracts& contracts) {
    return Make<QuoteEditorPage>(std::move(service), std::move(quote), std::move(conversion),
                                 std::move(transitions), std::move(saves), contracts);
}

void QuoteEditorPage::Wired() {
    std::weak_ptr<QuoteEditorPage> weak = std::static_pointer_cast<QuoteEditorPage>(shared_from_this());
    ShowStatus();
    LockReference(m_quote.has_value());
    WireCharges(RequiredCollection(FormFile, "Charges"), [weak] {
        auto self = weak.lock();
        if (!self) return ChargesTab::RatingContext{};
        auto context = self->PickedRatingContext();
        if (auto size = self->Form()->Field<ComboBox>("size")) context.DefaultSize = size->SelectedItem().value_or("");
        return context;
    });
    WireParties(FormFile, "QuoteEditorPage", m_service);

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

bool QuoteEditorPage::IsPriceSheet() const {
    auto kind = Form()->Field<ComboBox>("kind");
    return kind && kind->SelectedItem() == std::optional<std::string>(PriceSheetText);
}

void QuoteEditorPage::GateContainers() {
    m_containers->SetAddRefusal(IsPriceSheet() ? m_containers->Contract().RefusalRule : std::nullopt);
}

void QuoteEditorPage::DuplicateLastLine() {
    if (m_containers->Values().empty() || !m_containers->CanAdd()) return;
    auto rows = m_containers->Values();
    auto copy = rows.back();
    copy["qty"] = "1";
    rows.push_back(std::move(copy));
    m_containers->Show(rows);
    Form()->Frame()->ShowDirty(true);
}

std::vector<QuoteContainerLine> QuoteEditorPage::ContainerLines() const {
    std::vector<QuoteContainerLine> lines;
    for (const auto& row : m_containers->Values()) {
        const auto qty = CollectionTab::ValueIn(row, "qty");
        lines.push_back({CollectionTab::TextIn(row, "size"), qty ? WholeNumber(*qty).value_or(0) : 0,
                         CollectionTab::TextIn(row, "note")});
    }
    return lines;
}

// ---- status ------------------------------------------------------------------------------------------

StatusTone QuoteEditorPage::ToneOf(const std::string& text) {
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
    PartiesBinding::Picks picks;
    if (!m_quote) return picks;
    for (const auto& party : m_quote->PartyList())
        picks[party.Role] = {party.OrganizationId, CollectionTab::Present(party.ContactId)};
    auto customer = picks.find("customer");
    auto contact = customer != picks.end() ? customer->second.second : std::nullopt;
    picks["customer"] = {CollectionTab::Present(m_quote->CustomerOrganizationId), contact};
    return picks;
}

Quote QuoteEditorPage::Read() const {
    Quote quote;
    quote.Ref = m_quote ? m_quote->Ref : Text("ref");
    quote.CustomerRef = Text("custRef");
    quote.Kind = IsPriceSheet() ? QuoteKind::PriceSheet : QuoteKind::Quote;
    quote.CustomerOrganizationId = SelectedId("customerId");
    if (auto valid = Form()->Field<DatePicker>("valid")) quote.ValidUntil = valid->SelectedDate();
    if (auto lane = SelectedId("lane"); !lane.empty()) quote.LaneCode = lane;
    if (auto size = Form()->Field<ComboBox>("size")) quote.Equipment = size->SelectedItem().value_or("");
    const std::string expected = vt::text::Trim(Text("ctrs"));
    quote.ContainersExpected = expected.empty() ? 0 : WholeNumber(expected).value_or(-1);
    quote.Status = m_status.value_or(QuoteStatus::Draft);
    quote.BookingRef = m_quote ? m_quote->BookingRef : std::nullopt;
    quote.ChangedAt = m_quote ? m_quote->ChangedAt : std::nullopt;
    quote.Parties = vt::ReadOnlyList<RecordParty>(m_parties->Parties());
    return quote;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> QuoteEditorPage::LoadAsync(vt::CancellationToken token) {
    return GuardLoadAsync(LoadRecordAsync(std::move(token)), "The quote could not be loaded: ");
}

vt::Task<> QuoteEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<QuoteEditorPage>(shared_from_this());
    // Each read waits for the one before it.
    auto customers = co_await m_service->CustomerChoicesAsync(token);
    auto lanes = co_await m_service->LaneChoicesAsync(token);
    const std::string reference = m_quote ? m_quote->Ref : std::string();
    vt::ReadOnlyList<QuoteContainer> lines;
    QuoteCharges charges;
    if (m_quote) {
        lines = co_await m_service->ContainersAsync(reference, token);
        charges = co_await m_service->ChargesAsync(reference, token);
    }
    std::vector<vt::ReadOnlyList<Charge>> charged{charges.Own, charges.MovedAway};
    auto codes = co_await ChargeCodesAsync(m_service, std::move(charged), token);
    co_await FrameSwitchAwaitable(Frame());

    PartiesBinding::Choices partyChoices;
    FillCustomersAndLanes(customers, lanes, partyChoices);

    const std::optional<Quote>& quote = m_quote;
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

    std::vector<Row> lineValues;
    std::vector<ChargesTab::ContainerLine> chargeLines;
    for (const auto& line : lines) {
        lineValues.push_back(
            Row{{"size", line.Size}, {"qty", std::to_string(line.Qty)}, {"note", line.Note}});
        chargeLines.push_back({line.Id(), line.Size, std::string(), line.Seq});
    }
    m_containers->Show(lineValues);
    GateContainers();
    auto listOf = [](const vt::ReadOnlyList<Charge>& list) {
        return list.IsNull() ? std::vector<Charge>() : std::vector<Charge>(list.begin(), list.end());
    };
    ShowCharges(codes, listOf(charges.Own), listOf(charges.MovedAway), {}, std::move(chargeLines));
    auto picks = Picks();
    co_await ShowPartiesAndOpenAsync(std::move(partyChoices), std::move(picks), token);
}

vt::Task<> QuoteEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<QuoteEditorPage>(shared_from_this());
    if (RefuseAfterFailedLoad()) co_return;
    QuoteSave save;
    save.Quote = Read();
    auto lines = ContainerLines();
    auto charges = m_charges->Lines();
    if (auto refusal = QuoteRules::ContainersRefusal(save.Quote.Kind, lines)) {
        // A line without its size or quantity is marked there; a price sheet's containers are refused
        // as a whole.
        const auto line = std::find_if(lines.begin(), lines.end(), [](const QuoteContainerLine& each) {
            return each.Size.empty() || each.Qty <= 0;
        });
        if (save.Quote.Kind != QuoteKind::PriceSheet && line != lines.end())
            RefuseCell("Containers", static_cast<int32_t>(line - lines.begin()), line->Size.empty() ? "size" : "qty",
                       std::move(*refusal), true);
        else
            SaveRefused(refusal);
        co_return;
    }
    if (RefuseCharges()) co_return;
    save.Create = !m_quote;
    save.Containers = vt::ReadOnlyList<QuoteContainerLine>(std::move(lines));
    save.Charges = vt::ReadOnlyList<ChargeLineInput>(std::move(charges));
    auto saved = co_await m_saves->SaveAsync(save, token);
    co_await FrameSwitchAwaitable(Frame());
    SaveAnswered(saved.Quote.has_value(), saved.Refusal);
}

vt::Task<> QuoteEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<QuoteEditorPage>(shared_from_this());
    if (!m_quote) co_return;
    auto target = TargetOf(label);
    if (!target) co_return;
    const std::string reference = m_quote->Ref;
    const QuoteStatus status = *target;
    std::optional<std::string> refusal;
    std::optional<std::string> note;
    bool stored = false;
    if (status != QuoteStatus::Converted) {
        auto moved = co_await m_transitions->TransitionAsync(reference, status, token);
        refusal = moved.Refusal;
        stored = moved.Quote.has_value();
        if (moved.Quote) m_quote->ChangedAt = moved.Quote->ChangedAt;
    } else if (m_conversion) {
        auto booked = co_await m_conversion->ConvertAsync(reference, token);
        refusal = booked.Refusal;
        stored = booked.Booking.has_value();
        if (booked.Booking) {
            note = "Booked as " + booked.Booking->Ref + ".";
            m_quote->BookingRef = booked.Booking->Ref;
        }
    } else {
        refusal = NoBookings;
    }
    co_await FrameSwitchAwaitable(Frame());
    // An answer that stored nothing is no move, whether or not it says why.
    if (!MoveStored(refusal, stored)) co_return;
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
        page->SetRating(ports.RatingQuery);
        page->SetInitialTab(request.Tab);
        return at.Opened(page);
    });
}

} // namespace Vantrel::Ziverur::Presentation
