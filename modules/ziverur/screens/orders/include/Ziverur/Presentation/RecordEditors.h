#pragma once

// The record editors the list pages open: the order, booking, container, equipment, driver and yard
// editors, and the stand-in editors for the records whose editors are not here yet. Every editor's load
// and every task it starts go to the tracker the composition passes.

#include "Markup/CarriedContracts.h"
#include "Ziverur/Application/IBookingCommands.h"
#include "Ziverur/Application/IBookingQueries.h"
#include "Ziverur/Application/IBookingTransitions.h"
#include "Ziverur/Application/IChargeRating.h"
#include "Ziverur/Application/ICityQueries.h"
#include "Ziverur/Application/IContainerCommands.h"
#include "Ziverur/Application/IContainerQueries.h"
#include "Ziverur/Application/IContainerTransitions.h"
#include "Ziverur/Application/IDriverCommands.h"
#include "Ziverur/Application/IDriverQueries.h"
#include "Ziverur/Application/IEquipmentCommands.h"
#include "Ziverur/Application/IEquipmentQueries.h"
#include "Ziverur/Application/ILaneCommands.h"
#include "Ziverur/Application/ILaneQueries.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/IOrderCommands.h"
#include "Ziverur/Application/IOrderQueries.h"
#include "Ziverur/Application/IOrderTransitions.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/IQuoteCommands.h"
#include "Ziverur/Application/IQuoteConversion.h"
#include "Ziverur/Application/IQuoteQueries.h"
#include "Ziverur/Application/IQuoteTransitions.h"
#include "Ziverur/Application/IRateCommands.h"
#include "Ziverur/Application/IRateQueries.h"
#include "Ziverur/Application/IShippingLineCommands.h"
#include "Ziverur/Application/IShippingLineQueries.h"
#include "Ziverur/Application/ITariffCommands.h"
#include "Ziverur/Application/ITariffQueries.h"
#include "Ziverur/Application/ITerminalCommands.h"
#include "Ziverur/Application/ITerminalQueries.h"
#include "Ziverur/Application/ITripQueries.h"
#include "Ziverur/Application/IYardCommands.h"
#include "Ziverur/Application/IYardQueries.h"
#include "Ziverur/Application/IZoneCommands.h"
#include "Ziverur/Application/IZoneQueries.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/task.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class OrderEditorPage;

// The ports of an editor that reads its record through one port and writes it through another; without
// both the record opens the stand-in.
template <class Q, class C> struct RecordPorts {
    std::shared_ptr<Q> Queries;
    std::shared_ptr<C> Commands;
};

class ZiverurRecordEditors final : public IRecordEditors {
public:
    struct OrderPorts {
        std::shared_ptr<Application::IOrderQueries> Queries;
        std::shared_ptr<Application::ITripQueries> Trips;
        std::shared_ptr<Application::IOrderCommands> Commands;
        std::shared_ptr<Application::IOrderTransitions> Transitions;
        std::shared_ptr<Application::IChargeRating> Rating;
    };

    // Every editor reads its form and list contracts from `contracts`. A null contracts or track is an
    // argument error naming it; a null fallback stands as NotYetRecordEditors.
    ZiverurRecordEditors(OrderPorts orders, std::shared_ptr<const Markup::CarriedContracts> contracts,
                         std::shared_ptr<FrameDispatcher> frame, std::function<void(vt::Task<>)> track,
                         std::shared_ptr<IRecordEditors> fallback = nullptr);

    // The editor registered under the request's noun; a noun without one, or an editor whose ports are
    // not composed, opens the fallback.
    std::shared_ptr<IRecordEditor> Open(const EditorRequest& request) override;

    // The booking editor's ports; without its queries, transitions and commands a booking opens the
    // stand-in. Orders (optional) reads the orders raised from the booking.
    struct BookingPorts {
        std::shared_ptr<Application::IBookingQueries> Queries;
        std::shared_ptr<Application::IOrderQueries> Orders;
        std::shared_ptr<Application::IBookingTransitions> Transitions;
        std::shared_ptr<Application::IBookingCommands> Commands;
        std::shared_ptr<Application::IChargeRating> Rating;
    };
    BookingPorts Bookings;

    // Called with the reference of an order's current trip when an order editor opened after it was
    // set asks for a driver.
    std::function<void(const std::string&)> PickDriver;
    // Shows an editor in the module shell: an order raised from a booking editor takes its place, and
    // the booking editor comes back when the order editor closes. Without it no order is raised there.
    std::function<void(std::shared_ptr<UiElement>)> Show;
    // Called after an order raised from a booking editor was saved (the orders list reloads).
    std::function<void()> OrderSaved;

    // The container editor's ports; without all three a container opens the stand-in.
    struct ContainerPorts {
        std::shared_ptr<Application::IContainerQueries> Queries;
        std::shared_ptr<Application::IContainerCommands> Commands;
        std::shared_ptr<Application::IContainerTransitions> Transitions;
    };
    ContainerPorts Containers;

    // The equipment editor's ports; without both a unit opens the stand-in.
    using EquipmentPorts = RecordPorts<Application::IEquipmentQueries, Application::IEquipmentCommands>;
    EquipmentPorts Equipment;
    // The driver editor's ports; without both a driver opens the stand-in.
    using DriverPorts = RecordPorts<Application::IDriverQueries, Application::IDriverCommands>;
    DriverPorts Drivers;
    // The yard editor's ports; without both a yard opens the stand-in.
    using YardPorts = RecordPorts<Application::IYardQueries, Application::IYardCommands>;
    YardPorts Yards;
    // The quote editor's ports; without its queries, transitions and commands a quote opens the
    // stand-in. Without the conversion port a quote is not booked from its editor.
    struct QuotePorts {
        std::shared_ptr<Application::IQuoteQueries> Queries;
        std::shared_ptr<Application::IQuoteConversion> Conversion;
        std::shared_ptr<Application::IQuoteTransitions> Transitions;
        std::shared_ptr<Application::IQuoteCommands> Commands;
        std::shared_ptr<Application::IChargeRating> Rating;
    };
    QuotePorts Quotes;
    // The rate editor's ports; without both a rate opens the stand-in.
    using RatePorts = RecordPorts<Application::IRateQueries, Application::IRateCommands>;
    RatePorts Rates;
    // The tariff editor's ports; without both a tariff opens the stand-in. A new rate asked for
    // there opens through Show.
    using TariffPorts = RecordPorts<Application::ITariffQueries, Application::ITariffCommands>;
    TariffPorts Tariffs;
    // The lane editor's ports; without both a lane opens the stand-in.
    using LanePorts = RecordPorts<Application::ILaneQueries, Application::ILaneCommands>;
    LanePorts Lanes;
    // The shipping line editor's ports; without both a line opens the stand-in.
    using ShippingLinePorts =
        RecordPorts<Application::IShippingLineQueries, Application::IShippingLineCommands>;
    ShippingLinePorts ShippingLines;
    // The place editor's ports; without both a place opens the stand-in. PlaceTerminals gives the
    // terminals the module knows, for the editor's Terminals tab.
    using PlacePorts = RecordPorts<Application::IPlaceQueries, Application::IPlaceCommands>;
    PlacePorts Places;
    std::function<std::vector<Application::TerminalRow>()> PlaceTerminals;
    // The terminal editor's ports; without both a terminal opens the stand-in.
    using TerminalPorts = RecordPorts<Application::ITerminalQueries, Application::ITerminalCommands>;
    TerminalPorts Terminals;
    // The zone editor's ports; without queries and commands a zone opens the stand-in. Cities (the
    // picker's rows) and Map (the map section) may be null.
    struct ZonePorts {
        std::shared_ptr<Application::IZoneQueries> Queries;
        std::shared_ptr<Application::IZoneCommands> Commands;
        std::shared_ptr<Application::ICityQueries> Cities;
        std::shared_ptr<Application::IMapQueries> Map;
    };
    ZonePorts Zones;

private:
    // The request's record: the record of a list row, or a record passed as it is; none for a new one.
    template <class Record, class Listed>
    static std::optional<Record> RecordOf(const EditorRequest& request, Record Listed::*member) {
        if (!request.Record) return std::nullopt;
        if (const auto* row = request.Record->TryAs<Listed>()) return (*row).*member;
        if (const auto* plain = request.Record->TryAs<Record>()) return *plain;
        return std::nullopt;
    }
    // A made editor page as the shell holds it: on the composition's frame, every task it starts
    // tracked, its load started.
    template <class Page> std::shared_ptr<IRecordEditor> Opened(const std::shared_ptr<Page>& page) {
        page->SetFrame(m_frame);
        page->Working.Add([track = m_track](const vt::Task<>& task) { track(task); });
        m_track(page->LoadAsync());
        return std::make_shared<PageRecordEditor<Page>>(page);
    }

    using Opener = std::shared_ptr<IRecordEditor> (ZiverurRecordEditors::*)(const EditorRequest&);
    // The editors by record noun.
    static const std::map<std::string, Opener, std::less<>>& Registry();

    std::shared_ptr<IRecordEditor> OpenOrder(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenBooking(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenContainer(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenEquipment(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenDriver(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenYard(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenQuote(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenRate(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenTariff(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenLane(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenShippingLine(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenPlace(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenTerminal(const EditorRequest& request);
    std::shared_ptr<IRecordEditor> OpenZone(const EditorRequest& request);

    OrderPorts m_orders;
    std::shared_ptr<const Markup::CarriedContracts> m_contracts;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::function<void(vt::Task<>)> m_track;
    std::shared_ptr<IRecordEditors> m_fallback;
};

// The order editor as the module shell holds it.
using OrderRecordEditor = PageRecordEditor<OrderEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
