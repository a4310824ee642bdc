// The rows of the markdown view and the notebook: markup creates the view and streams its text through
// the row, the notebook's cells are its own list, and cells made by the item factory are notebook cells.

#include <gtest/gtest.h>

#include "CatalogueSamples.h"

#include <memory>
#include <string>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Views/MarkdownView.h"
#include "Toolkit/Views/Notebook.h"
#include "vt/live_list.h"

namespace Vantrel::Testing {
namespace {

using Generated::ElementRef;
using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

TEST(CatalogueNotebooks, MarkupMakesAMarkdownViewAndWritesItsText) {
    auto view = std::dynamic_pointer_cast<MarkdownView>(ToolkitControlTable::CreateElement("MarkdownView"));
    ASSERT_NE(view, nullptr);
    Markup(&Types::MarkdownView, "Markdown").Setter(view, vt::Object(std::string("# A\n\ntext")));
    EXPECT_EQ(view->BlockCountForTest(), 2);
    EXPECT_EQ(Inspector(&Types::MarkdownView, "BlockCountForTest").GetValue(vt::Object(ElementRef(view))),
              vt::Object(int32_t(2)));
    Inspector(&Types::MarkdownView, "ParagraphSpacing").SetValue(vt::Object(ElementRef(view)), vt::Object(14.0f));
    EXPECT_FLOAT_EQ(view->ParagraphSpacing(), 14);
}

TEST(CatalogueNotebooks, NotebookCellsAreTheNotebooksOwnList) {
    auto notebook = std::make_shared<Notebook>();
    const vt::Object cells = Inspector(&Types::Notebook, "Cells").GetValue(vt::Object(ElementRef(notebook)));
    vt::Object cell;
    for (const auto& factory : ToolkitControlTable::ItemFactories())
        if (factory.ItemType == &Types::NotebookCell) cell = factory.Create();
    ASSERT_FALSE(cell.IsNull());
    Inspector(&Types::NotebookCell, "Source").SetValue(cell, vt::Object(std::string("print(1)")));
    cells.AsLiveList()->Add(cell);
    ASSERT_EQ(notebook->Cells().size(), 1u);
    EXPECT_EQ(notebook->Cells()[0]->Source(), "print(1)");
    EXPECT_EQ(Inspector(&Types::NotebookCell, "GutterMark").GetValue(cell), vt::Object(std::string("[ ]")));
}

} // namespace
} // namespace Vantrel::Testing
