#pragma once

// How the module's pages reach one another. Pages never hold each other: each cross-page request is
// an event of its page (or of an editor it opened), answered by one row of the event-wiring table
// below, and every answer is an operation of ZiverurLinks: select another rail row, open an editor in
// place of a page and come back to it (reloading what a save changed), focus a board on a record, or
// open the owner of a charge line on its "Charges" tab.
//
// The table has two halves. Page rows connect when the module is composed, to the page shown under a
// rail row; editor rows connect each time an editor of their record noun opens. A page or editor that
// is not part of the build yet (a stand-in) simply has no row to connect; it plugs in with one line:
//
//   PageEvent::On<ContainersPage>("Containers", "AppointmentRequested", &ContainersPage::AppointmentRequested,
//       [](ZiverurLinks& links, const std::string& number) { links.AppointmentForContainer(number); })

#include "Application/PendingWork.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/ZiverurShell.h"

#include "vt/event.h"
#include "vt/task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {
class ListPage;
} // namespace Vantrel::Markup

namespace Vantrel::Ziverur::Presentation {

class BookingsPage;
class OrdersPage;
class QuotesPage;
class ZiverurLinks;

// One row of the page half of the table: the page under a rail row, one of its events, and the
// answer. Connect returns false when the row's page is not in the module (a stand-in).
struct PageEvent {
    std::string Row;
    std::string Event;
    std::function<bool(UiElement& page, const std::shared_ptr<ZiverurLinks>& links)> Connect;

    // answer: void(ZiverurLinks&, const Arg&).
    template <class Page, class Arg, class Answer>
    static PageEvent On(std::string row, std::string event, vt::Event<Arg> Page::*member, Answer answer) {
        return {std::move(row), std::move(event),
                [member, answer = std::function<void(ZiverurLinks&, const Arg&)>(std::move(answer))](
                    UiElement& element, const std::shared_ptr<ZiverurLinks>& links) {
                    auto* page = dynamic_cast<Page*>(&element);
                    if (!page) return false;
                    std::weak_ptr<ZiverurLinks> weak = links;
                    (page->*member).Add([weak, answer](const Arg& argument) {
                        if (auto alive = weak.lock()) answer(*alive, argument);
                    });
                    return true;
                }};
    }
    // answer: void(ZiverurLinks&), for an event without an argument.
    template <class Page, class Answer>
    static PageEvent On(std::string row, std::string event, vt::Event<> Page::*member, Answer answer) {
        return {std::move(row), std::move(event),
                [member, answer = std::function<void(ZiverurLinks&)>(std::move(answer))](
                    UiElement& element, const std::shared_ptr<ZiverurLinks>& links) {
                    auto* page = dynamic_cast<Page*>(&element);
                    if (!page) return false;
                    (page->*member).Add([weak = std::weak_ptr<ZiverurLinks>(links), answer] {
                        if (auto alive = weak.lock()) answer(*alive);
                    });
                    return true;
                }};
    }
};

// One row of the editor half: an editor opened for a record noun, one of its events, and the answer.
// Connect is handed the editor and the page it was opened over; it returns false when the editor is
// not of the row's kind (a stand-in editor).
struct EditorEvent {
    std::string Noun;
    std::string Event;
    std::function<bool(IRecordEditor& editor, const std::shared_ptr<UiElement>& back,
                       const std::shared_ptr<ZiverurLinks>& links)>
        Connect;
};

class ZiverurLinks final : public std::enable_shared_from_this<ZiverurLinks> {
public:
    // Null shell, work or editors: an argument error naming it.
    ZiverurLinks(std::shared_ptr<ZiverurShell> shell, std::shared_ptr<Vantrel::Application::PendingWork> work,
                 std::shared_ptr<IRecordEditors> editors);

    // The event-wiring table.
    static const std::vector<PageEvent>& PageEvents();
    static const std::vector<EditorEvent>& EditorEvents();
    // Connects every page row whose page is in the map; returns the rows connected, as "Row.Event".
    std::vector<std::string> Connect(const std::map<std::string, std::shared_ptr<UiElement>>& pages);

    void Track(vt::Task<> task);

    // ---- the answers ----

    // Home and cities boards: show another rail row.
    void SelectRow(const std::string& row);
    // Opens the editor for the request in place of back (no editor: nothing) and connects the editor
    // rows of its noun. Closed(changed) shows back again and, when changed, runs afterSave.
    std::shared_ptr<IRecordEditor> OpenEditor(const EditorRequest& request, std::shared_ptr<UiElement> back,
                                              std::function<void()> afterSave);
    // A list page's editors: back to the list, reloaded when the editor saved or moved its record.
    void ListEditors(const std::shared_ptr<Markup::ListPage>& page);
    // A booking editor raises an order of its booking: the new order's editor opens over the booking
    // editor and comes back to it; a save refreshes the booking editor's orders, then the orders list.
    void RaiseOrder(const std::string& bookingRef, std::shared_ptr<UiElement> bookingEditor,
                    std::function<vt::Task<>()> refreshOrders);
    // The shell's "New booking": a new booking's editor, from the bookings page.
    void NewBooking();
    // The containers page asks for an appointment: the appointments board focuses the container
    // (letters and digits, upper case) and its row is selected.
    void AppointmentForContainer(const std::string& number);
    // The terminals page asks for a terminal's appointments.
    void AppointmentsForTerminal(const std::string& terminal);
    // An order editor's trip asks the dispatch board for a driver; with the trip's row as the editor
    // read it, the board can show a trip that is not yet its order's current one.
    void PickDriver(const std::string& trip, std::optional<Application::TripRow> row = std::nullopt);
    // A quote was booked: the bookings list reloads.
    void QuoteBooked();
    // A billing line opens its owner's editor on its "Charges" tab, from the owner's list after a
    // reload (back to that list, not to billing). An owner the list does not hold does nothing.
    vt::Task<> OpenChargeOwnerAsync(Application::Charge charge);

    // ---- what the answers reach ----

    std::weak_ptr<OrdersPage> Orders;
    std::weak_ptr<BookingsPage> Bookings;
    std::weak_ptr<QuotesPage> Quotes;
    // The boards' focus. Until a board is part of the build, its focus is only kept here.
    struct BoardFocus {
        std::function<void(const std::string&)> AppointmentContainer;
        std::function<void(const std::string&)> AppointmentTerminal;
        std::function<void(const std::string&, const std::optional<Application::TripRow>&)> DispatchTrip;
    };
    BoardFocus Focus;
    struct KeptFocus {
        std::optional<std::string> AppointmentContainer;
        std::optional<std::string> AppointmentTerminal;
        std::optional<std::string> DispatchTrip;
    };
    const KeptFocus& Kept() const { return m_kept; }
    // Editors on screen, innermost last; each leaves when it closes, and all of them when a rail row
    // shows its page in their place.
    const std::vector<std::shared_ptr<IRecordEditor>>& OpenEditors() const { return m_open; }
    // A rail row's page took the editors' place: they are no longer on screen and nothing leads back to
    // them. They are let go at the next leave, since the one leaving may be raising the event that led
    // here.
    void LeaveEditors();

private:
    static vt::Task<> OpenChargeOwner(std::shared_ptr<ZiverurLinks> self, Application::Charge charge);

    std::shared_ptr<ZiverurShell> m_shell;
    std::shared_ptr<Vantrel::Application::PendingWork> m_work;
    std::shared_ptr<IRecordEditors> m_editors;
    std::vector<std::shared_ptr<IRecordEditor>> m_open;
    std::shared_ptr<IRecordEditor> m_closed;
    std::vector<std::shared_ptr<IRecordEditor>> m_left;
    KeptFocus m_kept;
};

} // namespace Vantrel::Ziverur::Presentation
