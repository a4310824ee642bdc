#pragma once

// Every port a ziverur screen may need, in one immutable value that the module hands its screens.
// A member holds the registered instance of its port, or null when the container has none; screens
// check for a missing member before they use it. The dispatch and appointment boards each fill two
// members (the screen's read port and its board), both holding the one instance. Beside the ports the
// bundle carries the module's contract source, the reader of the view and form contracts its pages
// are built from.

#include "Markup/CarriedContracts.h"
#include "Ziverur/Application/IAppointmentBoard.h"
#include "Ziverur/Application/IAppointmentCommands.h"
#include "Ziverur/Application/IBillingCommands.h"
#include "Ziverur/Application/IBillingQueries.h"
#include "Ziverur/Application/IBookingCommands.h"
#include "Ziverur/Application/IBookingQueries.h"
#include "Ziverur/Application/IBookingTransitions.h"
#include "Ziverur/Application/IChargeRating.h"
#include "Ziverur/Application/IChargedRecordQueries.h"
#include "Ziverur/Application/ICityCommands.h"
#include "Ziverur/Application/ICityQueries.h"
#include "Ziverur/Application/IContainerCommands.h"
#include "Ziverur/Application/IContainerQueries.h"
#include "Ziverur/Application/IContainerTransitions.h"
#include "Ziverur/Application/IDispatchBoard.h"
#include "Ziverur/Application/IDispatchCommands.h"
#include "Ziverur/Application/IDriverCommands.h"
#include "Ziverur/Application/IDriverQueries.h"
#include "Ziverur/Application/IEquipmentCommands.h"
#include "Ziverur/Application/IEquipmentQueries.h"
#include "Ziverur/Application/ILaneCommands.h"
#include "Ziverur/Application/ILaneQueries.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/IOperationsQueries.h"
#include "Ziverur/Application/IOrderCommands.h"
#include "Ziverur/Application/IOrderQueries.h"
#include "Ziverur/Application/IOrderTransitions.h"
#include "Ziverur/Application/IPartyViews.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/IQuoteCommands.h"
#include "Ziverur/Application/IQuoteConversion.h"
#include "Ziverur/Application/IQuoteQueries.h"
#include "Ziverur/Application/IQuoteTransitions.h"
#include "Ziverur/Application/IRateCommands.h"
#include "Ziverur/Application/IRateQueries.h"
#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Application/IServiceAreaCommands.h"
#include "Ziverur/Application/IServiceAreaQueries.h"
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
#include "Ziverur/Application/ZiverurStatusLine.h"

#include "vt/services.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Presentation {

// The members in order: the order of the printed form and of FromServices. Member 18 is no port
// but the module's status line, built over three services.
#define VANTREL_ZIVERUR_USE_CASES(X)                                                                         \
    X(IPlaceQueries, Places)                                                                                 \
    X(ITerminalQueries, Terminals)                                                                           \
    X(IShippingLineQueries, ShippingLines)                                                                   \
    X(ILaneQueries, Lanes)                                                                                   \
    X(IQuoteQueries, Quotes)                                                                                 \
    X(IBookingQueries, Bookings)                                                                             \
    X(IPartyViews, Parties)                                                                                  \
    X(IOperationsQueries, Operations)                                                                        \
    X(IBillingQueries, Billing)                                                                              \
    X(IOrderQueries, Orders)                                                                                 \
    X(IContainerQueries, Containers)                                                                         \
    X(IEquipmentQueries, Equipment)                                                                          \
    X(IZoneQueries, Zones)                                                                                   \
    X(IDriverQueries, Drivers)                                                                               \
    X(IDispatchBoard, Dispatch)                                                                              \
    X(IAppointmentBoard, Appointments)                                                                       \
    X(IYardQueries, Yard)                                                                                    \
    X(ZiverurStatusLine, StatusLine)                                                                         \
    X(IRateQueries, Rates)                                                                                   \
    X(ITripQueries, Trips)                                                                                   \
    X(ITariffQueries, Tariffs)                                                                               \
    X(ICityQueries, Cities)                                                                                  \
    X(IMapQueries, Map)                                                                                      \
    X(IServiceAreaQueries, ServiceArea)                                                                      \
    X(IBillingCommands, BillingCommands)                                                                     \
    X(IQuoteConversion, QuoteConversion)                                                                     \
    X(IOrderCommands, OrderCommands)                                                                         \
    X(IDispatchCommands, DispatchCommands)                                                                   \
    X(IDispatchBoard, DispatchBoard)                                                                         \
    X(IAppointmentCommands, AppointmentCommands)                                                             \
    X(IContainerTransitions, ContainerTransitions)                                                           \
    X(IOrderTransitions, OrderTransitions)                                                                   \
    X(IBookingTransitions, BookingTransitions)                                                               \
    X(IQuoteTransitions, QuoteTransitions)                                                                   \
    X(IQuoteCommands, QuoteCommands)                                                                         \
    X(IBookingCommands, BookingCommands)                                                                     \
    X(IShippingLineCommands, ShippingLineCommands)                                                           \
    X(IRateCommands, RateCommands)                                                                           \
    X(IChargeRating, RatingQuery)                                                                            \
    X(IChargedRecordQueries, ChargedRecords)                                                                 \
    X(IAppointmentBoard, AppointmentBoard)                                                                   \
    X(ITerminalCommands, TerminalCommands)                                                                   \
    X(ILaneCommands, LaneCommands)                                                                           \
    X(IContainerCommands, ContainerCommands)                                                                 \
    X(IDriverCommands, DriverCommands)                                                                       \
    X(IEquipmentCommands, EquipmentCommands)                                                                 \
    X(ITariffCommands, TariffCommands)                                                                       \
    X(IYardCommands, YardCommands)                                                                           \
    X(IZoneCommands, ZoneCommands)                                                                           \
    X(IPlaceCommands, PlaceCommands)                                                                         \
    X(ICityCommands, CityCommands)                                                                           \
    X(IServiceAreaCommands, ServiceAreaCommands)                                                             \
    X(IServiceAreaCities, AreaCities)

// A record of 53 members, more than the record macro describes, so its equality, hash and printed
// form are written out here over the member list.
struct ZiverurUseCases {
    static constexpr std::string_view FullName = "Vantrel.Ziverur.Application.ZiverurUseCases";

#define VANTREL_ZIVERUR_USE_CASES_MEMBER(Type, Name) std::shared_ptr<Application::Type> Name;
    VANTREL_ZIVERUR_USE_CASES(VANTREL_ZIVERUR_USE_CASES_MEMBER)
#undef VANTREL_ZIVERUR_USE_CASES_MEMBER

    // The carried view and form contracts the module's pages read: the program's one source, which the
    // composition registers under the key "ziverur". No port: it is not part of the equality, hash or
    // printed form. The module refuses a bundle without it.
    std::shared_ptr<const Markup::CarriedContracts> Contracts;
    // The host's control registry, which the module's pages are built with; outside the equality like
    // the contracts. A source without a registry of its own carries this one.
    std::shared_ptr<Markup::ControlRegistry> Controls;

    // Builds the bundle from what the container offers: members 1 to 17, then the status line over
    // the operations status port, the yard selection and the posting ledger, then members 19 to 53,
    // and the contract source registered under the key "ziverur" when the container holds one.
    // A missing registration leaves its member null and is no failure. It is the factory of the
    // bundle's singleton, so it runs once, after every registration is in place.
    static ZiverurUseCases FromServices(vt::IServiceProvider& services);

    // Equal when every member holds the same instance (or both none).
    friend bool operator==(const ZiverurUseCases& a, const ZiverurUseCases& b);
};

std::size_t GetHashCode(const ZiverurUseCases& bundle);
// "ZiverurUseCases { Places = ..., ... }": each member as its port's name, nothing for a null one.
std::string ToString(const ZiverurUseCases& bundle);
std::ostream& operator<<(std::ostream& stream, const ZiverurUseCases& bundle);

} // namespace Vantrel::Ziverur::Presentation
