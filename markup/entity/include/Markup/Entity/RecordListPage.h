#pragma once

// A list page over one record type, on the shared list page: its queries port lists the records (each
// one row of the view), its commands port deletes one by the record's key, and "edit" or the create
// button ask for the record's editor under the rows' noun. The page's header names its rows as
// Records (the row's name, the key and the noun) and its source defines the records adapter, a
// PageRecords over those names with the page's table of columns:
//
//   // the header
//   class YardsPage final : public RecordListPage<YardsPage, YardRow, IYardQueries, IYardCommands> {
//       struct YardRecords : RowRecords<YardRecords, YardRow> {
//           static constexpr const char* RowName = "a yard row";   // how a wrong row is refused
//           static constexpr const char* ContractFile = YardsPage::ContractFile; // and a key it lacks
//           static constexpr const char* Noun = "yard";            // the editor request's noun
//           static std::string KeyOf(const YardRow& row);          // what delete and the editor get
//       };
//       using Records = YardRecords;
//       static std::shared_ptr<IMainViewRecords> MakeRecords();    // the source's adapter, one per page
//   };
//   // the source
//   class YardAnswers final : public PageRecords<YardAnswers, YardRow, YardsPage::YardRecords> {
//       static constexpr RecordCell<YardRow> Columns[] = {...};
//       ...
//   };
//
// so that a page's header holds its sentences and what its neighbours read, and its source the
// adapter's answers and the actions that are its own. A contract that names a cell the adapter has no
// column for stops the page where it is made. An adapter that reads what its page holds is made by
// the page and told the page in the page's constructor, once the page is whole.

#include "Markup/Entity/BulkDelete.h"
#include "Markup/Entity/ListPage.h"
#include "Markup/Entity/TypedRecords.h"

#include "vt/exception.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Vantrel::Markup {

// The records adapter of a record list page: a typed adapter whose bulk delete skips the rows the
// adapter refuses to delete.
template <class Adapter, class T, class Names = Adapter>
class PageRecords : public TypedRecords<Adapter, T, Names> {
public:
    using Row = IMainViewRecords::Row;
    bool CanBulk(const Row& row, const std::string& action) override {
        return BulkDelete::Allows(*this, row, action);
    }
};

template <class Page, class Record, class Queries, class Commands> class RecordListPage : public ListPage {
public:
    // The selected row's record, when a record is selected.
    std::optional<Record> Selected() const { return SelectedAs<Record>(); }

protected:
    RecordListPage(Texts texts, std::shared_ptr<Queries> queries, std::shared_ptr<Commands> commands,
                   const CarriedContracts& contracts)
        : RecordListPage(std::move(texts), std::move(queries), std::move(commands), contracts, NewRecords()) {}
    // For an adapter that is made with more than nothing (one that reads the page, say).
    RecordListPage(Texts texts, std::shared_ptr<Queries> queries, std::shared_ptr<Commands> commands,
                   const CarriedContracts& contracts, std::shared_ptr<IMainViewRecords> records)
        : ListPage(std::move(texts), queries != nullptr, std::move(records), contracts),
          m_queries(std::move(queries)), m_commands(std::move(commands)) {
        RefuseUnreadCells(Page::Records::Noun);
    }

    // The page's switches with its own sentences: its ContractFile, NoDatabase and NoneYet, and its
    // AccountingMissing when it has one.
    static Texts WithSentences(Texts texts) {
        texts.ContractFile = Page::ContractFile;
        texts.NoDatabase = Page::NoDatabase;
        texts.NoneYet = Page::NoneYet;
        if constexpr (requires { Page::AccountingMissing; })
            texts.AccountingMissing = std::string(Page::AccountingMissing);
        return texts;
    }

    vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) override {
        return List(m_queries, std::move(token));
    }
    vt::Task<std::optional<std::string>> DeleteRowAsync(Row row, vt::CancellationToken token) override {
        return Remove(m_commands, Page::Records::KeyOf(Page::Records::Of(row)), std::move(token));
    }
    std::string ReferenceOf(const Row& row) const override {
        return Page::Records::KeyOf(Page::Records::Of(row));
    }

    // Asks for the row's editor (a null row: a new record), only with a queries port.
    void OpenEditor(const Row& row, std::optional<std::string> tab = std::nullopt,
                    bool subcontractor = false) {
        if (!HasQueries()) return;
        std::string reference;
        if (const auto* record = Page::Records::TryOf(row)) reference = Page::Records::KeyOf(*record);
        EditorRequested.Raise(
            EditorRequest{Page::Records::Noun, row, std::move(reference), std::move(tab), subcontractor});
    }

    const std::shared_ptr<Queries>& QueriesPort() const { return m_queries; }
    const std::shared_ptr<Commands>& CommandsPort() const { return m_commands; }

private:
    // A fresh adapter for the page: its MakeRecords() when it has one.
    static std::shared_ptr<IMainViewRecords> NewRecords() {
        if constexpr (requires { Page::MakeRecords(); })
            return Page::MakeRecords();
        else
            return std::make_shared<typename Page::Records>();
    }

    static vt::Task<Rows> List(std::shared_ptr<Queries> queries, vt::CancellationToken token) {
        auto records = co_await queries->ListAsync(token);
        // A page whose list operation answers a listing rather than rows reads its rows itself.
        if constexpr (requires { records.begin(); })
            co_return ItemsOf<Record>(records);
        else
            throw vt::InvalidOperationException("the page reads its rows from its listing itself");
    }
    // Some installs' deletes answer nothing: a refusal then comes back as a "refused" fault, which the
    // list page shows as its rule note.
    static vt::Task<std::optional<std::string>> Remove(std::shared_ptr<Commands> commands, std::string key,
                                                       vt::CancellationToken token) {
        if (!commands)
            throw vt::InvalidOperationException(std::string("the ") + Page::Records::Noun +
                                                " list deletes through its commands port");
        if constexpr (!requires(Commands & port) {
                          port.DeleteAsync(std::string(), vt::CancellationToken());
                      }) {
            throw vt::InvalidOperationException(std::string("the ") + Page::Records::Noun +
                                                " list deletes nothing");
        } else if constexpr (std::is_same_v<decltype(commands->DeleteAsync(std::move(key), token)),
                                            vt::Task<>>) {
            co_await commands->DeleteAsync(std::move(key), token);
            co_return std::nullopt;
        } else {
            co_return co_await commands->DeleteAsync(std::move(key), token);
        }
    }

    std::shared_ptr<Queries> m_queries;
    std::shared_ptr<Commands> m_commands;
};

} // namespace Vantrel::Markup
