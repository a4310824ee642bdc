#pragma once

// The ledger side: the accounts of the chart, the tree in which the install hands the chart over, and
// journal entries with their postings.

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/json_bind.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Accounting::Application::Ledger {

VT_DEFINE_ENUM(AccountKind, int32_t, "Vantrel.Accounting.Application.Ledger.AccountKind",
               (Asset, Liability, Equity, Income, Expense))

// The chart's filter (an order of its own: All is not first).
VT_DEFINE_ENUM(AccountFilter, int32_t, "Vantrel.Accounting.Application.Ledger.AccountFilter",
               (Active, All, Archived))

struct Account {
    // The account code; the key.
    std::string Code;
    std::string Name;
    AccountKind Kind = AccountKind::Asset;
    // None for a top-level account.
    std::optional<std::string> ParentCode;
    vt::Decimal Balance;
    // How many journal entries post to the account.
    int32_t EntryCount = 0;
    bool IsArchived = false;

    bool CanDelete() const { return EntryCount == 0; }
    // Why the account cannot be deleted; none when it can.
    std::optional<std::string> DeleteRule() const;
};
VT_RECORD(Account, "Vantrel.Accounting.Application.Ledger.Account",
          (Code, Name, Kind, ParentCode, Balance, EntryCount, IsArchived), (CanDelete, DeleteRule))

// One node of the chart as the tree operation returns it. A plain object, not a record: no value
// equality and no printed form. On the wire {"account":…,"children":[…],"isContextOnly":…}.
class AccountTreeNode {
public:
    static constexpr std::string_view FullName = "Vantrel.Accounting.Application.Ledger.AccountTreeNode";

    AccountTreeNode() = default;
    // A node made without children gets a new empty list.
    explicit AccountTreeNode(Ledger::Account account, std::vector<AccountTreeNode> children = {})
        : m_account(std::move(account)), m_children(std::move(children)) {}

    const Ledger::Account& Account() const noexcept { return m_account; }
    // Child nodes in order; the list grows in place.
    std::vector<AccountTreeNode>& Children() noexcept { return m_children; }
    const std::vector<AccountTreeNode>& Children() const noexcept { return m_children; }
    // Set by the install on a node that stands in the tree only as context for its descendants.
    bool IsContextOnly() const noexcept { return m_isContextOnly; }
    void SetIsContextOnly(bool value) noexcept { m_isContextOnly = value; }

private:
    Ledger::Account m_account;
    std::vector<AccountTreeNode> m_children;
    bool m_isContextOnly = false;
};

// One line of a journal entry; signed, so a balanced entry's postings add up to zero.
struct Posting {
    std::string AccountCode;
    std::string AccountName;
    vt::Decimal Amount;
    std::optional<std::string> Memo;
};
VT_RECORD(Posting, "Vantrel.Accounting.Application.Ledger.Posting", (AccountCode, AccountName, Amount, Memo),
          ())

struct JournalEntry {
    std::string Id;
    vt::DateOnly Date;
    std::string Description;
    vt::ReadOnlyList<Posting> Postings;
    // The module whose record posted the entry; none for an entry made by hand.
    std::optional<std::string> SourceModule;
    std::optional<std::string> SourceKey;
    // The entry this one reverses.
    std::optional<std::string> ReversalOf;

    // The sum of the postings above zero.
    vt::Decimal Amount() const;
    // The sum of all postings.
    vt::Decimal OutBy() const;
    bool IsBalanced() const { return OutBy().IsZero(); }
    bool IsManual() const { return !SourceModule.has_value(); }
};
VT_RECORD(JournalEntry, "Vantrel.Accounting.Application.Ledger.JournalEntry",
          (Id, Date, Description, Postings, SourceModule, SourceKey, ReversalOf),
          (Amount, OutBy, IsBalanced, IsManual))

} // namespace Vantrel::Accounting::Application::Ledger

// The tree node's own binder: members matched exactly, unknown ones skipped, missing or null children
// read as an empty list.
template <> struct vt::json::Converter<Vantrel::Accounting::Application::Ledger::AccountTreeNode> {
    static void Write(vt::json::Writer& writer,
                      const Vantrel::Accounting::Application::Ledger::AccountTreeNode& node,
                      const vt::json::SerializerOptions& options);
    static Vantrel::Accounting::Application::Ledger::AccountTreeNode
    Read(const vt::json::Value& json, const vt::json::SerializerOptions& options);
};
