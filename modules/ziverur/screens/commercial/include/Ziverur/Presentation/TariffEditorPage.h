#pragma once

// The tariff editor: one tariff, or a new one, in a record form over "tariffs.form.json": its
// direction, its party (customers for an income tariff, vendors for a cost one, none for the tenant
// standard), market, period and note, with the rates on it in a read-only tab. It moves the tariff
// between Draft, Active, Superseded and Archived from the header's badge, and asks for a new rate
// under the tariff from the Rates tab. The install's refusals show in the footer.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/ITariffCommands.h"
#include "Ziverur/Application/ITariffQueries.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/Tariffs.h"
#include "Ziverur/Presentation/EditorShape.h"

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

class TariffEditorPage
    : public Markup::RecordEditorOf<TariffEditorPage, Markup::RecordEditorPage, Application::Tariff,
                                    Application::ITariffQueries, Application::ITariffCommands> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    static constexpr const char* FormFile = "tariffs.form.json";
    static constexpr const char* NewTitle = "New tariff";

    // Create takes the queries, the tariff (none for a new one), the saves and the contracts; the saves
    // are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::Tariff>& tariff) {
        return EditorShape(FormFile, "tariffs.view.json", "tariff", !tariff);
    }

    // A new rate is asked for under the stored tariff.
    vt::Event<Application::Tariff> NewRateRequested;

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;

    const std::shared_ptr<Markup::CollectionTab>& RatesTab() const { return m_rates; }

    static StatusTone ToneOf(const std::string& text);
    // What the form holds now.
    Application::TariffDraft Read() const;
    // The party rows of the selected direction; the party stays selected only when it is among them.
    void ShowParties();
    // The header and the "Kind" row.
    void ShowDerived();

private:
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void ShowStatus();
    std::optional<Application::TariffDirection> Direction() const;

    std::vector<Application::OrganizationSummary> m_income;
    std::vector<Application::OrganizationSummary> m_cost;
    std::shared_ptr<Markup::CollectionTab> m_rates;
};

// The tariff editor as the module shell holds it.
using TariffRecordEditor = PageRecordEditor<TariffEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
