#pragma once

// The module's list pages on the entity list kit: the kit's names in the module's namespace, and the
// kit's record list page reading the module's faults as the relay raises them (an unreachable install,
// a failure the install answered, a refused delete, Accounting not composed). A page is written as the
// kit describes (Entity/RecordListPage.h) against this template.

#include "Entity/RecordListPage.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include <memory>
#include <utility>

namespace Vantrel::Ziverur::Presentation {

using Markup::BulkDelete;
using Markup::DeleteConfirmation;
using Markup::ListPage;
using Markup::PageRecords;

// How the relay's faults read on the module's list pages.
Markup::ListFaults RelayListFaults();
// The texts with the module's faults.
ListPage::Texts WithRelayFaults(ListPage::Texts texts);

template <class Page, class Record, class Queries, class Commands>
class RecordListPage : public Markup::RecordListPage<Page, Record, Queries, Commands> {
    using Kit = Markup::RecordListPage<Page, Record, Queries, Commands>;

protected:
    using typename Kit::Texts;

    RecordListPage(Texts texts, std::shared_ptr<Queries> queries, std::shared_ptr<Commands> commands,
                   const Markup::CarriedContracts& contracts)
        : Kit(WithRelayFaults(std::move(texts)), std::move(queries), std::move(commands), contracts) {}
    RecordListPage(Texts texts, std::shared_ptr<Queries> queries, std::shared_ptr<Commands> commands,
                   const Markup::CarriedContracts& contracts,
                   std::shared_ptr<Markup::IMainViewRecords> records)
        : Kit(WithRelayFaults(std::move(texts)), std::move(queries), std::move(commands), contracts,
              std::move(records)) {}
};

} // namespace Vantrel::Ziverur::Presentation
