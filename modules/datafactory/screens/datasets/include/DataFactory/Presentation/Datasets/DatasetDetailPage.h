/*
 * Shows a dataset detail that its owner has already loaded: Show takes the detail, and the page
 * itself has no service to read from. Leaving works the same way, since the page only raises
 * BackRequested and the owner decides which page comes next. The schema is a flat list of lines,
 * each with its own depth, so a nested schema can be laid out from top to bottom.
 */
#pragma once

// One dataset's schema as an indented list of fields, and a sample record, reached from the
// datasets blade's "Open schema". Either crumb leads back to the list.

#include "DataFactory/Application/Dataset.h"
#include "Markup/Entity/ShellWidthPage.h"
#include "Toolkit/Controls/Breadcrumb.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/JsonView.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Datasets {

class DatasetDetailPage final : public Markup::ShellWidthPage<Panel> {
public:
    // The sample record and the button that would copy it.
    class RecordPane final : public Panel {
    public:
        RecordPane();
        const std::shared_ptr<JsonView>& Json() const { return m_json; }
        const std::shared_ptr<Button>& CopyButton() const { return m_copy; }
        void Layout() override;

    private:
        std::shared_ptr<JsonView> m_json;
        std::shared_ptr<Button> m_copy;
    };

    // One field of the schema tree after flattening. Depth carries the nesting that the flat
    // vector loses.
    struct SchemaLine {
        std::shared_ptr<TextBlock> Text;
        int32_t Depth = 0;
        bool HasChildren = false;
    };

    DatasetDetailPage();

    vt::Event<> BackRequested;

    void Show(const Application::DatasetDetail& detail);

    // Takes no dataset, so the text cannot depend on the one being shown.
    static const std::string& SampleRecord();

    // Optional because the page is constructed before a dataset is chosen, so a caller has to test
    // it before use.
    const std::optional<Application::DatasetDetail>& Detail() const { return m_detail; }
    const std::shared_ptr<Breadcrumb>& Crumbs() const { return m_crumbs; }
    const std::shared_ptr<TextBlock>& Title() const { return m_title; }
    const std::shared_ptr<InfoBar>& DriftBar() const { return m_drift; }
    const std::shared_ptr<TabControl>& Tabs() const { return m_tabs; }
    const std::shared_ptr<Panel>& SchemaPanel() const { return m_schema; }
    const std::shared_ptr<RecordPane>& Record() const { return m_record; }
    const std::vector<SchemaLine>& Lines() const { return m_lines; }

    void Layout() override;

private:
    void AddLines(const vt::ReadOnlyList<Application::SchemaField>& fields);

    std::shared_ptr<Breadcrumb> m_crumbs;
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<InfoBar> m_drift;
    std::shared_ptr<TabControl> m_tabs;
    std::shared_ptr<Panel> m_schema;
    std::shared_ptr<RecordPane> m_record;
    std::optional<Application::DatasetDetail> m_detail;
    std::vector<SchemaLine> m_lines;
};

} // namespace Vantrel::DataFactory::Presentation::Datasets
