#pragma once

// The ledger's accounts as a tree, each under its parent, filtered by status and a search text. The
// blade deletes an account nothing has posted to and archives any account, each after the user
// confirms, and the tree is read again afterwards so it shows what the book now holds.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IAccountCommands.h"
#include "Accounting/Application/IAccountQueries.h"
#include "Accounting/Application/Ledger/Ledger.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/Entity/BladeListPage.h"
#include "Toolkit/Views/TreeView.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class ChartOfAccountsPage final : public Markup::BladeListPage {
public:
    // A missing commands port fails with ArgumentNullException ("commands").
    ChartOfAccountsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                        std::shared_ptr<IAccountQueries> queries, std::shared_ptr<IAccountCommands> commands,
                        std::shared_ptr<IAccountingHostServices> host);
    vt::Event<> CreateRequested;

    // The roster filter of a segment index, held to the three filters.
    static AccountFilter FilterOf(int32_t segment);
    // Every node of the forest, children included.
    static int64_t CountOf(const std::vector<AccountTreeNode>& roots);

    // Of requeries that overlap only the last one started shows its tree.
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    vt::Task<> DeleteAsync(Account account);
    vt::Task<> ArchiveAsync(Account account);
    void Show(const vt::ReadOnlyList<AccountTreeNode>& roots);
    void Invoke(const std::string& action);
    bool Select(const std::string& code);
    std::optional<Account> Selected() const;

    const std::shared_ptr<TreeView>& Tree() const { return m_tree; }
    const std::optional<std::string>& DeleteRule() const { return m_deleteRule; }

private:
    void BindDetail();
    // The read after an action that was done: its failure is told as that, never as the action failing.
    vt::Task<> ReadAgainAfter(std::string done, vt::Task<> read) const;

    std::shared_ptr<IAccountQueries> m_queries;
    std::shared_ptr<IAccountCommands> m_commands;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<TreeView> m_tree;
    std::optional<std::string> m_deleteRule;
    // The tree shown last, as read.
    std::vector<AccountTreeNode> m_roots;
};

} // namespace Vantrel::Accounting::Presentation
