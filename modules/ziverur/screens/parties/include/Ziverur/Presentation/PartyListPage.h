#pragma once

// What the organisations and contacts pages share: a read-only list of what Accounting keeps, read
// through the party views port. They never write: New and Edit go out as CreateRequested and
// EditRequested(id), which the composition answers with Accounting's own editors, and after a save it
// reloads the page and focuses the saved record. Delete is refused by the contract's rule. Without the
// port (Accounting not composed) the page says so where its rows would be and in its notice bar.
//
//   class ContactsPage final : public PartyListPage<ContactsPage, ContactRow> {
//       static constexpr const char* ContractFile, NoneYet, AccountingMissing;
//       static vt::Task<vt::ReadOnlyList<ContactRow>> ListOf(IPartyViews&, vt::CancellationToken);
//       struct ContactRecords : RowRecords<ContactRecords, ContactRow> {
//           RowName, Noun; static std::string IdOf(const ContactRow&);
//       };
//       using Records = ContactRecords;
//       static std::shared_ptr<IMainViewRecords> MakeRecords();   // a PartyRecords of the source's
//   };

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IPartyViews.h"

#include "vt/event.h"
#include "vt/exception.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

template <class Page, class Record> class PartyListPage : public Markup::ListPage {
public:
    static constexpr const char* NavigationRefusal =
        "Opening Accounting from here needs a navigation seam that does not exist yet.";

    // The primary button: whatever the port or the notice, Accounting's editor decides.
    vt::Event<> CreateRequested;
    // "edit" on a selected row: the record's id.
    vt::Event<std::string> EditRequested;

    std::optional<Record> Selected() const { return SelectedAs<Record>(); }

    // Selects the first row shown whose id is `id`; with none, the selection stays as it is.
    void Focus(const std::string& id) {
        for (const auto& row : View()->List()->Items())
            if (const auto* record = Page::Records::TryOf(row);
                record && Page::Records::IdOf(*record) == id) {
                View()->List()->SetSelectedItem(row);
                return;
            }
    }

    // The delete's own rule in the view contract, when it gives one: the pages delete nothing.
    static std::optional<std::string> DeleteRule(const Markup::MainViewAction& action) {
        if (action.Rule && !action.Rule->empty()) return action.Rule;
        for (const auto& refusal : action.Refusals)
            if (!refusal.Rule.empty()) return refusal.Rule;
        return std::nullopt;
    }

protected:
    // A null port is Accounting not composed.
    PartyListPage(std::shared_ptr<Application::IPartyViews> parties,
                  const Markup::CarriedContracts& contracts)
        : Markup::ListPage(Texts{.ContractFile = Page::ContractFile,
                                 .NoDatabase = Page::AccountingMissing,
                                 .NoneYet = Page::NoneYet,
                                 .AccountingMissing = std::string(Page::AccountingMissing),
                                 .NoticeBar = true,
                                 .Creates = true,
                                 .NoticeBlocksCreate = false},
                           parties != nullptr, Page::MakeRecords(), contracts),
          m_parties(std::move(parties)) {
        RefuseUnreadCells(Page::Records::Noun);
    }

    vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) override { return List(m_parties, token); }
    vt::Task<std::optional<std::string>> DeleteRowAsync(Row, vt::CancellationToken) override {
        throw vt::InvalidOperationException(std::string(Page::ContractFile) +
                                            " lists what Accounting keeps; it deletes nothing");
    }
    std::string ReferenceOf(const Row& row) const override {
        const auto* record = Page::Records::TryOf(row);
        return record ? Page::Records::IdOf(*record) : std::string();
    }
    bool MayDelete(const Row&) const override { return false; }
    void OnAction(const std::string& action, const Row& selected) override {
        if (action != "edit") return;
        if (const auto* record = Page::Records::TryOf(selected))
            EditRequested.Raise(Page::Records::IdOf(*record));
    }
    void OnPrimary() override { CreateRequested.Raise(); }
    void ShowNotice() override {
        if (!HasQueries())
            View()->Frame()->ShowNotice("Accounting not composed", std::string(Page::AccountingMissing),
                                        InfoBarSeverity::Warning);
        else
            ListPage::ShowNotice();
    }
    void Shown() override {
        if (const auto& primary = View()->Frame()->PrimaryButton()) primary->SetIsEnabled(true);
    }

private:
    static vt::Task<Rows> List(std::shared_ptr<Application::IPartyViews> parties,
                               vt::CancellationToken token) {
        auto records = co_await Page::ListOf(*parties, token);
        co_return ItemsOf<Record>(records);
    }

    std::shared_ptr<Application::IPartyViews> m_parties;
};

// The records adapter both pages' sources define, over the records the page's header names: a row
// refuses "action-1" until there is a way into Accounting, and delete by the contract's own rule.
template <class Adapter, class Page>
class PartyRecords
    : public Markup::PageRecords<Adapter, typename Page::Records::Record, typename Page::Records> {
public:
    std::optional<std::string> Refusal(const Markup::IMainViewRecords::Row&,
                                       const Markup::MainViewAction& action) override {
        if (action.Name == "action-1") return std::string(Page::NavigationRefusal);
        if (action.Name == "delete") return Page::DeleteRule(action);
        return std::nullopt;
    }
};

} // namespace Vantrel::Ziverur::Presentation
