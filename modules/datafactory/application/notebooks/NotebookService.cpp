/*
 * Shapes the store's flat lists of snippets and notebooks into ordered groups. Both async methods
 * follow the same path: fetch the list, gather items into groups in order of first appearance,
 * stable-sort the groups, then move them into the result records. TreeAsync also filters through
 * Matches before grouping and sorts inside each folder. Nothing is cached, so each call reads the
 * store again.
 */
#include "DataFactory/Application/NotebookService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::DataFactory::Application {

namespace {

// Names that differ only in case compare as equal, so a stable sort leaves them in their earlier
// order.
bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return vt::text::ToUpperInvariant(a) < vt::text::ToUpperInvariant(b);
}

} // namespace

NotebookService::NotebookService(std::shared_ptr<INotebookStore> store) : m_store(std::move(store)) {
    vt::ArgumentException::ThrowIfNull(m_store, "store");
}

bool NotebookService::Matches(const NotebookSummary& summary, const std::optional<std::string>& search) {
    if (!search || vt::text::IsNullOrWhiteSpace(*search)) return true;
    if (vt::text::ContainsIgnoreCase(summary.Title, *search)) return true;
    // The owner's enum name is searched as text, so "min" finds notebooks owned by Mine.
    if (vt::text::ContainsIgnoreCase(vt::EnumName(summary.Owner), *search)) return true;
    return std::any_of(summary.Tags.begin(), summary.Tags.end(),
                       [&](const std::string& tag) { return vt::text::ContainsIgnoreCase(tag, *search); });
}

vt::Task<vt::ReadOnlyList<NotebookSnippetGroup>> NotebookService::SnippetGroupsAsync(vt::CancellationToken cancellation) {
    auto store = m_store;
    auto snippets = co_await store->SnippetsAsync(cancellation);
    std::vector<std::pair<std::string, std::vector<NotebookSnippet>>> groups;
    for (const auto& snippet : snippets) {
        // A vector with a linear search, not a map, because the order of first appearance has to
        // survive until the sort.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == snippet.Group; });
        // Inserting can move the vector's storage, so the iterator is taken anew from insert.
        if (group == groups.end()) group = groups.insert(groups.end(), {snippet.Group, {}});
        group->second.push_back(snippet);
    }
    // The library's own groups first, in their fixed order; others after them as they appeared.
    auto rank = [](const std::string& name) {
        static const std::vector<std::string> known{"Datasets", "Profiling", "Shaping"};
        // The position in the known list: "Shaping" gives 2, and a name not listed gives 3, the
        // list's size.
        return std::find(known.begin(), known.end(), name) - known.begin();
    };
    // Unlisted groups share one rank, so only a stable sort keeps them in order of appearance.
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    std::vector<NotebookSnippetGroup> result;
    for (auto& [name, items] : groups) result.push_back({name, std::move(items)});
    co_return result;
}

vt::Task<vt::ReadOnlyList<NotebookTreeNode>> NotebookService::TreeAsync(std::optional<std::string> search,
                                                                        vt::CancellationToken cancellation) {
    auto store = m_store;
    auto notebooks = co_await store->ListAsync(cancellation);
    std::vector<std::pair<std::string, std::vector<NotebookSummary>>> groups;
    for (const auto& notebook : notebooks) {
        // Filtered before grouping, so a folder without a match gets no node.
        if (!Matches(notebook, search)) continue;
        // Folders are matched by exact name: "Sales" and "sales" become two nodes, which the sort
        // below treats as equal and leaves in order of appearance.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == notebook.Folder; });
        if (group == groups.end()) group = groups.insert(groups.end(), {notebook.Folder, {}});
        group->second.push_back(notebook);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
    std::vector<NotebookTreeNode> nodes;
    for (auto& [folder, items] : groups) {
        std::stable_sort(items.begin(), items.end(),
                         [](const NotebookSummary& a, const NotebookSummary& b) { return LessIgnoringCase(a.Title, b.Title); });
        nodes.push_back({folder, std::move(items)});
    }
    co_return nodes;
}

} // namespace Vantrel::DataFactory::Application
