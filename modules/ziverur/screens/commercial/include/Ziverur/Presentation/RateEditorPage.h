#pragma once

// The rate editor: one rate, or a new one (under a preset tariff when it is started from a tariff), in
// a record form over "rates.form.json": its tariff and charge code, validity, origin and destination
// (each an endpoint type and a reference), the empty's return, and a price on one of three bases.
// While the user works the header and five read-only rows explain what the rate is (draft, blocked,
// duplicate or its service; the kind, receipt and delivery types, the ports of terminal ends, where
// the empty goes). A scale price with a ticked size that has no amount above 0 is refused before
// anything is sent; the install's refusals show in the footer.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/IRateCommands.h"
#include "Ziverur/Application/IRateQueries.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/Rates.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "vt/cancellation.h"
#include "vt/decimal.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class LookupBox;
class TextBlock;
} // namespace Vantrel

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class RateEditorPage
    : public Markup::RecordEditorOf<RateEditorPage, Markup::RecordEditorPage, Application::Rate,
                                    Application::IRateQueries, Application::IRateCommands> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    static constexpr const char* FormFile = "rates.form.json";
    static constexpr const char* NewTitle = "New rate";
    static constexpr const char* ScaleRefusal =
        "Each ticked size on the scale needs an amount above 0. Enter its amount or untick it.";

    // Use Create, with what the constructor takes: the editor wires its form once it is owned by a shared
    // pointer.
    RateEditorPage(std::shared_ptr<Application::IRateQueries> service, std::optional<Application::Rate> rate,
                   std::optional<std::string> presetTariff, std::shared_ptr<Application::IRateCommands> saves,
                   const Markup::CarriedContracts& contracts);

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;

    const std::string& Title() const { return m_title; }
    const std::string& Subline() const { return m_subline; }
    const std::string& HeaderStatus() const { return m_status; }

    // The rate the form holds now. An end whose type is unchanged and whose reference no control
    // changed keeps the loaded endpoint whole, so a city or site end is not saved without its reference.
    Application::Rate Read() const;
    // The header and the read-only rows, from the form as it is.
    void ShowDerived();
    // The lookup of an end ("origin", "dest") for a type; none for a city.
    std::shared_ptr<LookupBox> EndLookup(const std::string& end, Application::RateEndpointType type) const;
    // Commas removed and trimmed; blank or not a number gives none.
    static std::optional<vt::Decimal> Number(const std::string& text);
    // Always "0.00", invariant culture.
    static std::string Money(const vt::Decimal& amount);
    static std::string ReturnText(Application::RateReturnType type);

private:
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void Fill();
    void LoadEnd(const std::string& end, const std::optional<Application::RateEndpoint>& endpoint);
    std::optional<Application::RateEndpoint>
    ReadEnd(const std::string& end, const std::optional<Application::RateEndpoint>& loaded) const;
    Application::RatePrice ReadPrice() const;
    std::optional<Application::RateReturn> ReadReturn() const;
    std::string Name(const Application::RateEndpoint& end) const;
    std::string EmptyGoes(const Application::Rate& rate) const;
    std::string PortOf(const std::optional<Application::RateEndpoint>& end) const;
    std::optional<std::string> ScaleRefused() const;

    std::optional<std::string> m_presetTariff;
    std::optional<std::string> m_incomeSubline;
    std::optional<std::string> m_costSubline;
    Application::RateChoices m_choices;
    std::vector<Application::Rate> m_all;
    std::optional<Application::RateEndpointNames> m_names;
    std::string m_title;
    std::string m_subline;
    std::string m_status;
};

// The rate editor as the module shell holds it.
using RateRecordEditor = PageRecordEditor<RateEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
