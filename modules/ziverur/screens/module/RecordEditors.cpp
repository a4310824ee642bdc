/*
 * Opens the editor for a record by its noun. The constructor lets each editor page register
 * itself, then registers the simpler pages through a template, and Open looks the noun up in the
 * resulting table. A noun nobody registered, or one whose ports are not composed, goes to the
 * fallback editors.
 */
#include "Ziverur/Presentation/RecordEditors.h"

#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/ContainerEditorPage.h"
#include "Ziverur/Presentation/DriverEditorPage.h"
#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/LaneEditorPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/PlaceEditorPage.h"
#include "Ziverur/Presentation/QuoteEditorPage.h"
#include "Ziverur/Presentation/RateEditorPage.h"
#include "Ziverur/Presentation/ShippingLineEditorPage.h"
#include "Ziverur/Presentation/TariffEditorPage.h"
#include "Ziverur/Presentation/TerminalEditorPage.h"
#include "Ziverur/Presentation/YardEditorPage.h"
#include "Ziverur/Presentation/ZoneEditorPage.h"

#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/ShippingLineEditing.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/YardBoard.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

// A null fallback is replaced by NotYetRecordEditors, so Open has something to hand such requests
// to.
ZiverurRecordEditors::ZiverurRecordEditors(Presentation::ZiverurUseCases ports,
                                           std::shared_ptr<const Markup::CarriedContracts> contracts,
                                           std::shared_ptr<FrameDispatcher> frame,
                                           std::function<void(vt::Task<>)> track,
                                           std::shared_ptr<IRecordEditors> fallback)
    : Ports(std::move(ports)), m_contracts(std::move(contracts)), m_frame(std::move(frame)),
      m_track(std::move(track)),
      m_fallback(fallback ? std::move(fallback) : std::make_shared<NotYetRecordEditors>()) {
    // Contracts and track are required and are checked before the first registration; the frame
    // dispatcher is not checked here.
    if (!m_contracts) throw vt::ArgumentNullException("contracts");
    if (!m_track) throw vt::ArgumentNullException("track");
    OrderEditorPage::Register(*this);
    BookingEditorPage::Register(*this);
    DriverEditorPage::Register(*this);
    QuoteEditorPage::Register(*this);
    RateEditorPage::Register(*this);
    TariffEditorPage::Register(*this);
    LaneEditorPage::Register(*this);
    PlaceEditorPage::Register(*this);
    ZoneEditorPage::Register(*this);

    // The editors whose pages open over their record and ports alone.
    RegisterPage<EquipmentEditorPage, &ZiverurUseCases::Equipment, &ZiverurUseCases::EquipmentCommands>(
        "unit", &Application::EquipmentRow::Unit);
    // The template takes the page type and then the ports it needs as pointers to members, here
    // three of them. The arguments are the noun requests are matched on and the member that reads
    // the record.
    RegisterPage<ContainerEditorPage, &ZiverurUseCases::Containers, &ZiverurUseCases::ContainerTransitions,
                 &ZiverurUseCases::ContainerCommands>("container", &Application::ContainerRow::Container);
    RegisterPage<TerminalEditorPage, &ZiverurUseCases::Terminals, &ZiverurUseCases::TerminalCommands>(
        "terminal", &Application::TerminalRow::Terminal);
    // RecordAs stands where the other registrations name a member function of the row.
    RegisterPage<YardEditorPage, &ZiverurUseCases::Yard, &ZiverurUseCases::YardCommands>(
        "yard", &RecordAs<Application::YardRow>);
    RegisterPage<ShippingLineEditorPage, &ZiverurUseCases::ShippingLines, &ZiverurUseCases::ShippingLineCommands>(
        "shipping line", &RecordAs<Application::ShippingLineRow>);
}

// Whether the ports are composed is asked on each open, not at registration, so the answer follows
// what Ports holds at that moment.
std::shared_ptr<IRecordEditor> ZiverurRecordEditors::Open(const EditorRequest& request) {
    const auto found = m_editors.find(request.Noun);
    if (found == m_editors.end() || !found->second.Composed(Ports)) return m_fallback->Open(request);
    return found->second.Open(*this, request);
}

} // namespace Vantrel::Ziverur::Presentation
