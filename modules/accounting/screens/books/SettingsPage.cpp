/*
 * Shows a book's fixed facts and, when a permissions service was given, a switch for each
 * permission. Show fills the grid and builds the rows; a switch sends its new state through
 * SetPermissionAsync, which turns it back if the change fails. m_rows and m_permissionRows share
 * one index, which the switch handlers hold. Without m_permissions, Show builds no rows and Layout
 * hides the note.
 */
#include "Accounting/Presentation/SettingsPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/PageParts.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <algorithm>
#include <exception>

namespace Vantrel::Accounting::Presentation {

namespace {

constexpr float Margin = 16;
constexpr float RowPitch = 34;

Gfx::Rect At(float x, float y, float width, float height) {
    return Gfx::Rect::FromXYWH(x, y, width, height);
}

std::shared_ptr<KeyValueGrid::Row> Fact(std::string key, std::string value) {
    auto row = std::make_shared<KeyValueGrid::Row>();
    row->KeyText = std::move(key);
    row->ValueText = std::move(value);
    row->Locked = true;
    return row;
}

} // namespace

SettingsPage::SettingsPage(std::shared_ptr<IBookAdministration> administration,
                           std::shared_ptr<IAccountingPermissions> permissions)
    : m_administration(std::move(administration)), m_permissions(std::move(permissions)),
      m_title(PageParts::Text(18, true, "Settings")), m_sections(std::make_shared<TabControl>()),
      m_book(std::make_shared<KeyValueGrid>()),
      m_fixedNote(PageParts::Text(
          11.5f, false,
          "These were fixed when the book was created. Every posting already made assumes them.")),
      m_permissionsNote(std::make_shared<InfoBar>()) {
    // The sections name what the page holds; the book and its permissions show under each of them.
    for (const char* header : {"Book", "Vocabulary", "Permissions"})
        m_sections->Tabs().push_back(std::make_shared<TabItem>(header, std::make_shared<Panel>()));
    m_book->SetIsReadOnly(true);
    m_permissionsNote->SetSeverity(InfoBarSeverity::Info);
    m_permissionsNote->SetIsClosable(false);
    m_permissionsNote->SetWrapMessage(true);
    m_permissionsNote->SetIsOpen(true);
    for (const auto& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_title, m_sections, m_book, m_fixedNote, m_permissionsNote})
        Children().Add(child);
}

void SettingsPage::ClearRows() {
    // The controls and the permission data are dropped together, since one row number is used in
    // both lists.
    for (const auto& [label, toggle] : m_rows) {
        Children().Remove(label);
        Children().Remove(toggle);
    }
    m_rows.clear();
    m_permissionRows.clear();
}

void SettingsPage::Show(const BookSettings& settings, const vt::ReadOnlyList<PermissionRow>& rows) {
    m_book->SetRows({Fact("Name", settings.Name), Fact("Currency", settings.Currency),
                     Fact("Fiscal year starts", settings.FiscalYearStart), Fact("Country", settings.Country),
                     Fact("Created", AccountingText::Day(settings.CreatedOn, "d MMM yyyy"))});
    ClearRows();
    if (m_permissions) {
        m_permissionsNote->SetMessage("Every action below is checked before it posts. An approval is a "
                                      "document \u2014 who, when, and which version they were looking at.");
        m_permissionRows.assign(rows.begin(), rows.end());
        for (size_t i = 0; i < m_permissionRows.size(); ++i) {
            const auto& row = m_permissionRows[i];
            auto label = PageParts::Text(12.5f, false, row.Action + " \u2014 " + row.Description);
            auto toggle = std::make_shared<ToggleSwitch>();
            // Set before the handler is attached, so showing the stored state does not send it
            // back as a change.
            toggle->SetIsOn(row.Granted);
            toggle->Toggled.Add([this, i](const bool& on) { Working.Raise(SetPermissionAsync(i, on)); });
            Children().Add(label);
            Children().Add(toggle);
            m_rows.emplace_back(std::move(label), std::move(toggle));
        }
    } else {
        m_permissionsNote->SetMessage("");
    }
    Layout();
}

vt::Task<> SettingsPage::SetPermissionAsync(size_t row, bool granted) {
    if (row >= m_permissionRows.size()) co_return;
    // The switch that asked, so that a later show's new switches are left alone.
    const auto toggle = m_rows[row].second;
    // C++ allows no co_await inside a catch block, and the failure path needs one, so the
    // exception is kept here and handled after the block.
    std::exception_ptr failure;
    try {
        co_await m_administration->SetPermissionAsync(m_permissionRows[row].Action, granted);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the switch already shows the new state, so nothing is left to redraw.
    if (!failure) co_return;
    // The switch is turned back only while it still shows the value that failed: after a failed
    // grant an on switch goes off, but one the user has meanwhile switched off is left alone.
    co_await FrameSwitchAwaitable(m_dispatcher);
    // The book did not take the change: the switch shows what it still holds, and the tracker says why.
    if (toggle->IsOn() == granted) toggle->SetIsOn(!granted);
    // Thrown again so that the task handed to Working ends in failure; swallowed here, the error
    // would be lost to whoever awaits it.
    std::rethrow_exception(failure);
}

void SettingsPage::Layout() {
    const auto b = Bounds();
    if (PageParts::HiddenForNoRoom(*this)) {
        Panel::Layout();
        return;
    }
    const float w = std::max(0.0f, b.Width() - 2 * Margin);
    const float c = std::min(720.0f, w);
    const float x0 = b.Left + Margin;
    PageParts::Put(*m_title, At(x0, b.Top + 16, w, 24));
    PageParts::Put(*m_sections, At(b.Left, b.Top + 44, b.Width(), 36));
    // An empty grid, as before the first Show, still gets the height of one row; the five facts
    // take five.
    const auto facts = static_cast<float>(std::max<size_t>(1, m_book->Rows().size()));
    PageParts::Put(*m_book, At(x0, b.Top + 96, c, KeyValueGrid::RowHeight * facts));
    // Laid out at once, because the place of the note below is read from the grid's bounds.
    m_book->Layout();
    const float noteTop = m_book->Bounds().Bottom + 8;
    PageParts::Put(*m_fixedNote, At(x0, noteTop, c, 16));
    if (!m_permissions) {
        PageParts::Hide(*m_permissionsNote);
        for (const auto& [label, toggle] : m_rows) {
            PageParts::Hide(*label);
            PageParts::Hide(*toggle);
        }
        Panel::Layout();
        return;
    }
    const float infoTop = noteTop + 32;
    // The message wraps, so the bar's height depends on the width c, and the rows start from its
    // resulting bottom.
    PageParts::Put(*m_permissionsNote, At(x0, infoTop, c, m_permissionsNote->MeasuredHeight(c)));
    float top = m_permissionsNote->Bounds().Bottom + 8;
    // With b.Bottom at 500 the limit is 484: a row starting at 450 ends exactly there and shows,
    // the next would end at 518 and does not.
    bool fits = true;
    for (const auto& [label, toggle] : m_rows) {
        // The first row that would reach into the page's foot hides, and every row after it.
        fits = fits && top + RowPitch <= b.Bottom - 16;
        if (fits) {
            // The label ends 70 before the column's right edge and the switch starts 48 before it,
            // which leaves 22 between them.
            PageParts::Put(*label, At(x0, top + 8, std::max(0.0f, c - 70), 18));
            PageParts::Put(*toggle, At(x0 + c - 48, top + 4, 44, 24));
        } else {
            PageParts::Hide(*label);
            PageParts::Hide(*toggle);
        }
        top += RowPitch;
    }
    Panel::Layout();
}

} // namespace Vantrel::Accounting::Presentation
