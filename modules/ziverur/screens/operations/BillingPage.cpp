/*
 * Lists charge lines from billing queries and lets the user tick pending ones to raise an invoice.
 * The nested adapter turns each BillingRow into cells, summaries and totals, and it asks the page
 * back for the ticked lines and for the lines of the same owner, so the constructor must bind the
 * two. Each change of ticks runs Refresh, which rewrites the remembered ids, the refusal note and
 * the foot text. The foot action sends the ticked ids to the commands port, shows the outcome in a
 * dialog and then queries again, whether or not an invoice was raised.
 */
#include "Ziverur/Presentation/BillingPage.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <set>

namespace Vantrel::Ziverur::Presentation {

using Application::BillingOutcome;
using Application::BillingRow;
using Application::Charge;
using Application::ChargeDirection;
using Application::ChargeScope;
using Application::ChargeState;

namespace {

// Copies the bare charges out of the rows, because Charge::Net works on charges and knows nothing
// of code or customer names.
std::vector<Charge> ChargesOf(const std::vector<BillingRow>& rows) {
    std::vector<Charge> charges;
    charges.reserve(rows.size());
    for (const auto& row : rows)
        charges.push_back(row.Charge);
    return charges;
}

// The line's description, else its charge code's name, else the code.
std::string ChargeText(const BillingRow& row) {
    return !row.Charge.Description.empty() ? row.Charge.Description
           : !row.CodeName.empty()         ? row.CodeName
                                           : OrDash(row.Code);
}

} // namespace

// ---- the records adapter -------------------------------------------------------------------------

class BillingPage::BillingAnswers final
    : public Markup::TypedRecords<BillingAnswers, Application::BillingRow, BillingRecords> {
public:
    // The keys are looked up by name, as in CellOf<"charge"> in SectionRows, so renaming one means
    // changing its users too.
    static constexpr Markup::RecordCell<BillingRow> Columns[] = {
        {"charge", [](const BillingRow& row) { return ChargeText(row); }},
        {"description",
         [](const BillingRow& row) {
             // Unlike the charge cell this stops at the code's name, so a line with neither text
             // gives an empty string and not the bare code.
             return !row.Charge.Description.empty() ? row.Charge.Description : row.CodeName;
         }},
        {"chargeCodeId", [](const BillingRow& row) { return OrDash(row.Code); }},
        {"ownerRef", [](const BillingRow& row) { return row.Charge.OwnerRef; }},
        {"scope",
         [](const BillingRow& row) {
             // Any scope other than PerContainer reads as "booking".
             return std::string(row.Charge.Scope == ChargeScope::PerContainer ? "container" : "booking");
         }},
        {"containerLineId",
         [](const BillingRow& row) {
             // A container id left on a line that is not per container is not shown; the dash
             // follows the scope, not the id.
             return row.Charge.Scope == ChargeScope::PerContainer ? OrDash(row.Charge.ContainerLineId)
                                                                  : std::string(Dash);
         }},
        {"direction",
         [](const BillingRow& row) {
             return std::string(row.Charge.Direction == ChargeDirection::Expense ? "expense" : "income");
         }},
        {"state", [](const BillingRow& row) { return std::string(vt::EnumName(row.Charge.State)); }},
        {"invoiceId",
         [](const BillingRow& row) {
             // The state decides, not the id: a line that carries an invoice id but is not
             // Invoiced still shows a dash.
             return row.Charge.State == ChargeState::Invoiced
                        ? OrDash(row.Charge.InvoiceId.value_or(std::string()))
                        : std::string(Dash);
         }},
        {"amount", [](const BillingRow& row) { return AmountText(row.Charge); }},
        {"basis", [](const BillingRow& row) { return BasisText(row.Charge); }},
    };

    // Told the page once the page is made; until then nothing is ticked and no row has neighbours.
    void Bind(const BillingPage& page) { m_page = &page; }

    // Customer name and code name are not searched, although the summary and the charge cell may
    // display them.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& billing = Of(row);
        return SearchMatches(
            search, {billing.Charge.OwnerRef, billing.Charge.Description, billing.Code, billing.CustomerRef});
    }

    // "pending" counts over the rows passed in, while "selected" and "sum" ignore them and use the
    // page's ticked lines. A name not handled here gives a dash.
    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "pending") {
            int64_t pending = 0;
            for (const auto& row : rows)
                if (Of(row).Charge.State == ChargeState::Pending) ++pending;
            return Count(pending);
        }
        if (name == "selected") return Count(static_cast<int64_t>(Picked().size()));
        if (name == "sum") return Money(Charge::Net(ChargesOf(Picked())));
        return Dash;
    }

    // The labels compared here win over the pair's key, and the key wins over its literal. They
    // must match the contract's label text exactly, or the pair falls through to its key or
    // literal.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& billing = Of(row);
        if (pair.Label == "Code") {
            if (billing.Code.empty()) return std::string(Dash);
            // Code "HLG" named "Haulage" gives "HLG · Haulage"; without a name the code stands
            // alone.
            return billing.CodeName.empty() ? billing.Code : billing.Code + " \u00B7 " + billing.CodeName;
        }
        if (pair.Label == "Quantity") return BasisText(billing.Charge);
        if (pair.Label == "Provenance") return ProvenanceText(billing.Charge);
        if (pair.Key) return Cell(row, *pair.Key);
        return pair.Literal;
    }

    // The counts and the net cover every line of the row's owner, not just the open one. With
    // three lines of which one is pending it reads "1 pending of 3 lines, " and then the net. The
    // customer comes from the open row alone: name first, then reference, then "no customer".
    std::string Summary(const Row& row) override {
        const auto& billing = Of(row);
        const std::string customer = !billing.CustomerName.empty()  ? billing.CustomerName
                                     : !billing.CustomerRef.empty() ? billing.CustomerRef
                                                                    : std::string("no customer");
        const auto lines = SameOwner(billing);
        int64_t pending = 0;
        for (const auto& line : lines)
            if (line.Charge.State == ChargeState::Pending) ++pending;
        return std::string(vt::EnumName(billing.Charge.OwnerKind)) + " for " + customer + ". " + Count(pending) +
               " pending of " + Count(static_cast<int64_t>(lines.size())) + (lines.size() == 1 ? " line, " : " lines, ") +
               Money(Charge::Net(ChargesOf(lines))) + " net.";
    }

    std::string Status(const Row& row) override { return std::string(vt::EnumName(Of(row).Charge.State)); }

    // Only the state and direction cells get a tone; for other keys nullopt leaves the choice to
    // the caller.
    std::optional<StatusTone> Tone(const Row& row, const std::string& key) override {
        const auto& charge = Of(row).Charge;
        if (key == "state") return charge.State == ChargeState::Invoiced ? StatusTone::Pass : StatusTone::Neutral;
        if (key == "direction")
            return charge.Direction == ChargeDirection::Expense ? StatusTone::Warn : StatusTone::Pass;
        return std::nullopt;
    }

    // Adds up the ticked rows it is handed, so unlike "sum" in Derived it does not depend on the
    // bound page. Without ticks there is no sum at all, not a zero.
    std::optional<std::string> TickedSum(const Rows& ticked) override {
        if (ticked.empty()) return std::nullopt;
        std::vector<Charge> charges;
        for (const auto& row : ticked)
            charges.push_back(Of(row).Charge);
        return Money(Charge::Net(charges));
    }

    // Lists the owner's other lines. The open row is left out by charge id, since SameOwner
    // returns it as well. The section argument is ignored, so each section would get the same
    // rows.
    std::vector<std::vector<std::string>> SectionRows(const Row& row, const Markup::MainViewSection&) override {
        const auto& billing = Of(row);
        std::vector<std::vector<std::string>> rows;
        for (const auto& line : SameOwner(billing))
            if (line.Charge.Id != billing.Charge.Id)
                rows.push_back({CellOf<"charge">(line), CellOf<"state">(line), AmountText(line.Charge)});
        return rows;
    }

    bool CanTick(const Row& row) override { return Of(row).Charge.State == ChargeState::Pending; }

private:
    std::vector<BillingRow> Picked() const { return m_page ? m_page->Picked() : std::vector<BillingRow>{}; }
    std::vector<BillingRow> SameOwner(const BillingRow& row) const {
        return m_page ? m_page->SameOwner(row) : std::vector<BillingRow>{};
    }

    // Not owned. Null until Bind, which is why Picked and SameOwner above answer with empty lists
    // in that case.
    const BillingPage* m_page = nullptr;
};

BillingPage::BillingPage(std::shared_ptr<Application::IBillingQueries> queries,
                         std::shared_ptr<Application::IBillingCommands> commands,
                         const Markup::CarriedContracts& contracts)
    : BillingPage(std::move(queries), std::move(commands), contracts, std::make_shared<BillingAnswers>()) {}

// Exists so that the same adapter object can go to the base class and still be at hand, with its
// own type, for Bind.
BillingPage::BillingPage(std::shared_ptr<Application::IBillingQueries> queries,
                         std::shared_ptr<Application::IBillingCommands> commands,
                         const Markup::CarriedContracts& contracts, const std::shared_ptr<BillingAnswers>& records)
    : RecordListPage(WithSentences({}), std::move(queries), std::move(commands), contracts, records) {
    // Comes before the subscriptions and the first Show, so that whatever they set off already
    // finds the page.
    records->Bind(*this);
    // The task is created only when Working has a handler to receive it; without one the foot
    // action sends nothing.
    m_footToken = View()->FootActionInvoked.Add([this](const Rows&) {
        if (Working.HasHandlers()) RaiseWorking(GenerateAsync());
    });
    // Keeps the foot, the refusal and m_tickedIds in step with the ticks.
    m_ticksToken = View()->List()->TicksChanged.Add([this] { Refresh(); });
    // The blade rebuilds its actions for each row it opens, which clears the note under them; the
    // refusal belongs to the ticked lines, not to the open row, so it is put back.
    m_selectionToken = View()->List()->SelectionChanged.Add([this](const Vantrel::ViewItem&) {
        if (m_refusal) View()->Frame()->ShowRuleNote(m_refusal);
    });
    // Starts with an empty list. Virtual calls set off from here reach this class's overrides,
    // which they would not from the base constructor.
    Show(Rows{});
}

BillingPage::~BillingPage() {
    // The handlers capture a bare this, so they must be gone before the page is, in case the view
    // or its list lives longer.
    View()->FootActionInvoked.Remove(m_footToken);
    View()->List()->TicksChanged.Remove(m_ticksToken);
    View()->List()->SelectionChanged.Remove(m_selectionToken);
}

// Returns copies in the order of Ticked(). Null items and items that are not billing rows are
// skipped, and without a view the pick is empty.
std::vector<BillingRow> BillingPage::Picked() const {
    std::vector<BillingRow> picked;
    if (!View()) return picked;
    for (const auto& item : View()->Ticked())
        if (const auto* row = item ? item->TryAs<BillingRow>() : nullptr) picked.push_back(*row);
    return picked;
}

// Billing deletes nothing: its lines belong to their quotes, bookings and orders.
vt::Task<std::optional<std::string>> BillingPage::DeleteRowAsync(Row, vt::CancellationToken) {
    // The function is not a coroutine, so the exception leaves the call itself and not the
    // returned task.
    throw vt::InvalidOperationException("The billing page deletes no charge lines.");
}

// Only "edit" is handled, and selected must not be null. The event carries the charge alone,
// without the row's names.
void BillingPage::OnAction(const std::string& action, const Row& selected) {
    if (action != "edit") return;
    if (const auto* row = selected->TryAs<BillingRow>()) EditRequested.Raise(row->Charge);
}

// A reload keeps the ticks of the lines that are still there and still pending: after a refusal the user
// mends what was refused, not the whole pick. Lines that were billed are no longer tickable and drop out.
void BillingPage::Shown() {
    // A copy, because Refresh clears and refills m_tickedIds on each tick change, and the loop
    // below changes ticks.
    const auto kept = m_tickedIds;
    auto list = View()->List();
    list->ClearTicks();
    // Walks a copy of the items, so ticking cannot disturb the iteration.
    for (const auto& item : std::vector<ViewItem>(list->Items().begin(), list->Items().end()))
        if (const auto* row = item ? item->TryAs<BillingRow>() : nullptr)
            if (kept.contains(row->Charge.Id) && list->MayTick(item)) list->SetTicked(item, true);
    // Needed even when no tick was restored: the foot must show the new counts, and m_tickedIds
    // must drop ids that are gone.
    Refresh();
}

// Searches the view's source, not the list's shown items, and includes the row itself. Kind and
// reference must both match, so a quote and a booking that share a reference stay apart.
std::vector<BillingRow> BillingPage::SameOwner(const BillingRow& row) const {
    std::vector<BillingRow> lines;
    for (const auto& item : View()->Source())
        if (const auto* other = item ? item->TryAs<BillingRow>() : nullptr)
            if (other->Charge.OwnerKind == row.Charge.OwnerKind &&
                other->Charge.OwnerRef == row.Charge.OwnerRef)
                lines.push_back(*other);
    return lines;
}

void BillingPage::Refresh() {
    const auto picked = Picked();
    m_tickedIds.clear();
    for (const auto& row : picked)
        m_tickedIds.insert(row.Charge.Id);
    // An empty pick is not put to the rules, so no refusal appears before anything is ticked. The
    // result is kept for the selection handler, which shows it again.
    m_refusal = picked.empty() ? std::nullopt : Application::BillingRules::Refusal(picked);
    View()->Frame()->ShowRuleNote(m_refusal);

    const auto& contract = View()->Contract();
    const Rows& source = View()->Source();
    // Resolves the tokens in the contract's foot texts. "count" is the whole source and "shown"
    // the list's items; other names go to the adapter only if the contract declares them as
    // derived.
    auto value = [&](const std::string& token) -> std::optional<std::string> {
        if (token == "count") return Count(static_cast<int64_t>(source.size()));
        if (token == "shown") return Count(static_cast<int64_t>(View()->List()->Items().size()));
        if (contract.Derived.TryGetValue(token)) return Adapter().Derived(token, source);
        return std::nullopt;
    };
    // Empty texts are left out, so the separator only ever stands between two real parts.
    std::vector<std::string> parts;
    if (contract.ShownLine)
        if (auto line = Markup::MainViewContract::Fill(*contract.ShownLine, value); !line.empty())
            parts.push_back(std::move(line));
    if (!contract.FootRight.empty())
        if (auto right = Markup::MainViewContract::Fill(contract.FootRight, value); !right.empty())
            parts.push_back(std::move(right));
    View()->Foot()->SetText(vt::text::Join(" \u00B7 ", parts));
}

// ---- generating an invoice --------------------------------------------------------------------------

vt::Task<> BillingPage::GenerateAsync(vt::CancellationToken token) {
    // Hands the coroutine a shared pointer, which keeps the page alive across its suspensions even
    // if it is closed meanwhile.
    return Generate(std::static_pointer_cast<BillingPage>(shared_from_this()), std::move(token));
}

vt::Task<> BillingPage::Generate(std::shared_ptr<BillingPage> self, vt::CancellationToken token) {
    if (!self->QueriesPort()) co_return;
    // The ids are gathered before the first suspension, so ticks changed while the command runs do
    // not alter what was sent.
    std::vector<std::string> ids;
    for (const auto& row : self->Picked())
        ids.push_back(row.Charge.Id);
    auto outcome =
        co_await self->CommandsPort()->RaiseAsync(vt::ReadOnlyList<std::string>(std::move(ids)), token);
    // The command may resume elsewhere; the page's state and controls are touched only after the
    // switch back to its frame.
    co_await FrameSwitchAwaitable(self->Frame());
    self->m_outcome = outcome;
    self->ShowOutcome(outcome);
    // Both branches query again, and Shown then restores the ticks that still apply. Only a raised
    // invoice adds the message.
    if (outcome.Raised())
        co_await self->RequeryAfter("The billing was raised", token);
    else
        co_await self->RequeryAsync(token);
}

// A refused outcome gives its refusal text, or an empty string if it has none. InvoiceId is
// dereferenced only after Raised() has held.
std::string BillingPage::OutcomeText(const BillingOutcome& outcome) {
    if (!outcome.Raised()) return outcome.Refusal.value_or(std::string());
    // Records may be null, and is iterated only when it is not.
    std::vector<std::string> records(
        outcome.Records.IsNull() ? std::vector<std::string>{}
                                 : std::vector<std::string>(outcome.Records.begin(), outcome.Records.end()));
    return *outcome.InvoiceId + " raised in Accounting as a draft: " + Count(outcome.Count) + " " +
           (outcome.Count == 1 ? "charge" : "charges") + ", net " + Money(outcome.Net) + ", from " +
           vt::text::Join(", ", records) + ". Accounting owns it from here.";
}

void BillingPage::ShowOutcome(const BillingOutcome& outcome) {
    auto body = std::make_shared<TextBlock>(OutcomeText(outcome));
    body->SetFontSize(12.5f);
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(outcome.Raised() ? "Invoice raised" : "Invoice not raised");
    dialog->SetTitleGlyph(IconGlyphNames::TryParse("output").value_or(IconGlyph::None));
    dialog->SetWidth(460);
    dialog->SetContent(body);
    // The buttons live inside the dialog, so their handlers hold it weakly; a shared pointer there
    // would form a cycle and keep it from being freed.
    std::weak_ptr<Dialog> weak = dialog;
    auto done = ClosingButton(weak, "Done", ButtonVariant::Primary);
    // Offered only when an invoice exists and someone listens for the request; otherwise the
    // button would do nothing.
    if (outcome.Raised() && OpenInvoiceRequested.HasHandlers()) {
        std::weak_ptr<BillingPage> page = std::static_pointer_cast<BillingPage>(shared_from_this());
        auto open = std::make_shared<Button>("Open in Accounting");
        // The id is copied into the handler, because outcome is only a reference and may be gone
        // by the time of the click.
        open->Clicked.Add([weak, page, id = *outcome.InvoiceId] {
            if (auto owner = weak.lock()) owner->Close();
            if (auto alive = page.lock()) alive->OpenInvoiceRequested.Raise(id);
        });
        dialog->Buttons().push_back(std::move(open));
    }
    dialog->Buttons().push_back(std::move(done));
    dialog->SyncChildren();
    m_dialog = dialog;
    if (auto scene = Scene()) {
        std::weak_ptr<BillingPage> page = std::static_pointer_cast<BillingPage>(shared_from_this());
        // Releases m_dialog only if it still holds this dialog, so a callback that comes late
        // cannot drop the dialog of a newer outcome.
        scene->ShowDialog(dialog, [page, weak] {
            auto alive = page.lock();
            if (alive && alive->m_dialog == weak.lock()) alive->m_dialog.reset();
        });
    }
}

// ---- texts ------------------------------------------------------------------------------------------

std::string BillingPage::AmountText(const Charge& charge) {
    // Expenses are put in parentheses, the accounting form of a negative amount; income stands
    // plain.
    const std::string amount = Money(charge.Amount);
    return charge.Direction == ChargeDirection::Expense ? "(" + amount + ")" : amount;
}

std::string BillingPage::BasisText(const Charge& charge) {
    // The invariant culture keeps the decimal point the same for every user. A quantity of 2 with
    // no unit at a rate of 45.5 gives "2 each × 45.50".
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    return vt::ToString(charge.Qty, "0.##", invariant) + " " +
           (charge.Unit.empty() ? std::string("each") : charge.Unit) + " \u00D7 " +
           vt::ToString(charge.Rate, "0.00", invariant);
}

// "Rated by tariff A" moved from "Q-1" becomes "rated from tariff A, from Q-1". An empty
// provenance reads "typed", and other texts pass through unchanged. The prefix match is
// case-sensitive.
std::string BillingPage::ProvenanceText(const Charge& charge) {
    static constexpr std::string_view RatedBy = "Rated by ";
    std::string text = charge.Provenance;
    if (text.starts_with(RatedBy))
        text = "rated from " + text.substr(RatedBy.size());
    else if (text.empty())
        text = "typed";
    if (charge.MovedFrom && !charge.MovedFrom->empty()) text += ", from " + *charge.MovedFrom;
    return text;
}

} // namespace Vantrel::Ziverur::Presentation
