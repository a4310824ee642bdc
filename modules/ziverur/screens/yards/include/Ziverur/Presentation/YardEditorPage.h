#pragma once

// The yard editor: one yard, or a new one, in a record form over "yard.form.json": its name, the place
// it lies at, and its blocks in a collection tab, each block a letter and a number of positions. The
// tab shows what each block holds and the run of its position ids as the rows are typed. A row without
// a block, or a block given twice, is refused before anything is sent; the install's refusals show in
// the footer.

#include "Entity/RecordForm.h"
#include "Ziverur/Application/IYardCommands.h"
#include "Ziverur/Application/IYardQueries.h"
#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class YardEditorPage : public Grid {
public:
    using Row = Markup::CollectionTab::Row;

    static constexpr const char* FormFile = "yard.form.json";
    static constexpr const char* NewTitle = "New yard";
    static constexpr const char* BlocksTab = "Blocks";
    static constexpr const char* BlockRefusal = "Each block appears once. Pick another letter or remove the row.";

    // Use Create: the editor wires its form once it is owned by a shared pointer.
    YardEditorPage(std::shared_ptr<Application::IYardQueries> service, std::optional<Application::YardRow> row,
                   std::shared_ptr<Application::IYardCommands> commands);
    static std::shared_ptr<YardEditorPage> Create(std::shared_ptr<Application::IYardQueries> service,
                                                  std::optional<Application::YardRow> row,
                                                  std::shared_ptr<Application::IYardCommands> commands);

    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> frame) { m_frame = std::move(frame); }

    vt::Event<vt::Task<>> Working;
    vt::Event<bool> Closed;

    // Reads the places the yard may lie at, then fills the form.
    vt::Task<> LoadAsync(vt::CancellationToken token = {});
    vt::Task<> SaveAsync(vt::CancellationToken token = {});

    const std::shared_ptr<Markup::RecordForm>& Form() const { return m_form; }
    const std::shared_ptr<Markup::CollectionTab>& Blocks() const { return m_blocks; }
    const std::optional<Application::YardRow>& Opened() const { return m_row; }
    const std::optional<std::string>& Refusal() const { return m_refusal; }

    // The header's state: "3 of 40 occupied", or "New".
    std::string State() const;
    // A block given by its letter or its number (case-sensitive); none for anything else.
    static std::optional<Application::YardBlock> BlockOf(const std::optional<std::string>& text);
    // The text a Blocks row shows under a column the tab asks the editor for: "holds" and "positionIds";
    // none for the columns that show the row's own value.
    static std::optional<std::string> BlockCell(const Row& row, const std::string& column);
    // The blocks as the tab holds them, in row order; none when a row has no block or a block repeats.
    std::optional<std::vector<Application::YardBlockSize>> ReadBlocks() const;
    // The text of a text box of the form.
    std::string Text(const std::string& key) const;

    void Layout() override;

private:
    void Wire();
    void Fill(const vt::ReadOnlyList<Application::Place>& places);
    void ShowRefusal(std::optional<std::string> refusal);

    std::shared_ptr<Application::IYardQueries> m_service;
    std::shared_ptr<Application::IYardCommands> m_commands;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::optional<Application::YardRow> m_row;
    std::optional<std::string> m_refusal;
    std::shared_ptr<Markup::RecordForm> m_form;
    std::shared_ptr<Markup::CollectionTab> m_blocks;
};

// The yard editor as the module shell holds it.
using YardRecordEditor = PageRecordEditor<YardEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
