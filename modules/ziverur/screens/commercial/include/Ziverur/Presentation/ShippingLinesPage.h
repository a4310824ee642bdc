#pragma once

// The shipping lines over "shipping-lines.view.json": each ocean carrier as the accounting organisation
// it decorates, with its SCAC, import desk contact and the terminals it calls at; single and bulk
// delete, a notice bar that also warns about a selected line whose organisation or desk contact
// accounting no longer knows, and the way into the shipping line editor.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IShippingLineCommands.h"
#include "Ziverur/Application/IShippingLineQueries.h"
#include "Ziverur/Application/ShippingLineEditing.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ShippingLinesPage final
    : public Markup::RecordListPage<ShippingLinesPage, Application::ShippingLineRow,
                                    Application::IShippingLineQueries, Application::IShippingLineCommands> {
public:
    static constexpr const char* ContractFile = "shipping-lines.view.json";
    static constexpr const char* NoDatabase =
        "No database is connected, so there are no shipping lines to list.";
    static constexpr const char* NoneYet = "No shipping line yet.";
    static constexpr const char* AccountingMissing = "Accounting is not composed in this host, so shipping "
                                                     "lines cannot show the organizations they decorate.";
    static constexpr const char* NavigationRefusal =
        "Opening Accounting from here needs a navigation seam that does not exist yet.";
    static constexpr const char* MissingTitle = "Organization not found";
    static constexpr const char* MissingText = "The organization this line decorates is not in Accounting.";
    static constexpr const char* StaleTitle = "Import desk is stale";
    static constexpr const char* StaleText = "The import desk no longer acts for this line in Accounting. "
                                             "Pick another when the editor lands.";

    // Either port may be null.
    ShippingLinesPage(std::shared_ptr<Application::IShippingLineQueries> queries,
                      std::shared_ptr<Application::IShippingLineCommands> commands,
                      const Markup::CarriedContracts& contracts);

    // The organisation's trading name, else its registered name, else the line's SCAC.
    static std::string NameOf(const Application::ShippingLineRow& row);

    // How a row is read and named; the records adapter over the rows is the source's.
    struct LineRecords : Markup::RowRecords<LineRecords, Application::ShippingLineRow> {
        static constexpr const char* RowName = "a shipping line row";
        static constexpr const char* ContractFile = ShippingLinesPage::ContractFile;
        static constexpr const char* Noun = "shipping line";
        static std::string KeyOf(const Application::ShippingLineRow& row) { return row.Line.OrganizationId; }
    };
    using Records = LineRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    // The delete dialog names the line as the list does.
    std::string ReferenceOf(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    // Editing and creating wait while a notice is held: the editor would have no organisations to offer.
    void OnPrimary() override {
        if (!Notice()) OpenEditor(nullptr);
    }
    void ShowNotice() override;
};

} // namespace Vantrel::Ziverur::Presentation
