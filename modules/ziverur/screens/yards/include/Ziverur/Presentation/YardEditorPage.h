#pragma once

// The yard editor: one yard, or a new one, in a record form over "yard.form.json": its name, the place
// it lies at, and its blocks in a collection tab, each block a letter and a number of positions. The
// tab shows what each block holds and the run of its position ids as the rows are typed. A row without
// a block, or a block given twice, is refused before anything is sent; the install's refusals show in
// the footer.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/IYardCommands.h"
#include "Ziverur/Application/IYardQueries.h"
#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class YardEditorPage
    : public Markup::RecordEditorOf<YardEditorPage, Markup::RecordEditorPage, Application::YardRow,
                                    Application::IYardQueries, Application::IYardCommands> {
public:
    using Row = Markup::CollectionTab::Row;

    static constexpr const char* FormFile = "yard.form.json";
    static constexpr const char* NewTitle = "New yard";
    static constexpr const char* BlocksTab = "Blocks";
    static constexpr const char* BlockRefusal = "Each block appears once. Pick another letter or remove the row.";

    // Create takes the queries, the yard's row (none for a new yard), the commands and the contracts;
    // the commands are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::YardRow>& row) {
        return EditorShape(FormFile, "yard.view.json", "yard", !row);
    }

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;

    const std::shared_ptr<Markup::CollectionTab>& Blocks() const { return m_blocks; }
    const std::optional<Application::YardRow>& Opened() const { return Record(); }

    // The header's state: "3 of 40 occupied", or "New".
    std::string State() const;
    // A block given by its letter or its number (case-sensitive); none for anything else.
    static std::optional<Application::YardBlock> BlockOf(const std::optional<std::string>& text);
    // The text a Blocks row shows under a column the tab asks the editor for: "holds" and "positionIds";
    // none for the columns that show the row's own value.
    static std::optional<std::string> BlockCell(const Row& row, const std::string& column);
    // The blocks as the tab holds them, in row order; none when a row has no block or a block repeats,
    // with the first such row in `refused` when given.
    std::optional<std::vector<Application::YardBlockSize>> ReadBlocks(int32_t* refused = nullptr) const;

private:
    // Reads the places the yard may lie at, then fills the form.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void Fill(const vt::ReadOnlyList<Application::Place>& places);

    std::shared_ptr<Markup::CollectionTab> m_blocks;
};

// The yard editor as the module shell holds it.
using YardRecordEditor = PageRecordEditor<YardEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
