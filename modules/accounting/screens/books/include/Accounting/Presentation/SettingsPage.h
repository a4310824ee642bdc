#pragma once

// The book's settings as they were fixed when it was created, read-only, and, when the host gives the
// module a permission source, one switch per permission that grants or withdraws it at once through
// the install. A switch whose change the install did not take goes back to what the book holds.

#include "Accounting/Application/Books/BookSettings.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IBookAdministration.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/BookPage.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/KeyValueGrid.h"

#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class SettingsPage final : public BookPage {
public:
    SettingsPage(std::shared_ptr<IBookAdministration> administration,
                 std::shared_ptr<IAccountingPermissions> permissions);

    void Show(const BookSettings& settings, const vt::ReadOnlyList<PermissionRow>& rows);
    // Grants or withdraws the row's action; a refused or failed change turns the switch back.
    vt::Task<> SetPermissionAsync(size_t row, bool granted);

    const std::shared_ptr<TextBlock>& Title() const { return m_title; }
    const std::shared_ptr<TabControl>& Sections() const { return m_sections; }
    const std::shared_ptr<KeyValueGrid>& BookGrid() const { return m_book; }
    const std::shared_ptr<TextBlock>& FixedNote() const { return m_fixedNote; }
    const std::shared_ptr<InfoBar>& PermissionsNote() const { return m_permissionsNote; }
    const std::vector<std::pair<std::shared_ptr<TextBlock>, std::shared_ptr<ToggleSwitch>>>& Rows() const {
        return m_rows;
    }

    void Layout() override;

private:
    void ClearRows();

    std::shared_ptr<IBookAdministration> m_administration;
    std::shared_ptr<IAccountingPermissions> m_permissions;
    std::vector<PermissionRow> m_permissionRows;
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TabControl> m_sections;
    std::shared_ptr<KeyValueGrid> m_book;
    std::shared_ptr<TextBlock> m_fixedNote;
    std::shared_ptr<InfoBar> m_permissionsNote;
    std::vector<std::pair<std::shared_ptr<TextBlock>, std::shared_ptr<ToggleSwitch>>> m_rows;
};

} // namespace Vantrel::Accounting::Presentation
