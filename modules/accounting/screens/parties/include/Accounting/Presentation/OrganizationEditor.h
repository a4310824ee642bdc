#pragma once

// The record editor, laid out in code, that edits one organisation: its name, status, trading name,
// tax ID, phone and email, and turns its customer and vendor roles on. Enabling a role is permanent;
// an inactive organisation holds no active roles. It is created once and reloaded by Edit for each
// organisation; Cancel asks before it discards edits. Leaving raises Closed like every record editor:
// Closed(true) after Saved, Closed(false) after Cancelled.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IOrganizationCommands.h"
#include "Accounting/Application/Parties/Organization.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/Entity/RecordEditorPage.h"
#include "Toolkit/Controls/ModuleShell.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <string>

namespace Vantrel {
class Button;
class ComboBox;
class SegmentedControl;
class TabControl;
class TextBlock;
class TextBox;
} // namespace Vantrel

namespace Vantrel::Accounting::Presentation {

class OrganizationEditor final : public Markup::RecordEditorPage, public ICollapseAware {
public:
    static constexpr float MaxContentColumn = 720;

    OrganizationEditor(std::shared_ptr<IOrganizationCommands> commands,
                       std::shared_ptr<IAccountingHostServices> host);

    // The stored organisation, raised before Closed(true).
    vt::Event<Organization> Saved;
    // Cancel left without a save, raised before Closed(false).
    vt::Event<> Cancelled;

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }

    void Edit(Organization organization, bool isNew);
    // As the shell's back: cancels, asking first when there are edits.
    void RequestBack();
    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> CancelAsync();

    // The editor's width less 32, held to 0..720.
    float ContentColumn() const;
    int32_t SectionColumns() const;

    const Organization& Draft() const { return m_draft; }
    bool IsNew() const { return m_isNew; }
    bool IsDirty() const { return m_dirty; }
    const std::shared_ptr<TextBlock>& TitleText() const { return m_title; }
    const std::shared_ptr<TextBox>& NameBox() const { return m_name; }
    const std::shared_ptr<ComboBox>& StatusBox() const { return m_status; }
    const std::shared_ptr<TextBox>& TradingNameBox() const { return m_tradingName; }
    const std::shared_ptr<TextBox>& TaxIdBox() const { return m_taxId; }
    const std::shared_ptr<TextBox>& PhoneBox() const { return m_phone; }
    const std::shared_ptr<TextBox>& EmailBox() const { return m_email; }
    const std::shared_ptr<Button>& EnableCustomer() const { return m_enableCustomer; }
    const std::shared_ptr<Button>& EnableVendor() const { return m_enableVendor; }
    const std::shared_ptr<Button>& CopyAddress() const { return m_copyAddress; }
    const std::shared_ptr<SegmentedControl>& RoleStatus() const { return m_roleStatus; }
    const std::shared_ptr<TextBlock>& RoleNote() const { return m_roleNote; }
    const std::shared_ptr<Button>& SaveButton() const { return m_save; }
    const std::shared_ptr<Button>& CancelButton() const { return m_cancel; }

private:
    class Sheet;
    OrganizationEditor(std::shared_ptr<Sheet> sheet, std::shared_ptr<IOrganizationCommands> commands,
                       std::shared_ptr<IAccountingHostServices> host);

    std::shared_ptr<OrganizationEditor> Self();
    void BindRoles();
    void Raise(vt::Task<> task);
    // Places the editor's controls over its bounds (the sheet fills them).
    void Arrange();

    // The body the page's one cell holds: the controls below are its children.
    std::shared_ptr<Sheet> m_sheet;
    std::shared_ptr<IOrganizationCommands> m_commands;
    std::shared_ptr<IAccountingHostServices> m_host;
    Organization m_draft;
    bool m_isNew = true;
    bool m_dirty = false;
    bool m_filling = false;
    float m_collapseWidth = 0;
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TabControl> m_tabs;
    std::shared_ptr<TextBox> m_name;
    std::shared_ptr<ComboBox> m_status;
    std::shared_ptr<TextBox> m_tradingName;
    std::shared_ptr<TextBox> m_taxId;
    std::shared_ptr<TextBox> m_phone;
    std::shared_ptr<TextBox> m_email;
    std::shared_ptr<Button> m_enableCustomer;
    std::shared_ptr<Button> m_enableVendor;
    std::shared_ptr<Button> m_copyAddress;
    std::shared_ptr<SegmentedControl> m_roleStatus;
    std::shared_ptr<TextBlock> m_roleNote;
    std::shared_ptr<Button> m_save;
    std::shared_ptr<Button> m_cancel;
};

} // namespace Vantrel::Accounting::Presentation
