#pragma once

// The quote editor: one quote or price sheet, or a new one, in a record form over "quotes.form.json"
// with its container lines, charges and parties. It loads everything the form needs one call after
// another, checks the container lines and charges before it saves through the quote commands, moves
// the quote through Draft, Sent, Accepted and Expired from the header's status badge, and books it
// (Converted) through the conversion port. Every refusal shows in the footer with Save left available.

#include "Ziverur/Application/IChargeRating.h"
#include "Ziverur/Application/IQuoteCommands.h"
#include "Ziverur/Application/IQuoteConversion.h"
#include "Ziverur/Application/IQuoteQueries.h"
#include "Ziverur/Application/IQuoteTransitions.h"
#include "Ziverur/Application/Quote.h"
#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Presentation/ChargedEditorPage.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/PartiesBinding.h"

#include "Toolkit/Controls/StatusTone.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class QuoteEditorPage
    : public Markup::RecordEditorOf<QuoteEditorPage, ChargedEditorPage, Application::Quote,
                                    Application::IQuoteQueries, Application::IQuoteConversion,
                                    Application::IQuoteTransitions, Application::IQuoteCommands> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    using Row = Markup::CollectionTab::Row;

    static constexpr const char* FormFile = "quotes.form.json";
    static constexpr const char* NewTitle = "New quote";
    static constexpr const char* PriceSheetText = "Price sheet";
    static constexpr const char* NoBookings =
        "Bookings are not stored in this host, so a quote cannot be booked.";

    // Create takes the queries, the quote (none for a new one), the conversion (may be null), the
    // transitions, the saves and the contracts; the saves are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::Quote>& quote) {
        return EditorShape(FormFile, "quotes.view.json", "quote", !quote);
    }

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;

    const std::shared_ptr<Markup::CollectionTab>& ContainersTab() const { return m_containers; }
    const std::optional<Application::QuoteStatus>& Status() const { return m_status; }

    static StatusTone ToneOf(const std::string& text);
    // The status a move names: a status's name (exact case) or its number; none for anything else.
    static std::optional<Application::QuoteStatus> TargetOf(const std::string& label);

    // The quote as the form shows it, and the container lines of the Containers tab. A line's quantity
    // that is missing or not a whole number reads as 0, so that the container rule refuses it rather
    // than a typed 0 or "abc" being stored as one container.
    Application::Quote Read() const;
    std::vector<Application::QuoteContainerLine> ContainerLines() const;
    PartiesBinding::Picks Picks() const override;
    // While the kind is a price sheet, the Containers tab refuses new lines with its contract's rule.
    void GateContainers();
    // Appends a copy of the last container line with a quantity of 1, when a line may be added.
    void DuplicateLastLine();

private:
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    // The picked lane and customer, with the quote's size as the default size.
    ChargesTab::RatingContext RatingContext() const override;
    void ShowStatus();
    bool IsPriceSheet() const;

    std::optional<Application::QuoteStatus> m_status;

    std::shared_ptr<Markup::CollectionTab> m_containers;
};

// The quote editor as the module shell holds it.
using QuoteRecordEditor = PageRecordEditor<QuoteEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
