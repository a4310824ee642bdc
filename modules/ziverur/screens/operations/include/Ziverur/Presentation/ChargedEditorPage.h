#pragma once

// What the order, booking and quote editors share: a record form with a Charges tab, rated through the
// charge rating port, and a Parties tab; the tab to open first; and the steps of their loads that read
// the charge codes, fill the customer and lane lookups and, last, show the charges and parties and open
// Save. The charge codes are read with the codes of the record's charges kept; without Accounting
// composed the Charges tab refuses new lines with NoChargeCodes.

#include "Markup/Entity/RecordEditorPage.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/IChargeRating.h"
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

    const std::shared_ptr<ChargesTab>& Charges() const { return m_charges; }
    const std::shared_ptr<PartiesBinding>& Parties() const { return m_parties; }

protected:
    using RecordEditorPage::RecordEditorPage;

    // The codes the Charges tab offers, and its refusal of new lines when none could be read.
    struct ChargeCodes {
        vt::ReadOnlyList<Application::ChargeCodeSummary> Codes;
        std::optional<std::string> Refusal;
    };
    // The codes the queries offer, the codes of the charges in `lists` (a null list holds none) kept
    // among them; without Accounting composed, none and NoChargeCodes.
    template <class Queries>
    static vt::Task<ChargeCodes> ChargeCodesAsync(std::shared_ptr<Queries> queries,
                                                  std::vector<vt::ReadOnlyList<Application::Charge>> lists,
                                                  vt::CancellationToken token) {
        vt::ReadOnlyList<std::string> used(UsedCodes(lists));
        ChargeCodes codes;
        try {
            codes.Codes = co_await queries->ChargeCodeChoicesAsync(used, token);
        } catch (const Application::AccountingNotComposedException&) {
            codes.Refusal = NoChargeCodes;
        }
        co_return codes;
    }

    // The Charges tab over the form's tab of that label, rated with the rating port set on the page
    // and the lane, customer and size `context` reads when a rate is asked for.
    void WireCharges(std::shared_ptr<Markup::CollectionTab> tab, std::function<ChargesTab::RatingContext()> context);
    // The lane and customer the form's lookups "lane" and "customerId" hold, for a rate.
    ChargesTab::RatingContext PickedRatingContext() const;
    // A stored record keeps its reference: the text box "ref" is shut.
    void LockReference(bool stored);
    // The Parties tab over the form's "Parties" tab, reading an organisation's people through `queries`
    // while the page lives (after it, an ObjectDisposedException naming `page`); a form without that tab
    // fails naming `formFile`.
    template <class Queries>
    void WireParties(const char* formFile, const char* page, std::shared_ptr<Queries> queries) {
        auto self = std::static_pointer_cast<Markup::RecordEditorPage>(shared_from_this());
        std::weak_ptr<Markup::RecordEditorPage> weak = self;
        m_parties = PartiesBinding::OfEditor(
            self, formFile, [weak, page, queries](const std::string& organization, vt::CancellationToken token) {
                if (!weak.lock()) throw vt::ObjectDisposedException(page);
                return queries->PartyContactsAsync(organization, token);
            });
    }
    // The form's collection tab of that label; a form without one fails naming `formFile`.
    std::shared_ptr<Markup::CollectionTab> RequiredCollection(const char* formFile, const std::string& label) const;

    // Fills the customer lookup "customerId" and the lane lookup "lane"; the customers are also the
    // parties tab's choices of customer and bill-to, added to `choices`.
    void FillCustomersAndLanes(const vt::ReadOnlyList<Application::OrganizationSummary>& customers,
                               const vt::ReadOnlyList<Application::Lane>& lanes, PartiesBinding::Choices& choices);
    // The lane lookup's rows.
    static std::vector<LookupRow> LaneRows(const vt::ReadOnlyList<Application::Lane>& lanes);

    // The Charges tab shows the codes, the record's own charges and those moved away, with its refusal
    // of new lines when the codes could not be read.
    void ShowCharges(const ChargeCodes& codes, std::vector<Application::Charge> own,
                     std::vector<Application::Charge> moved, std::vector<ChargesTab::Choice> payees,
                     std::vector<ChargesTab::ContainerLine> lines);
    // The load's last step: the Parties tab shows its choices and picks; then the first tab is selected
    // and Save refreshed.
    vt::Task<> ShowPartiesAndOpenAsync(PartiesBinding::Choices choices, PartiesBinding::Picks picks,
                                       vt::CancellationToken token);

    // A save that the Charges tab refuses marks the refused cell and is not sent: true then.
    bool RefuseCharges();
    // The install's answer to a save: stored, or refused with its sentence.
    void SaveAnswered(bool stored, std::optional<std::string> refusal);

    std::shared_ptr<Application::IChargeRating> m_rating;
    std::optional<std::string> m_initialTab;
    std::shared_ptr<ChargesTab> m_charges;
    std::shared_ptr<PartiesBinding> m_parties;

private:
    static std::vector<std::string> UsedCodes(const std::vector<vt::ReadOnlyList<Application::Charge>>& lists);
};

} // namespace Vantrel::Ziverur::Presentation
