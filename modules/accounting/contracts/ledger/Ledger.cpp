/*
 * Computes an account's delete refusal and a journal entry's totals, and carries the chart tree to
 * and from JSON. Both totals walk the same signed postings, one taking only the positive side and
 * the other the net. Write and Read mirror each other, recursing once per child and sharing three
 * member names, so a name changed in one must change in the other.
 */
#include "Accounting/Application/Ledger/Ledger.h"

#include "vt/exception.h"

namespace Vantrel::Accounting::Application::Ledger {

std::optional<std::string> Account::DeleteRule() const {
    if (EntryCount == 0) return std::nullopt;
    if (EntryCount == 1) return "1 entry posts to this account. Archive it instead.";
    return std::to_string(EntryCount) + " entries post to this account. Archive it instead.";
}

// Counting one side gives the size of the entry: postings of 100, 50 and -150 give 150 here, while
// OutBy gives 0.
vt::Decimal JournalEntry::Amount() const {
    vt::Decimal amount;
    for (const auto& posting : Postings) {
        if (posting.Amount > vt::Decimal()) amount += posting.Amount;
    }
    return amount;
}

vt::Decimal JournalEntry::OutBy() const {
    vt::Decimal sum;
    for (const auto& posting : Postings)
        sum += posting.Amount;
    // The sign is kept, so 100 and -80 give 20, and -100 and 80 give -20. IsBalanced holds only
    // when this is exactly zero, with no tolerance for rounding.
    return sum;
}

} // namespace Vantrel::Accounting::Application::Ledger

using Vantrel::Accounting::Application::Ledger::Account;
using Vantrel::Accounting::Application::Ledger::AccountTreeNode;

void vt::json::Converter<AccountTreeNode>::Write(vt::json::Writer& writer, const AccountTreeNode& node,
                                                 const vt::json::SerializerOptions& options) {
    writer.WriteStartObject();
    writer.WritePropertyName("account");
    vt::json::Write(writer, node.Account(), options);
    writer.WritePropertyName("children");
    writer.WriteStartArray();
    for (const auto& child : node.Children())
        Write(writer, child, options);
    writer.WriteEndArray();
    writer.WritePropertyName("isContextOnly");
    writer.WriteBoolean(node.IsContextOnly());
    writer.WriteEndObject();
}

AccountTreeNode vt::json::Converter<AccountTreeNode>::Read(const vt::json::Value& json,
                                                           const vt::json::SerializerOptions& options) {
    if (json.ValueKind() != vt::json::JsonValueKind::Object)
        throw vt::JsonException("The JSON value could not be converted to an account tree node.");
    // These defaults stand for members the object lacks, so an empty object reads as a node with a
    // blank account and no children.
    Account account;
    std::vector<AccountTreeNode> children;
    bool contextOnly = false;
    // Nesting is bounded by the reader's depth limit, so the recursion is too.
    for (const auto& member : json.EnumerateObject()) {
        if (member.Name == "account") {
            account = vt::json::Read<Account>(member.Value, options);
        } else if (member.Name == "children") {
            // Clearing first makes a repeated "children" member replace the earlier list instead
            // of adding to it; a null one leaves the list empty.
            children.clear();
            if (member.Value.IsNull()) continue;
            if (member.Value.ValueKind() != vt::json::JsonValueKind::Array)
                throw vt::JsonException(
                    "The JSON value could not be converted to a list of account tree nodes.");
            // Each element goes through the whole of Read, so a null or other non-object child
            // throws and the entire tree is refused.
            for (const auto& child : member.Value.EnumerateArray())
                children.push_back(Read(child, options));
        } else if (member.Name == "isContextOnly") {
            contextOnly = vt::json::Read<bool>(member.Value, options);
        }
    }
    // Built only after the loop, so the members may arrive in any order. The flag goes through its
    // setter because the constructor does not take it.
    AccountTreeNode node(std::move(account), std::move(children));
    node.SetIsContextOnly(contextOnly);
    return node;
}
