#pragma once

#include "DataFactory/Application/INotebookStore.h"
#include "DataFactory/Application/Notebook.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Application {

// One folder of the notebook tree.
struct NotebookTreeNode {
    std::string Folder;
    // Sorted by title, ignoring case.
    vt::ReadOnlyList<NotebookSummary> Notebooks;
};
VT_RECORD(NotebookTreeNode, "Vantrel.DataFactory.Application.Notebooks.NotebookTreeNode", (Folder, Notebooks), ())

// One group of the snippet library.
struct NotebookSnippetGroup {
    std::string Group;
    vt::ReadOnlyList<NotebookSnippet> Snippets;
};
VT_RECORD(NotebookSnippetGroup, "Vantrel.DataFactory.Application.Notebooks.NotebookSnippetGroup", (Group, Snippets), ())

class NotebookService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Notebooks.NotebookService";
    explicit NotebookService(std::shared_ptr<INotebookStore> store);

    const std::shared_ptr<INotebookStore>& Store() const { return m_store; }

    // Datasets, Profiling and Shaping first, other groups as they first appear; snippets in the install's order.
    vt::Task<vt::ReadOnlyList<NotebookSnippetGroup>> SnippetGroupsAsync(vt::CancellationToken cancellation = {});
    // The notebooks that match, by folder (folders sorted ignoring case).
    vt::Task<vt::ReadOnlyList<NotebookTreeNode>> TreeAsync(std::optional<std::string> search,
                                                           vt::CancellationToken cancellation = {});
    // Title, owner name or a tag contains the search, ignoring case; a blank search matches.
    static bool Matches(const NotebookSummary& summary, const std::optional<std::string>& search);

private:
    std::shared_ptr<INotebookStore> m_store;
};

} // namespace Vantrel::DataFactory::Application
