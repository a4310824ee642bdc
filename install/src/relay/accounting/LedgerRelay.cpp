/*
 * Serves the chart of accounts and the journal to the relay, with reads and writes in separate
 * ports. Port methods run a callback on the store through Read or Write and hand its session to
 * the helpers. Account changes fetch the account first, so an unknown code ends the call before
 * anything is written. A journal month skips the typed model and passes stored JSON straight into
 * the answer. ServeLedgerPorts must run to put the ports behind the dispatch.
 */
#include "Install/Serving/Accounting/Application/AccountCommandsHandler.h"
#include "Install/Serving/Accounting/Application/AccountQueriesHandler.h"
#include "Install/Serving/Accounting/Application/JournalCommandsHandler.h"
#include "Install/Serving/Accounting/Application/JournalQueriesHandler.h"
#include "relay/accounting/Context.h"
#include "relay/accounting/Serve.h"

#include <algorithm>
#include <set>

namespace Vantrel::Install::Relay::Accounting {

namespace {

using namespace App::Ledger;

// BookContext is a private base here, so m_store is within reach of the methods but not of whoever
// holds the handler.
class AccountQueriesPort final : public App::AccountQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<AccountTreeNode>> TreeAsync(AccountFilter filter,
                                                             std::string query) override {
        return m_store.Read([&](Session& session) {
            const auto accounts = Readable<Account>(session, StoreKind<App::Ledger::Account>);
            // The map points into accounts, so that vector must stay in place and unchanged until
            // the tree is built.
            std::map<std::string, const Account*, std::less<>> byCode;
            for (const auto& account : accounts)
                byCode.emplace(account.Code, &account);
            // The accounts the filter and the search select, and their ancestors as context.
            std::set<std::string, std::less<>> selected, shown;
            for (const auto& account : accounts) {
                // Archived keeps accounts whose flag is true; a filter that is neither All nor
                // Archived keeps those whose flag is false.
                const bool kept =
                    filter == AccountFilter::All || (filter == AccountFilter::Archived) == account.IsArchived;
                if (!kept || !Matches(query, {account.Code, account.Name})) continue;
                selected.insert(account.Code);
                // Climbs to the top, stopping at an ancestor an earlier climb already passed. With
                // 1000 over 1100 over 1110 and a search matching just 1110, all three are shown
                // but only 1110 is selected.
                for (const Account* at = &account; at;) {
                    if (!shown.insert(at->Code).second && at != &account) break;
                    const auto parent = at->ParentCode ? byCode.find(*at->ParentCode) : byCode.end();
                    at = parent == byCode.end() ? nullptr : parent->second;
                }
            }
            std::map<std::string, std::vector<const Account*>, std::less<>> children;
            std::vector<const Account*> roots;
            for (const auto& account : accounts) {
                if (!shown.contains(account.Code)) continue;
                // An account whose parent code leads to no account read here becomes a root, so it
                // still appears in the tree.
                if (account.ParentCode && shown.contains(*account.ParentCode))
                    children[*account.ParentCode].push_back(&account);
                else
                    roots.push_back(&account);
            }
            std::function<AccountTreeNode(const Account&)> node = [&](const Account& account) {
                AccountTreeNode made(account);
                made.SetIsContextOnly(!selected.contains(account.Code));
                // Indexing adds an empty entry for a leaf. The recursion may do that while this
                // loop runs because std::map inserts leave references to other entries valid.
                for (const auto* child : children[account.Code])
                    made.Children().push_back(node(*child));
                return made;
            };
            std::vector<AccountTreeNode> tree;
            for (const auto* root : roots)
                tree.push_back(node(*root));
            return vt::ReadOnlyList<AccountTreeNode>(std::move(tree));
        });
    }
};

class AccountCommandsPort final : public App::AccountCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    // A broken rule comes back as text and an empty answer means deleted; an unknown code goes
    // through Missing instead.
    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string code) override {
        return m_store.Write([&](Session& session) -> std::optional<std::string> {
            const auto account = Require(session, code);
            if (auto rule = account.DeleteRule()) return rule;
            // Children name their parent by code, so removing the parent first would leave them
            // pointing at nothing. Top-level accounts hold no parent code and never match.
            for (const auto& other : List<Account>(session, StoreKind<App::Ledger::Account>))
                if (other.ParentCode == code)
                    return "Accounts sit under " + code + "; move or delete them first.";
            session.Remove(StoreKind<App::Ledger::Account>, code);
            return std::nullopt;
        });
    }

    void ArchiveAsync(std::string code) override {
        m_store.Write([&](Session& session) {
            auto account = Require(session, code);
            account.IsArchived = true;
            Put(session, StoreKind<App::Ledger::Account>, code, account);
        });
    }

private:
    // Missing must not return, as the optional is dereferenced right after it.
    static Account Require(const Session& session, std::string_view code) {
        auto account = Get<Account>(session, StoreKind<App::Ledger::Account>, code);
        if (!account) Missing("No account " + std::string(code) + " is in the chart of accounts.");
        return std::move(*account);
    }
};

class JournalQueriesPort final : public App::JournalQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<JournalEntry>> MonthAsync(std::string month) override {
        const auto first = MonthOf(month);
        if (!first) Refuse("'" + month + "' is not a month of the book; months read as Aug 2026.");
        // The entries are kept in their wire form already: the answer is their texts in a list.
        auto rows = m_store.Read([&](Session& session) { return session.List(JournalKind(*first)); });
        // Two brackets plus a comma per row, at most one byte too many: rows of 10 and 20 bytes
        // reserve 34 and fill 33.
        size_t size = 2;
        for (const auto& [key, json] : rows)
            size += json.size() + 1;
        std::string list;
        list.reserve(size);
        list.push_back('[');
        for (const auto& [key, json] : rows) {
            if (list.size() > 1) list.push_back(',');
            list.append(json);
        }
        list.push_back(']');
        return RelayAnswer<vt::ReadOnlyList<JournalEntry>>::Written(RelayDispatch::Enveloped(list));
    }
};

class JournalCommandsPort final : public App::JournalCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<JournalEntry> ReverseAsync(std::string entryId, std::string month, vt::DateOnly on) override {
        return m_store.Write([&](Session& session) { return Reverse(session, month, entryId, on); });
    }
};

} // namespace

void ServeLedgerPorts(AccountingRelay& relay, RelayDispatch& dispatch) {
    App::ServeAccountQueries(dispatch, std::make_shared<AccountQueriesPort>(relay));
    App::ServeAccountCommands(dispatch, std::make_shared<AccountCommandsPort>(relay));
    App::ServeJournalQueries(dispatch, std::make_shared<JournalQueriesPort>(relay));
    App::ServeJournalCommands(dispatch, std::make_shared<JournalCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay::Accounting
