#pragma once

// Settles what one organisation owes against what is owed to it, with no money through the bank: its
// open invoice lines fund the offset, its open bill lines spend it. The composer builds the offset,
// checks it with the pool rules before Post is enabled, and hands it to the module to post.
//
// One composed offset keeps one id from its first Post until the install posts or refuses it, so a
// Post sent again after a lost answer can never post the same offset twice; Post is held while one
// is on its way, and a posted offset reloads the lines with nothing applied.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IBillQueries.h"
#include "Accounting/Application/ISettlementStoreReads.h"
#include "Accounting/Application/Settlement/SettlementRecords.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/BookPage.h"
#include "Accounting/Presentation/OffsetLine.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

// How a handed-over offset ended.
enum class OffsetPostEnd : int32_t { Posted = 0, Refused = 1, Failed = 2 };

class OffsetComposer final : public BookPage, public ICollapseAware {
public:
    static constexpr const char* ControlAccount = "1-1250";
    static constexpr const char* NoOrganization =
        "Choose the organization whose documents the offset settles.";

    explicit OffsetComposer(std::shared_ptr<IAccountingHostServices> host);

    // Raised with the checked offset; the module posts it and answers with Finished.
    vt::Event<Offset> PostRequested;
    vt::Event<> Cancelled;

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    // Where the lines come from: the organisation's open documents, and the bills among them.
    void SetSource(std::shared_ptr<Application::ISettlementStoreReads> documents,
                   std::shared_ptr<Application::IBillQueries> bills);

    // The organisations offered by the picker; the chosen one (when offered) is selected and its
    // lines are loaded.
    void SetOrganizations(const std::vector<std::string>& ids, const std::optional<std::string>& chosen);
    // The same, each organisation shown by its name (its id where the name is empty).
    struct Choice {
        std::string Id;
        std::string Name;
    };
    void SetOrganizationChoices(const std::vector<Choice>& organizations, const std::optional<std::string>& chosen);
    // Reads the organisation's open lines. Of loads that overlap only the last one started shows.
    vt::Task<> LoadAsync(std::string organizationId);
    void SetLines(std::vector<OffsetLine> receivable, std::vector<OffsetLine> cost);

    void Fund(size_t line, const vt::Decimal& amount);
    void Apply(size_t line, const vt::Decimal& amount);
    void FundAll();
    void ApplyAll();
    // A row's click: a line the offset takes from is let go, any other taken in full.
    void ToggleReceivable(size_t line);
    void ToggleCost(size_t line);
    void PostClicked();
    // The module's answer to PostRequested.
    void Finished(OffsetPostEnd end);

    Offset Build(const std::string& id) const;
    Allocation Allocate(const std::string& id, const OffsetLine& line) const;

    vt::Decimal Available() const;
    vt::Decimal Applied() const;
    vt::Decimal Unapplied() const { return Available() - Applied(); }
    std::optional<std::string> Refusal() const;
    bool SideBySide() const;
    bool Posting() const { return m_posting; }
    // The id the next Post sends: kept from the first Post until the offset is posted or refused.
    const std::optional<std::string>& PendingId() const { return m_pendingId; }
    std::string OrganizationId() const;

    const std::vector<OffsetLine>& ReceivableLines() const { return m_receivable; }
    const std::vector<OffsetLine>& CostLines() const { return m_cost; }
    const std::vector<std::shared_ptr<Button>>& ReceivableRows() const { return m_receivableRows; }
    const std::vector<std::shared_ptr<Button>>& CostRows() const { return m_costRows; }
    const std::shared_ptr<ComboBox>& Picker() const { return m_picker; }
    const std::shared_ptr<Button>& PostButton() const { return m_post; }
    const std::shared_ptr<TextBlock>& Summary() const { return m_summary; }
    const std::shared_ptr<TextBlock>& PostingNote() const { return m_note; }

    void Layout() override;

private:
    void Rebuild();
    std::shared_ptr<Button> Row(const std::string& text, std::function<void()> toggle);

    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<Application::ISettlementStoreReads> m_documents;
    std::shared_ptr<Application::IBillQueries> m_bills;
    std::shared_ptr<ComboBox> m_picker;
    // The ids of the picker's items, item by item: the picker shows the names.
    std::vector<std::string> m_organizationIds;
    std::shared_ptr<TextBlock> m_receivableHeading;
    std::shared_ptr<TextBlock> m_costHeading;
    std::shared_ptr<TextBlock> m_summary;
    std::shared_ptr<TextBlock> m_note;
    std::shared_ptr<Button> m_fundAll;
    std::shared_ptr<Button> m_applyAll;
    std::shared_ptr<Button> m_post;
    std::shared_ptr<Button> m_cancel;
    std::vector<OffsetLine> m_receivable;
    std::vector<OffsetLine> m_cost;
    std::vector<std::shared_ptr<Button>> m_receivableRows;
    std::vector<std::shared_ptr<Button>> m_costRows;
    std::optional<std::string> m_pendingId;
    bool m_posting = false;
    bool m_filling = false;
    uint64_t m_loads = 0;
    float m_collapseWidth = 0;
};

} // namespace Vantrel::Accounting::Presentation
