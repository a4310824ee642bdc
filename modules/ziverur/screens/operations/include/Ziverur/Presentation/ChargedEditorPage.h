#pragma once

// What the order, booking and quote editors share: a record form with a Charges tab, rated through the
// charge rating port, and a Parties tab; the tab to open first; and the steps of their loads that read
// the charge codes, fill the customer and lane lookups and, last, show the charges and parties and open
// Save. The charge codes and the people of a party are read through the port the three share
// (IChargedRecordQueries), the codes with those of the record's charges kept; without Accounting
// composed, or without that port, the Charges tab refuses new lines with NoChargeCodes.

#include "Markup/Entity/RecordEditorPage.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/IChargeRating.h"
#include "Ziverur/Application/IChargedRecordQueries.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PartiesBinding.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ChargedEditorPage : public Markup::RecordEditorPage {
public:
    static constexpr const char* NoChargeCodes =
        "Accounting is not composed in this host, so no charge code can be picked.";

    // The parties tab reads on the same frame.
    void SetFrame(std::shared_ptr<FrameDispatcher> frame);
    const std::optional<std::string>& InitialTab() const { return m_initialTab; }
    void SetInitialTab(std::optional<std::string> tab) { m_initialTab = std::move(tab); }
    const std::shared_ptr<Application::IChargeRating>& Rating() const { return m_rating; }
    void SetRating(std::shared_ptr<Application::IChargeRating> rating) { m_rating = std::move(rating); }
    // The charge codes and the people of parties; without it no code can be picked and a party lists
    // no one.
    const std::shared_ptr<Application::IChargedRecordQueries>& ChargedRecords() const { return m_chargedRecords; }
    void SetChargedRecords(std::shared_ptr<Application::IChargedRecordQueries> queries) {
        m_chargedRecords = std::move(queries);
    }

    const std::shared_ptr<ChargesTab>& Charges() const { return m_charges; }
    const std::shared_ptr<PartiesBinding>& Parties() const { return m_parties; }

protected:
    using RecordEditorPage::RecordEditorPage;

    // The codes the Charges tab offers, and its refusal of new lines when none could be read.
    struct ChargeCodes {
        vt::ReadOnlyList<Application::ChargeCodeSummary> Codes;
        std::optional<std::string> Refusal;
    };
    // The codes the charged records' port offers, the codes of the charges in `lists` (a null list
    // holds none) kept among them; without Accounting composed or without the port, none and
    // NoChargeCodes.
    vt::Task<ChargeCodes> ChargeCodesAsync(std::vector<vt::ReadOnlyList<Application::Charge>> lists,
                                           vt::CancellationToken token) const;

    // The Charges tab over the form's tab of that label, rated with the rating port set on the page
    // and the lane, customer and size RatingContext reads when a rate is asked for.
    void WireCharges(std::shared_ptr<Markup::CollectionTab> tab);
    // The Charges and Parties tabs of the form (see WireCharges and WireParties), with the reference
    // shut on a stored record.
    void WireChargesAndParties(const char* formFile, const char* page, bool stored) {
        LockReference(stored);
        WireCharges(RequiredCollection(formFile, "Charges"));
        WireParties(formFile, page);
    }
    // What a rate asked for now is for: by default PickedRatingContext.
    virtual ChargesTab::RatingContext RatingContext() const { return PickedRatingContext(); }
    // The lane and customer the form's lookups "lane" and "customerId" hold, for a rate.
    ChargesTab::RatingContext PickedRatingContext() const;
    // A stored record keeps its reference: the text box "ref" is shut.
    void LockReference(bool stored);
    // The Parties tab over the form's "Parties" tab, reading an organisation's people through the
    // charged records' port while the page lives (after it, an ObjectDisposedException naming `page`);
    // a form without that tab fails naming `formFile`.
    void WireParties(const char* formFile, const char* page);
    // An organisation's people, read through the charged records' port; none without it.
    vt::Task<vt::ReadOnlyList<Application::PartyContact>> PartyContactsAsync(const std::string& organization,
                                                                           vt::CancellationToken token) const;
    // The form's collection tab of that label; a form without one fails naming `formFile`.
    std::shared_ptr<Markup::CollectionTab> RequiredCollection(const char* formFile, const std::string& label) const;

    // The customer and lane choices a load reads first, one after the other.
    struct CustomersAndLanes {
        vt::ReadOnlyList<Application::OrganizationSummary> Customers;
        vt::ReadOnlyList<Application::Lane> Lanes;
    };
    template <class Queries>
    static vt::Task<CustomersAndLanes> CustomersAndLanesAsync(std::shared_ptr<Queries> queries,
                                                              vt::CancellationToken token) {
        CustomersAndLanes read;
        read.Customers = co_await queries->CustomerChoicesAsync(token);
        read.Lanes = co_await queries->LaneChoicesAsync(token);
        co_return read;
    }
    // Fills the customer lookup "customerId" and the lane lookup "lane"; the customers are also the
    // parties tab's choices of customer and bill-to, which come back.
    PartiesBinding::Choices FillCustomersAndLanes(const CustomersAndLanes& read);
    // The lane lookup's rows.
    static std::vector<LookupRow> LaneRows(const vt::ReadOnlyList<Application::Lane>& lanes);

    // The Charges tab shows the codes, the record's own charges and those moved away (a null list holds
    // none), with its refusal of new lines when the codes could not be read.
    void ShowCharges(const ChargeCodes& codes, const vt::ReadOnlyList<Application::Charge>& own,
                     const vt::ReadOnlyList<Application::Charge>& moved, std::vector<ChargesTab::Choice> payees,
                     std::vector<ChargesTab::ContainerLine> lines);
    // The load's last step: the Parties tab shows its choices and the record's picks; then the first tab
    // is selected and Save refreshed.
    vt::Task<> ShowPartiesAndOpenAsync(PartiesBinding::Choices choices, vt::CancellationToken token);
    // The record's parties as the Parties tab picks them; none for a new record.
    virtual PartiesBinding::Picks Picks() const = 0;
    // Each party's organisation and contact under its role.
    static PartiesBinding::Picks PicksOf(const vt::ReadOnlyList<Application::RecordParty>& parties);
    // The role's organisation is the record's own (an empty one picks none); the contact stays the one
    // its party had.
    static void PickOrganization(PartiesBinding::Picks& picks, const std::string& role,
                                 const std::string& organization);

    // A save that the Charges tab refuses marks the refused cell and is not sent: true then.
    bool RefuseCharges();

    std::shared_ptr<Application::IChargeRating> m_rating;
    std::shared_ptr<Application::IChargedRecordQueries> m_chargedRecords;
    std::optional<std::string> m_initialTab;
    std::shared_ptr<ChargesTab> m_charges;
    std::shared_ptr<PartiesBinding> m_parties;

private:
    static std::vector<std::string> UsedCodes(const std::vector<vt::ReadOnlyList<Application::Charge>>& lists);
};

} // namespace Vantrel::Ziverur::Presentation
