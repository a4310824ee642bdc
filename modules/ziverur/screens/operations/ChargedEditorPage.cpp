/*
 * Holds what editors of records with charges and parties have in common: reading charge codes and
 * contacts, wiring the two helpers, filling lookups and refusing faulty charges. WireParties and
 * WireCharges create m_parties and m_charges, and the methods that show or check data use those
 * pointers unchecked, so wiring comes first. The callbacks handed to the helpers hold the page
 * weakly, so they do not keep a closed editor alive. Showing runs from the lookups through the
 * charges to ShowPartiesAndOpenAsync, which ends by selecting the initial tab.
 */
#include "Ziverur/Presentation/ChargedEditorPage.h"

#include "Ziverur/Presentation/RecordTexts.h"

#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

// The base class takes the frame first, since Frame() is then read back to pass it on. m_parties
// is used without a check, so WireParties must have run before this.
void ChargedEditorPage::SetFrame(std::shared_ptr<FrameDispatcher> frame) {
    RecordEditorPage::SetFrame(std::move(frame));
    m_parties->SetFrame(Frame());
}

// Collects the code ids already used by the charges so that they can be asked for along with the
// choices. Null lists are skipped, and duplicates are kept.
std::vector<std::string> ChargedEditorPage::UsedCodes(const std::vector<vt::ReadOnlyList<Charge>>& lists) {
    std::vector<std::string> used;
    for (const auto& list : lists)
        if (!list.IsNull())
            for (const auto& charge : list)
                used.push_back(charge.ChargeCodeId);
    return used;
}

// Reports unavailable charge codes as a Refusal in the result instead of throwing, so the editor
// can still open. The lists are taken by value because a coroutine's reference parameters could
// dangle once it suspends.
vt::Task<ChargedEditorPage::ChargeCodes>
ChargedEditorPage::ChargeCodesAsync(std::vector<vt::ReadOnlyList<Charge>> lists, vt::CancellationToken token) const {
    // Read before the first suspension: the codes come back to whoever keeps the page.
    const auto queries = m_chargedRecords;
    vt::ReadOnlyList<std::string> used(UsedCodes(lists));
    ChargeCodes codes;
    if (!queries) {
        codes.Refusal = NoChargeCodes;
        co_return codes;
    }
    try {
        codes.Codes = co_await queries->ChargeCodeChoicesAsync(used, token);
    } catch (const AccountingNotComposedException&) {
        // Just this exception becomes a refusal. Any other failure, cancellation included, travels
        // to the awaiting caller.
        codes.Refusal = NoChargeCodes;
    }
    co_return codes;
}

vt::Task<vt::ReadOnlyList<PartyContact>> ChargedEditorPage::PartyContactsAsync(const std::string& organization,
                                                                              vt::CancellationToken token) const {
    // Not a coroutine: without a query port it returns an already completed task holding a default
    // list, so callers can await it in either case.
    if (!m_chargedRecords) return vt::Task<vt::ReadOnlyList<PartyContact>>::FromResult(vt::ReadOnlyList<PartyContact>());
    return m_chargedRecords->PartyContactsAsync(organization, token);
}

// shared_from_this needs the page to be owned by a shared_ptr already, so this cannot run in the
// constructor. The callback keeps the page pointer as it is, without copying the text, so the name
// must outlive the binding; a string literal does.
void ChargedEditorPage::WireParties(const char* formFile, const char* page) {
    auto self = std::static_pointer_cast<ChargedEditorPage>(shared_from_this());
    std::weak_ptr<ChargedEditorPage> weak = self;
    m_parties = PartiesBinding::OfEditor(
        self, formFile, [weak, page](const std::string& organization, vt::CancellationToken token) {
            auto alive = weak.lock();
            // A contact lookup that arrives after the editor has gone fails with the page's name
            // rather than touching a destroyed object.
            if (!alive) throw vt::ObjectDisposedException(page);
            return alive->PartyContactsAsync(organization, token);
        });
}

void ChargedEditorPage::WireCharges(std::shared_ptr<Markup::CollectionTab> tab) {
    std::weak_ptr<ChargedEditorPage> weak = std::static_pointer_cast<ChargedEditorPage>(shared_from_this());
    m_charges = std::make_shared<ChargesTab>(std::move(tab));
    // The rating port and the context are passed as callbacks, not values, so m_rating and the
    // user's picks are read when rating is requested. A port set after wiring is therefore still
    // found.
    m_charges->WireRating(
        weak,
        [weak] {
            auto self = weak.lock();
            return self ? self->m_rating : nullptr;
        },
        [weak] {
            auto self = weak.lock();
            return self ? self->RatingContext() : ChargesTab::RatingContext{};
        });
}

// Uses the lane and customer picked in the form at this moment, saved or not. DefaultSize is left
// as constructed.
ChargesTab::RatingContext ChargedEditorPage::PickedRatingContext() const {
    ChargesTab::RatingContext context;
    context.LaneCode = SelectedId("lane");
    context.CustomerOrganizationId = SelectedId("customerId");
    return context;
}

// Only disables: passing false changes nothing and does not enable a field that was locked
// earlier.
void ChargedEditorPage::LockReference(bool stored) {
    if (!stored) return;
    if (auto ref = Form()->Field<TextBox>("ref")) ref->SetIsEnabled(false);
}

// Turns a missing tab into an error that names the form file and label, instead of a null pointer
// that would fail later at some distance from the cause.
std::shared_ptr<Markup::CollectionTab> ChargedEditorPage::RequiredCollection(const char* formFile,
                                                                             const std::string& label) const {
    auto tab = Form()->Collection(label);
    if (!tab)
        throw vt::InvalidOperationException(std::string(formFile) + " has no collection tab '" + label + "'.");
    return tab;
}

// The row id is the lane code, which is why the selected id of the lane field can serve directly
// as LaneCode in PickedRatingContext.
std::vector<LookupRow> ChargedEditorPage::LaneRows(const vt::ReadOnlyList<Lane>& lanes) {
    std::vector<LookupRow> rows;
    for (const auto& lane : lanes)
        rows.push_back(TextRow(lane.Code, {{"id", lane.Code}, {"name", lane.Name}}));
    return rows;
}

// Fills the form's customer and lane lookups and returns the same customers as choices for the
// parties, so both places offer the same names.
PartiesBinding::Choices ChargedEditorPage::FillCustomersAndLanes(const CustomersAndLanes& read) {
    PartiesBinding::Choices choices;
    std::vector<LookupRow> customerRows;
    for (const auto& customer : read.Customers) {
        customerRows.push_back(
            TextRow(customer.Id,
                    {{"organizationId", customer.Id}, {"name", OrganizationName(customer)}, {"code", ""}}));
        choices["customer"].push_back({customer.Id, OrganizationName(customer)});
    }
    // Copied after the loop has finished; any earlier, billTo would miss customers.
    choices["billTo"] = choices["customer"];
    FillLookup("customerId", std::move(customerRows));
    FillLookup("lane", LaneRows(read.Lanes));
    return choices;
}

void ChargedEditorPage::ShowCharges(const ChargeCodes& codes, const vt::ReadOnlyList<Charge>& own,
                                    const vt::ReadOnlyList<Charge>& moved, std::vector<ChargesTab::Choice> payees,
                                    std::vector<ChargesTab::ContainerLine> lines) {
    m_charges->Show(codes.Codes.Vector(), own.Vector(), moved.Vector(), std::move(payees), std::move(lines));
    // Existing charges are still shown when the codes could not be read; the refusal is put on
    // adding new ones.
    if (codes.Refusal) m_charges->Tab()->SetAddRefusal(codes.Refusal);
}

// Keyed by role, so if two parties share a role the later one in the list replaces the earlier.
PartiesBinding::Picks ChargedEditorPage::PicksOf(const vt::ReadOnlyList<RecordParty>& parties) {
    PartiesBinding::Picks picks;
    for (const auto& party : parties)
        picks[party.Role] = {party.OrganizationId, Markup::CollectionTab::Present(party.ContactId)};
    return picks;
}

void ChargedEditorPage::PickOrganization(PartiesBinding::Picks& picks, const std::string& role,
                                         const std::string& organization) {
    // Indexing creates the role when it is absent. Only the organization half of the pick is
    // replaced, and a contact already held there stays.
    auto& pick = picks[role];
    pick.first = Markup::CollectionTab::Present(organization);
}

// Holding self keeps the page alive across both awaits. The picks are read before the first
// suspension, so they reflect the form as it stood when showing began.
vt::Task<> ChargedEditorPage::ShowPartiesAndOpenAsync(PartiesBinding::Choices choices, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<ChargedEditorPage>(shared_from_this());
    auto picks = Picks();
    m_parties->SetFrame(Frame());
    co_await PartiesBinding::ShowAsync(m_parties, std::move(choices), std::move(picks), token);
    // The continuation may resume off the frame, so it switches back before touching tabs and the
    // Save state.
    co_await FrameSwitchAwaitable(Frame());
    SelectTab(m_initialTab);
    Form()->RefreshSave();
}

// Returns true when a charge was refused, and has then already marked the faulty cell with its
// sentence. The row in the fault is the tab's own row index, so it can be passed on unchanged.
bool ChargedEditorPage::RefuseCharges() {
    auto fault = m_charges->Refused();
    if (!fault) return false;
    RefuseCell("Charges", fault->Row, fault->Column, std::move(fault->Sentence), true);
    return true;
}

} // namespace Vantrel::Ziverur::Presentation
