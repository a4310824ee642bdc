/*
 * Drives the form that creates or edits one tariff and lists its rates. LoadRecordAsync reads the
 * parties for both directions, the markets and the rate lines, then fills the form; an empty
 * m_record means a new tariff. The direction decides which parties are offered, and direction and
 * party together decide the kind shown, so Wired refreshes these when either box changes.
 * SaveAsync sends what Read collects, while MoveAsync changes the status on its own. Register
 * makes the editor available under "tariff" and lets a new rate open in its place and return to
 * it.
 */
#include "Ziverur/Presentation/TariffEditorPage.h"

#include "Ziverur/Application/Tariffs.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RatesPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "Markup/Entity/CollectionTab.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/enum.h"
#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

void TariffEditorPage::Wired() {
    GuardLoad("The tariff could not be loaded: ");
    Require<ITariffCommands>("saves");
    Require<ITariffQueries>("service");
    // May be null when the form has no such collection; the uses of m_rates check for that.
    m_rates = Form()->Collection("Rates");

    auto weak = Weak();
    if (auto dir = Form()->Field<ComboBox>("dir"))
        dir->SelectionChanged.Add([weak](const int32_t&) {
            if (auto self = weak.lock()) {
                // ShowParties comes first because it can clear the party, and ShowDerived works
                // out the kind from the party that is left.
                self->ShowParties();
                self->ShowDerived();
            }
        });
    if (auto party = Form()->Field<ComboBox>("party"))
        party->SelectionChanged.Add([weak](const int32_t&) {
            if (auto self = weak.lock()) self->ShowDerived();
        });
    if (m_rates)
        m_rates->ActRequested.Add([weak](const std::string& act, int32_t) {
            auto self = weak.lock();
            // A new rate needs a stored tariff to belong to, so the request is ignored while there
            // is no record.
            if (self && act == "New rate" && self->m_record) self->NewRateRequested.Raise(*self->m_record);
        });
    ShowStatus();
}

// ---- fields ------------------------------------------------------------------------------------------

std::optional<TariffDirection> TariffEditorPage::Direction() const {
    // Gives nullopt when the field is missing, when nothing is selected, or when the selected text
    // matches no direction.
    auto dir = Form()->Field<ComboBox>("dir");
    auto item = dir ? dir->SelectedItem() : std::nullopt;
    return item ? MoveTarget<TariffDirection>(*item) : std::nullopt;
}

// Offers the parties of the selected direction and keeps the current party if it is among them.
// Without a direction the list is empty, which also clears the party.
void TariffEditorPage::ShowParties() {
    auto box = Form()->Field<LookupBox>("party");
    if (!box) return;
    const auto direction = Direction();
    const std::vector<OrganizationSummary> none;
    const auto& parties = !direction ? none : *direction == TariffDirection::Income ? m_income : m_cost;
    // Read before FillLookup replaces the rows, as it decides below whether the choice survives.
    const std::string current = SelectedId("party");
    std::vector<LookupRow> rows;
    bool kept = false;
    for (const auto& party : parties) {
        rows.push_back(TextRow(party.Id, {{"organizationId", party.Id}, {"name", OrganizationName(party)}}));
        kept = kept || party.Id == current;
    }
    FillLookup("party", std::move(rows));
    // A party of the other direction is not a party of this one.
    Form()->SetValue("party", kept ? std::optional<std::string>(current) : std::nullopt);
}

// A status text not listed here gets the warning tone, so a newly added status stands out until it
// is given a tone.
StatusTone TariffEditorPage::ToneOf(const std::string& text) {
    if (text == "Active") return StatusTone::Pass;
    if (text == "Draft") return StatusTone::New;
    if (text == "Archived") return StatusTone::Neutral;
    return StatusTone::Warn;
}

// A new tariff has no status yet and passes nullopt.
void TariffEditorPage::ShowStatus() {
    Form()->ShowStatus(m_record ? std::optional<std::string>(vt::EnumName(m_record->Status)) : std::nullopt,
                       [](const std::string& text) { return static_cast<int32_t>(ToneOf(text)); });
}

void TariffEditorPage::ShowDerived() {
    ShowHeader(m_record ? m_record->Id : std::string(NewTitle));
    if (auto kind = FindReadOnly("Identity", "Kind")) {
        const auto direction = Direction();
        // The empty party is tested first: without one the kind is Standard whatever the
        // direction. With one, Income gives Customer, Cost gives Vendor and an unset direction
        // gives a dash.
        kind->SetText(SelectedId("party").empty()             ? std::string("Standard")
                      : !direction                            ? std::string(Dash)
                      : *direction == TariffDirection::Income ? std::string("Customer")
                                                              : std::string("Vendor"));
    }
}

TariffDraft TariffEditorPage::Read() const {
    // Collects the form as it stands and checks nothing. An empty party leaves PartyOrganizationId
    // unset instead of storing an empty id, and a new tariff carries no Id.
    TariffDraft draft;
    if (m_record) draft.Id = m_record->Id;
    draft.Direction = Direction();
    if (auto party = SelectedId("party"); !party.empty()) draft.PartyOrganizationId = party;
    draft.Market = SelectedId("market");
    if (auto from = Form()->Field<DatePicker>("from")) draft.From = from->SelectedDate();
    if (auto to = Form()->Field<DatePicker>("to")) draft.To = to->SelectedDate();
    draft.Note = Text("note");
    return draft;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> TariffEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // The page and the token are parameters, not captures, on purpose. Parameters are copied into
    // the coroutine frame, whereas captures live in the lambda object, which is gone as soon as
    // this method returns its task.
    auto load = [](std::shared_ptr<TariffEditorPage> page, vt::CancellationToken token) -> vt::Task<> {
        // Each read waits for the one before it.
        auto income = co_await page->Port<ITariffQueries>()->PartyChoicesAsync(TariffDirection::Income, token);
        auto cost = co_await page->Port<ITariffQueries>()->PartyChoicesAsync(TariffDirection::Cost, token);
        auto markets = co_await page->Port<ITariffQueries>()->MarketChoicesAsync(token);
        vt::ReadOnlyList<TariffRateLine> lines;
        if (page->m_record) {
            // The rate lines come with the list rows, so the tariff is looked up by its id. If it
            // is not found, the lines stay null and the tab is shown empty.
            auto rows = co_await page->Port<ITariffQueries>()->ListAsync(token);
            for (const auto& row : rows)
                if (row.Tariff.Id == page->m_record->Id) {
                    lines = row.Lines;
                    break;
                }
        }
        // The reads end here and the controls are touched from here on, so a read that throws
        // leaves the form unchanged.
        co_await FrameSwitchAwaitable(page->Frame());
        page->m_income.assign(income.begin(), income.end());
        page->m_cost.assign(cost.begin(), cost.end());
        std::vector<LookupRow> marketRows;
        for (const auto& market : markets)
            marketRows.push_back(TextRow(market.Locode, {{"locode", market.Locode}, {"name", market.Name}}));
        page->FillLookup("market", std::move(marketRows));
        if (page->m_rates) {
            std::vector<Markup::CollectionTab::Row> rates;
            if (!lines.IsNull())
                for (const auto& line : lines)
                    rates.push_back({{"id", line.Rate.Id},
                                     {"pair", line.Pair},
                                     {"price", RatesPage::Price(line.Rate.Price)},
                                     {"from", RecordDates::Of(line.Rate.From)}});
            page->m_rates->Show(rates);
        }
        const Tariff shown = page->m_record.value_or(Tariff{});
        // Kept apart from shown because a default Tariff also has some direction, which must not
        // appear as if it had been chosen for a new one.
        const bool stored = page->m_record.has_value();
        page->Form()->Frame()->LoadRecord([&] {
            page->Form()->SetValue("dir", stored ? std::optional<std::string>(vt::EnumName(shown.Direction))
                                                 : std::nullopt);
            // Has to run between the two assignments: it needs the direction to choose the rows,
            // and the party can be selected once its row is there.
            page->ShowParties();
            page->Form()->SetValue("party", shown.PartyOrganizationId);
            page->Form()->SetValue("market", Markup::CollectionTab::Present(shown.Market));
            if (auto from = page->Form()->Field<DatePicker>("from")) from->SetSelectedDate(shown.From);
            if (auto to = page->Form()->Field<DatePicker>("to")) to->SetSelectedDate(shown.To);
            page->Form()->SetValue("note", shown.Note);
        });
        if (stored) page->Form()->SetValue("id", shown.Id);
        // Runs after the values are in, since it reads direction and party back from the form.
        page->ShowDerived();
        page->ShowStatus();
        page->Form()->RefreshSave();
    };
    return load(Self(), std::move(token));
}

vt::Task<> TariffEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    // The second argument tells the command whether this is a new tariff.
    co_await SaveAnsweredAsync(Port<ITariffCommands>()->SaveAsync(Read(), !m_record, token), &TariffSaved::Tariff);
}

vt::Task<> TariffEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = Self();
    // Captures by reference, which holds because the call that uses it is awaited before this
    // coroutine ends.
    auto send = [&](const Tariff& tariff, TariffStatus to) {
        return Port<ITariffCommands>()->MoveAsync(tariff.Id, to, token);
    };
    // A stored move changes what the list shows, so leaving now reloads it.
    auto moved = co_await MovedAsync(MoveTarget<TariffStatus>(label), &TariffSaved::Tariff, send);
    if (!moved) co_return;
    // Takes over the two values a move changes and does not reload the form, so edits not yet
    // saved stay in the fields. m_record must hold a tariff by this point.
    m_record->Status = moved->Tariff->Status;
    m_record->ChangedAt = moved->Tariff->ChangedAt;
    ShowStatus();
}

// The module's record editors open this editor over these ports.
void TariffEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Tariffs, &ZiverurUseCases::TariffCommands>;
    editors.Register<Needs>("tariff", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        auto page = Create(at.Ports.Tariffs, ZiverurRecordEditors::RecordOf(request, &TariffRow::Tariff),
                           at.Ports.TariffCommands, at.Contracts());
        // A new rate under the tariff opens in the tariff editor's place and comes back to it.
        std::weak_ptr<TariffEditorPage> weak = page;
        // The page owns this event, so a strong pointer in the handler would keep the page alive
        // for good. The editors are held by reference and must outlive the pages they open.
        page->NewRateRequested.Add([&at, weak](const Tariff& tariff) {
            auto back = weak.lock();
            if (!back || !at.Show) return;
            // Passes no record, just the id of the tariff the rate goes under.
            auto rate = at.Open(EditorRequest{"rate", nullptr, tariff.Id, std::nullopt});
            if (!rate) return;
            // The flag is ignored, so the tariff page returns however the rate editor was closed,
            // provided it still exists.
            rate->Closed().Add([&at, weak](const bool&) {
                if (auto back = weak.lock(); back && at.Show) at.Show(back);
            });
            at.Show(rate->Element());
        });
        return at.Opened(page);
    });
}

} // namespace Vantrel::Ziverur::Presentation
