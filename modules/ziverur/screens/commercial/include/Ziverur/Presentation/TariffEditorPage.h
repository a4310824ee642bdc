#pragma once

// The tariff editor: one tariff, or a new one, in a record form over "tariffs.form.json": its
// direction, its party (customers for an income tariff, vendors for a cost one, none for the tenant
// standard), market, period and note, with the rates on it in a read-only tab. It moves the tariff
// between Draft, Active, Superseded and Archived from the header's badge, and asks for a new rate
// under the tariff from the Rates tab. The install's refusals show in the footer.

#include "Markup/Entity/RecordEditorPage.h"
#include "Ziverur/Application/ITariffCommands.h"
#include "Ziverur/Application/ITariffQueries.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/Tariffs.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Toolkit/Controls/StatusTone.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class TariffEditorPage : public Markup::RecordEditorPage {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    static constexpr const char* FormFile = "tariffs.form.json";
    static constexpr const char* NewTitle = "New tariff";

    // Use Create: the editor wires its form once it is owned by a shared pointer.
    TariffEditorPage(std::shared_ptr<Application::ITariffQueries> service,
                     std::optional<Application::Tariff> tariff,
                     std::shared_ptr<Application::ITariffCommands> saves,
                     const Markup::CarriedContracts& contracts);
    static std::shared_ptr<TariffEditorPage> Create(std::shared_ptr<Application::ITariffQueries> service,
                                                    std::optional<Application::Tariff> tariff,
                                                    std::shared_ptr<Application::ITariffCommands> saves,
                                                    const Markup::CarriedContracts& contracts);

    // A new rate is asked for under the stored tariff.
    vt::Event<Application::Tariff> NewRateRequested;

    vt::Task<> LoadAsync(vt::CancellationToken token = {});
    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;

    const std::optional<Application::Tariff>& Record() const { return m_tariff; }
    const std::shared_ptr<Markup::CollectionTab>& RatesTab() const { return m_rates; }

    static StatusTone ToneOf(const std::string& text);
    // What the form holds now.
    Application::TariffDraft Read() const;
    // The party rows of the selected direction; the party stays selected only when it is among them.
    void ShowParties();
    // The header and the "Kind" row.
    void ShowDerived();

private:
    void Wired() override;
    void ShowStatus();
    std::optional<Application::TariffDirection> Direction() const;

    std::shared_ptr<Application::ITariffQueries> m_service;
    std::shared_ptr<Application::ITariffCommands> m_saves;
    std::optional<Application::Tariff> m_tariff;
    std::vector<Application::OrganizationSummary> m_income;
    std::vector<Application::OrganizationSummary> m_cost;
    std::shared_ptr<Markup::CollectionTab> m_rates;
};

// The tariff editor as the module shell holds it.
using TariffRecordEditor = PageRecordEditor<TariffEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
