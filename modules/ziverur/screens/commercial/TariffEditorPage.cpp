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

TariffEditorPage::TariffEditorPage(std::shared_ptr<ITariffQueries> service, std::optional<Tariff> tariff,
                                   std::shared_ptr<ITariffCommands> saves,
                                   const Markup::CarriedContracts& contracts)
    : RecordEditorPage(contracts, EditorSpec(FormFile, "tariffs.view.json", "tariff", !tariff)),
      m_service(std::move(service)), m_saves(std::move(saves)), m_tariff(std::move(tariff)) {
    if (!m_saves) throw vt::ArgumentNullException("saves");
    if (!m_service) throw vt::ArgumentNullException("service");
    m_rates = Form()->Collection("Rates");
}

std::shared_ptr<TariffEditorPage> TariffEditorPage::Create(std::shared_ptr<ITariffQueries> service,
                                                           std::optional<Tariff> tariff,
                                                           std::shared_ptr<ITariffCommands> saves,
                                                           const Markup::CarriedContracts& contracts) {
    return Make<TariffEditorPage>(std::move(service), std::move(tariff), std::move(saves), contracts);
}

void TariffEditorPage::Wired() {
    std::weak_ptr<TariffEditorPage> weak = std::static_pointer_cast<TariffEditorPage>(shared_from_this());
    if (auto dir = Form()->Field<ComboBox>("dir"))
        dir->SelectionChanged.Add([weak](const int32_t&) {
            if (auto self = weak.lock()) {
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
            if (self && act == "New rate" && self->m_tariff) self->NewRateRequested.Raise(*self->m_tariff);
        });
    ShowStatus();
}

// ---- fields ------------------------------------------------------------------------------------------

std::optional<TariffDirection> TariffEditorPage::Direction() const {
    auto dir = Form()->Field<ComboBox>("dir");
    auto item = dir ? dir->SelectedItem() : std::nullopt;
    return item ? MoveTarget<TariffDirection>(*item) : std::nullopt;
}

void TariffEditorPage::ShowParties() {
    auto box = Form()->Field<LookupBox>("party");
    if (!box) return;
    const auto direction = Direction();
    const std::vector<OrganizationSummary> none;
    const auto& parties = !direction ? none : *direction == TariffDirection::Income ? m_income : m_cost;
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

StatusTone TariffEditorPage::ToneOf(const std::string& text) {
    if (text == "Active") return StatusTone::Pass;
    if (text == "Draft") return StatusTone::New;
    if (text == "Archived") return StatusTone::Neutral;
    return StatusTone::Warn;
}

void TariffEditorPage::ShowStatus() {
    Form()->ShowStatus(m_tariff ? std::optional<std::string>(vt::EnumName(m_tariff->Status)) : std::nullopt,
                       [](const std::string& text) { return static_cast<int32_t>(ToneOf(text)); });
}

void TariffEditorPage::ShowDerived() {
    ShowHeader(m_tariff ? m_tariff->Id : std::string(NewTitle));
    if (auto kind = FindReadOnly("Identity", "Kind")) {
        const auto direction = Direction();
        kind->SetText(SelectedId("party").empty()             ? std::string("Standard")
                      : !direction                            ? std::string(Dash)
                      : *direction == TariffDirection::Income ? std::string("Customer")
                                                              : std::string("Vendor"));
    }
}

TariffDraft TariffEditorPage::Read() const {
    TariffDraft draft;
    if (m_tariff) draft.Id = m_tariff->Id;
    draft.Direction = Direction();
    if (auto party = SelectedId("party"); !party.empty()) draft.PartyOrganizationId = party;
    draft.Market = SelectedId("market");
    if (auto from = Form()->Field<DatePicker>("from")) draft.From = from->SelectedDate();
    if (auto to = Form()->Field<DatePicker>("to")) draft.To = to->SelectedDate();
    draft.Note = Text("note");
    return draft;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> TariffEditorPage::LoadAsync(vt::CancellationToken token) {
    auto load = [](std::shared_ptr<TariffEditorPage> page, vt::CancellationToken token) -> vt::Task<> {
        // Each read waits for the one before it.
        auto income = co_await page->m_service->PartyChoicesAsync(TariffDirection::Income, token);
        auto cost = co_await page->m_service->PartyChoicesAsync(TariffDirection::Cost, token);
        auto markets = co_await page->m_service->MarketChoicesAsync(token);
        vt::ReadOnlyList<TariffRateLine> lines;
        if (page->m_tariff) {
            auto rows = co_await page->m_service->ListAsync(token);
            for (const auto& row : rows)
                if (row.Tariff.Id == page->m_tariff->Id) {
                    lines = row.Lines;
                    break;
                }
        }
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
        const Tariff shown = page->m_tariff.value_or(Tariff{});
        const bool stored = page->m_tariff.has_value();
        page->Form()->Frame()->LoadRecord([&] {
            page->Form()->SetValue("dir", stored ? std::optional<std::string>(vt::EnumName(shown.Direction))
                                                 : std::nullopt);
            page->ShowParties();
            page->Form()->SetValue("party", shown.PartyOrganizationId);
            page->Form()->SetValue("market", Markup::CollectionTab::Present(shown.Market));
            if (auto from = page->Form()->Field<DatePicker>("from")) from->SetSelectedDate(shown.From);
            if (auto to = page->Form()->Field<DatePicker>("to")) to->SetSelectedDate(shown.To);
            page->Form()->SetValue("note", shown.Note);
        });
        if (stored) page->Form()->SetValue("id", shown.Id);
        page->ShowDerived();
        page->ShowStatus();
        page->Form()->RefreshSave();
    };
    return GuardLoadAsync(
        load(std::static_pointer_cast<TariffEditorPage>(shared_from_this()), std::move(token)),
        "The tariff could not be loaded: ");
}

vt::Task<> TariffEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<TariffEditorPage>(shared_from_this());
    if (RefuseAfterFailedLoad()) co_return;
    auto saved = co_await m_saves->SaveAsync(Read(), !m_tariff, token);
    co_await FrameSwitchAwaitable(Frame());
    if (saved.Tariff)
        SaveStored();
    else
        SaveRefused(saved.Refusal);
}

vt::Task<> TariffEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<TariffEditorPage>(shared_from_this());
    if (!m_tariff) co_return;
    auto status = MoveTarget<TariffStatus>(label);
    if (!status) co_return;
    auto moved = co_await m_saves->MoveAsync(m_tariff->Id, *status, token);
    co_await FrameSwitchAwaitable(Frame());
    // A stored move changes what the list shows, so leaving now reloads it.
    if (!MoveStored(moved.Refusal, moved.Tariff.has_value())) co_return;
    m_tariff->Status = moved.Tariff->Status;
    m_tariff->ChangedAt = moved.Tariff->ChangedAt;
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
        page->NewRateRequested.Add([&at, weak](const Tariff& tariff) {
            auto back = weak.lock();
            if (!back || !at.Show) return;
            auto rate = at.Open(EditorRequest{"rate", nullptr, tariff.Id, std::nullopt});
            if (!rate) return;
            rate->Closed().Add([&at, weak](const bool&) {
                if (auto back = weak.lock(); back && at.Show) at.Show(back);
            });
            at.Show(rate->Element());
        });
        return at.Opened(page);
    });
}

} // namespace Vantrel::Ziverur::Presentation
