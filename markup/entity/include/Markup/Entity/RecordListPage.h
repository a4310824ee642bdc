#pragma once

// A list page over one record type, on the shared list page: its queries port lists the records (each
// one row of the view), its commands port deletes one by the record's key, and "edit" or the create
// button ask for the record's editor under the adapter's noun. The page names its adapter as
// Records; the adapter names the rows, the key and the noun, and the page's source gives its answers:
//
//   class YardsPage final : public RecordListPage<YardsPage, YardRow, IYardQueries, IYardCommands> {
//       class YardRecords final : public SourcedRecords<YardRecords, YardRow> {
//           static constexpr const char* RowName = "a yard row";   // for TypedRecords
//           static constexpr const char* Noun = "yard";            // the editor request's noun
//           static std::string KeyOf(const YardRow& row);          // what delete and the editor get
//           YardRecords();                                         // made with the source's answers
//       };
//       using Records = YardRecords;
//   };
//
// so that a page's header holds its sentences and what its neighbours read, and its source the
// adapter's answers and the actions that are its own.

#include "Markup/Entity/BulkDelete.h"
#include "Markup/Entity/ListPage.h"
#include "Markup/Entity/TypedRecords.h"

#include "vt/exception.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// The records adapter a page's header names while the page's source holds its answers: the header's
// class keeps what the page and its neighbours read of a record (RowName, Noun, KeyOf and the like)
// and is made with the adapter the source defines, to which it passes every question. The source's
// adapter names its rows as the header's class does:
//
//   // the header
//   class YardRecords final : public SourcedRecords<YardRecords, YardRow> {
//   public:
//       static constexpr const char* RowName = "a yard row";
//       static IMainViewRecords& Answers();
//   };
//   // the source
//   class YardAnswers final : public PageRecords<YardAnswers, YardRow, YardsPage::YardRecords> { ... };
//   Markup::IMainViewRecords& YardsPage::YardRecords::Answers() {
//       static YardAnswers answers;
//       return answers;
//   }
template <class Names, class T> class SourcedRecords : public IMainViewRecords {
public:
    using Record = T;

    static const T* TryOf(const Row& row) { return RowRecords<Names, T>::TryOf(row); }
    static const T& Of(const Row& row) { return RowRecords<Names, T>::Of(row); }

    std::string Cell(const Row& row, const std::string& key) override { return Source().Cell(row, key); }
    bool Matches(const Row& row, const std::string& search) override { return Source().Matches(row, search); }
    std::string Derived(const std::string& name, const Rows& rows) override {
        return Source().Derived(name, rows);
    }
    std::optional<std::string> Pair(const Row& row, const MainViewPair& pair) override {
        return Source().Pair(row, pair);
    }
    std::string Summary(const Row& row) override { return Source().Summary(row); }
    std::optional<std::string> Identity(const Row& row) override { return Source().Identity(row); }
    std::string Status(const Row& row) override { return Source().Status(row); }
    std::string ActionLabel(const Row& row, const MainViewAction& action) override {
        return Source().ActionLabel(row, action);
    }
    std::vector<std::vector<std::string>> SectionRows(const Row& row, const MainViewSection& section) override {
        return Source().SectionRows(row, section);
    }
    std::vector<std::string> SectionLines(const Row& row, const MainViewSection& section) override {
        return Source().SectionLines(row, section);
    }
    bool CanTick(const Row& row) override { return Source().CanTick(row); }
    bool CanBulk(const Row& row, const std::string& action) override { return Source().CanBulk(row, action); }
    std::optional<std::string> Refusal(const Row& row, const MainViewAction& action) override {
        return Source().Refusal(row, action);
    }
    std::optional<StatusTone> Tone(const Row& row, const std::string& key) override {
        return Source().Tone(row, key);
    }
    bool Lacks(const Row& row, const std::string& field) override { return Source().Lacks(row, field); }
    std::optional<std::string> TickedSum(const Rows& rows) override { return Source().TickedSum(rows); }
    bool KnowsCell(const std::string& key) override { return Source().KnowsCell(key); }

    // The source's adapter may read what the header's class holds, so the class stays where it is made.
    SourcedRecords(const SourcedRecords&) = delete;
    SourcedRecords& operator=(const SourcedRecords&) = delete;

protected:
    // A class whose answers hold nothing of their own names them as its static Answers(), one adapter
    // for every class made; one whose answers hold something of its own (a switch, a page to read)
    // is made with them.
    SourcedRecords() = default;
    explicit SourcedRecords(std::unique_ptr<IMainViewRecords> own) : m_own(std::move(own)) {}

private:
    // The adapter the questions go to.
    IMainViewRecords& Source() {
        if constexpr (requires { Names::Answers(); })
            return Names::Answers();
        else
            return *m_own;
    }

    std::unique_ptr<IMainViewRecords> m_own;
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
        // The page's contract and its adapter's columns are one program: a cell the adapter cannot read
        // is refused where the page is made, not found empty where it draws.
        if (const auto unread = View()->UnreadCells(); !unread.empty()) {
            std::string names;
            for (const auto& key : unread)
                names += (names.empty() ? "'" : ", '") + key + "'";
            throw vt::InvalidOperationException(std::string(Page::ContractFile) + " names " +
                                                (unread.size() == 1 ? "a cell" : "cells") + " the " +
                                                Page::Records::Noun + " list does not read: " + names + ".");
        }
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
