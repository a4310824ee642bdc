/*
 * Shows the chart of accounts as a tree with a blade for the selected account, and deletes or
 * archives that account. RequeryAsync reads the forest for the chosen segment and search text,
 * Show rebuilds the tree nodes from it, and BindDetail fills the blade from the account carried in
 * the selected node's tag. A blade action comes in through Invoke, which hands a coroutine to
 * Working; the coroutine confirms, calls the command and reads the tree again. Show also keeps the
 * forest in m_roots, so a deleted account can be taken out of it when that second read fails.
 */
#include "Accounting/Presentation/ChartOfAccountsPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/RosterPage.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

// Takes the account of the code out of the forest, wherever it stands; false when none has it.
bool Prune(std::vector<AccountTreeNode>& nodes, const std::string& code) {
    // Searches depth first. Erasing a node takes its children with it and invalidates the
    // iterators of this vector, so the loop has to return straight after the erase.
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (it->Account().Code == code) {
            nodes.erase(it);
            return true;
        }
        if (Prune(it->Children(), code)) return true;
    }
    return false;
}

// Builds the node and, by recursion, its whole subtree. The tag carries the account, which the
// node id, the blade and Selected all read back; the badge is left off for a zero balance.
std::shared_ptr<TreeNode> NodeOf(const AccountTreeNode& node) {
    auto made = std::make_shared<TreeNode>(node.Account().Name);
    if (!node.Account().Balance.IsZero()) made->Badge = AccountingText::Money(node.Account().Balance);
    made->IsExpanded = true;
    made->Tag = vt::Object(node.Account());
    for (const auto& child : node.Children())
        made->Children.push_back(NodeOf(child));
    return made;
}

// The pointer reaches into the node's tag, so it must not be kept once Show has cleared the nodes.
// It is null for no node and for a tag that holds no account.
const Account* AccountOf(const std::shared_ptr<TreeNode>& node) {
    return node ? node->Tag.TryAs<Account>() : nullptr;
}

} // namespace

ChartOfAccountsPage::ChartOfAccountsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                                         std::shared_ptr<IAccountQueries> queries,
                                         std::shared_ptr<IAccountCommands> commands,
                                         std::shared_ptr<IAccountingHostServices> host)
    : BladeListPage(std::move(controls), nullptr, "0 accounts"), m_queries(std::move(queries)),
      m_commands(std::move(commands)), m_host(std::move(host)) {
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
    // The segment index is cast straight to AccountFilter in FilterOf, so the order of these
    // labels has to follow the order of the enum.
    FilterBy({"Active", "All", "Archived"}, "Search accounts\u2026", FilterChanged);
    // The tree filters as the user types.
    m_filters->Search()->TextChanged.Add([this](const std::string&) { FilterChanged.Raise(); });

    m_tree = std::make_shared<TreeView>();
    m_tree->SetRowHeight(30);
    // The account code is the node id, which lets Show find the selected account again after every
    // node has been replaced.
    m_tree->SetNodeId([](const TreeNode& node) -> std::optional<std::string> {
        if (const auto* account = node.Tag.TryAs<Account>()) return account->Code;
        return std::nullopt;
    });
    m_tree->SelectedNodeChanged.Add([this](const std::shared_ptr<TreeNode>&) { BindDetail(); });

    m_foot->SetShowDelete(false);

    SetWrapsActions(true);
    BuildFrame(m_tree, m_filters);
    DrawHeader("Chart of accounts", std::nullopt, "New account", "add");
    m_frame->PrimaryInvoked.Add([this] { CreateRequested.Raise(); });
    m_frame->ActionInvoked.Add([this](const std::string& name) { Invoke(name); });
    BindDetail();
}

// An index outside the segments is pulled to the nearest end: -1 reads as 0 and 7 as 2.
AccountFilter ChartOfAccountsPage::FilterOf(int32_t segment) {
    return static_cast<AccountFilter>(std::clamp(segment, 0, 2));
}

// Each root counts as one plus its own subtree. A root with two children, one of which has a child
// itself, gives 1 + (1 + 2) = 4.
int64_t ChartOfAccountsPage::CountOf(const std::vector<AccountTreeNode>& roots) {
    int64_t count = 0;
    for (const auto& root : roots)
        count += 1 + CountOf(root.Children());
    return count;
}

// Hands out a copy, so a caller can hold the account across a rebuild of the tree.
std::optional<Account> ChartOfAccountsPage::Selected() const {
    if (const auto* account = AccountOf(m_tree->SelectedNode())) return *account;
    return std::nullopt;
}

// The answer comes from reading the selection back, so a code that the filtered tree does not hold
// gives false.
bool ChartOfAccountsPage::Select(const std::string& code) {
    m_tree->SetSelectedId(code);
    return Selected() && Selected()->Code == code;
}

void ChartOfAccountsPage::Show(const vt::ReadOnlyList<AccountTreeNode>& roots) {
    m_roots.assign(roots.begin(), roots.end());
    const auto count = CountOf({roots.begin(), roots.end()});
    m_countText = count == 1 ? std::string("1 account")
                             : vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " accounts";
    // The selected id has to be read before the nodes are cleared, and is set again only once the
    // new nodes are in place and flattened.
    const auto selected = m_tree->SelectedId();
    m_tree->Nodes().clear();
    for (const auto& root : roots)
        m_tree->Nodes().push_back(NodeOf(root));
    m_tree->Flatten();
    m_tree->SetSelectedId(selected);
    const auto filter = FilterOf(m_filters->Segments()->SelectedIndex());
    // Stays empty for the segment that shows all accounts, since no status then explains an empty
    // tree.
    std::optional<std::string> status;
    if (filter == AccountFilter::Active) status = "No active accounts.";
    if (filter == AccountFilter::Archived) status = "No archived accounts.";
    m_tree->SetEmptyMessage(Markup::EmptySentence("accounts", m_filters->Search()->Text(), status,
                                                     "No accounts yet. New account adds one to the chart, or "
                                                     "start from a sample ledger on the Dashboard."));
    m_frame->ShowHeader("Chart of accounts", m_countText);
    RecountEmptyBlade();
    m_foot->SetText(Markup::CountOf(count, "account", "accounts"));
    // Bound explicitly because the same code may be selected as before while its balance, entry
    // count or status has changed.
    BindDetail();
    Layout();
}

void ChartOfAccountsPage::BindDetail() {
    m_actions.clear();
    const auto* account = AccountOf(m_tree->SelectedNode());
    if (!account) {
        m_deleteRule.reset();
        ShowNoSelection("Chart of accounts", "account");
        return;
    }
    m_deleteRule = account->DeleteRule();
    const auto kind = std::string(vt::EnumName(account->Kind));
    m_frame->ShowBlade(account->Code,
                       account->IsArchived ? std::optional<std::string>("Archived") : std::nullopt,
                       account->Name + " \u00b7 " + kind);
    ShowFacts({}, {{"Name", account->Name, false},
                   {"Kind", kind, false},
                   {"Parent", account->ParentCode.value_or("\u2014"), false},
                   {"Balance", AccountingText::Money(account->Balance), true},
                   {"Entries", std::to_string(account->EntryCount), true},
                   {"Status", account->IsArchived ? "Archived" : "Active", false}});
    m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    // Delete is offered only for an account without entries, and the delete rule goes along with
    // the action. Invoke tests the entry count again, so calling it by name does not get past a
    // disabled action.
    m_actions.push_back({"delete", "Delete", account->EntryCount == 0, m_deleteRule, IconGlyph::Trash});
    m_actions.push_back({"archive", "Archive", true, std::nullopt, IconGlyph::Archive});
    m_frame->ShowActions(m_actions, std::nullopt);
}

void ChartOfAccountsPage::Invoke(const std::string& action) {
    auto account = Selected();
    if (!account) return;
    if (action == "delete") {
        if (account->EntryCount == 0) Working.Raise(DeleteAsync(*account));
    } else if (action == "archive") {
        Working.Raise(ArchiveAsync(*account));
    }
}

// DeleteAsync does not go through here, because it has to know whether the read failed.
vt::Task<> ChartOfAccountsPage::ReadAgainAfter(std::string done, vt::Task<> read) const {
    return ReadAgainTold(m_host, std::move(done), std::move(read));
}

// The account is taken by value and the page held through self, since both are used after awaits
// during which the tree may be rebuilt or the caller may have returned.
vt::Task<> ChartOfAccountsPage::DeleteAsync(Account account) {
    auto self = shared_from_this();
    if (!co_await m_host->ConfirmAsync("Delete " + account.Code + "?",
                                       account.Name + " leaves the chart. Nothing has posted to it.",
                                       "Delete", {}))
        co_return;
    auto refusal = co_await m_commands->DeleteAsync(account.Code);
    // A refusal means the account is still in the book, so its sentence is shown and the tree
    // stays as it is.
    if (refusal) {
        m_host->Notify(*refusal, 2);
        co_return;
    }
    // Set by the callback when the read after the delete fails. It is shared so that the callback
    // and this coroutine see the same value.
    auto failed = std::make_shared<bool>(false);
    std::function<void(const std::string&)> tell = [host = m_host, failed](const std::string& sentence) {
        *failed = true;
        host->Notify(sentence, 2);
    };
    auto reading = Markup::ReadAgainAfter(RequeryAsync(), "Account " + account.Code + " was deleted", "list",
                                          std::move(tell), &AccountingText::Failure);
    co_await reading;
    if (!*failed) co_return;
    // The account is gone from the book though the chart could not be read again: it leaves the tree,
    // where a second delete would only be refused.
    co_await FrameSwitchAwaitable(Dispatcher());
    // Works on a copy because Show assigns m_roots from the list it is given. When Prune finds no
    // such account, the tree already lacks it and is not redrawn.
    auto roots = m_roots;
    if (Prune(roots, account.Code)) Show(vt::ReadOnlyList<AccountTreeNode>(std::move(roots)));
}

vt::Task<> ChartOfAccountsPage::ArchiveAsync(Account account) {
    auto self = shared_from_this();
    if (!co_await m_host->ConfirmAsync("Archive " + account.Code + "?",
                                       account.Name + " takes no new postings. Its entries stay as history.",
                                       "Archive", {}))
        co_return;
    // If the command throws, the coroutine ends here, and neither the notice nor the new read
    // follows.
    co_await m_commands->ArchiveAsync(account.Code);
    m_host->Notify(account.Code + " archived.", 1);
    co_await ReadAgainAfter("Account " + account.Code + " was archived", RequeryAsync());
}

vt::Task<> ChartOfAccountsPage::RequeryAsync(vt::CancellationToken cancellation) {
    auto self = shared_from_this();
    const auto ticket = StartRead();
    auto roots = co_await m_queries->TreeAsync(FilterOf(m_filters->Segments()->SelectedIndex()),
                                               m_filters->Search()->Text(), cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    // Checked after the switch to the frame, because a newer read may have started while this one
    // was waiting for it. Typing "ca" and then "cash" starts two reads, and the answer for "ca" is
    // dropped even if it arrives last.
    if (!IsLatestRead(ticket)) co_return;
    Show(roots);
}

} // namespace Vantrel::Accounting::Presentation
