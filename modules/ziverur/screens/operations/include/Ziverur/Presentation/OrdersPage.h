#pragma once

// The list of the module's orders over "orders.view.json": cells, figures, blade and refusals of each
// order, search, single and bulk delete, and the way into the order editor (on its first tab, or on
// its trips). Orders are raised from their booking, so the page creates none.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IOrderCommands.h"
#include "Ziverur/Application/IOrderQueries.h"
#include "Ziverur/Application/OrderRow.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class OrdersPage final
    : public Markup::RecordListPage<OrdersPage, Application::OrderRow, Application::IOrderQueries,
                                    Application::IOrderCommands> {
public:
    static constexpr const char* ContractFile = "orders.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no orders to list.";
    static constexpr const char* NoneYet = "No order yet. Raise one from its booking.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so orders cannot show their customers.";

    OrdersPage(std::shared_ptr<Application::IOrderQueries> queries,
               std::shared_ptr<Application::IOrderCommands> commands,
               const Markup::CarriedContracts& contracts);

    // How an order row is read and named; the records adapter over the rows is the source's.
    struct OrderRecords : Markup::RowRecords<OrderRecords, Application::OrderRow> {
        static constexpr const char* RowName = "an order row";
        static constexpr const char* ContractFile = OrdersPage::ContractFile;
        static constexpr const char* Noun = "order";
        static std::string KeyOf(const Application::OrderRow& row) { return row.Order.Ref; }
        static std::string LaneName(const Application::OrderRow& row);
    };
    using Records = OrderRecords;
    // A new records adapter over order rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    void OnAction(const std::string& action, const Row& selected) override;
};

} // namespace Vantrel::Ziverur::Presentation
