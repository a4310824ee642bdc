#pragma once

// What the editors of records that decorate an organisation (drivers, shipping lines) share: the state
// their header shows, and about an organisation that does not exist yet, the dialog that names it, the
// lookup row that stands for it until the install creates it with the record, and how a draft names it.

#include "Markup/Entity/RecordFormContract.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/enum.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

// The id of the organisation lookup's row for an organisation the install is still to create.
inline constexpr const char* NewOrganizationKey = "new-organization";

// A dialog titled with the add's label holding one name box (its placeholder the add's own, else
// `placeholder`; its text `prefill`), with Cancel and Add; Add stays shut while the name is blank and
// hands the name to `pick` before the dialog closes.
std::shared_ptr<Dialog> NewOrganizationDialog(const Markup::RecordFormAdd& add,
                                              const std::string& placeholder, const std::string& prefill,
                                              std::function<void(const std::string&)> pick);

// Holds the dialog in the page's member and shows it through the page's scene when the page is in one;
// the member lets go of it once it is dismissed, and the keyboard goes to its body.
template <class Page>
void ShowHeld(const std::weak_ptr<Page>& weak, std::shared_ptr<Dialog> Page::*held,
              std::shared_ptr<Dialog> dialog) {
    auto page = weak.lock();
    if (!page) return;
    (*page).*held = dialog;
    std::weak_ptr<Dialog> weakDialog = dialog;
    if (auto scene = page->Scene()) {
        scene->ShowDialog(dialog, [weak, held, weakDialog] {
            auto self = weak.lock();
            if (self && (*self).*held == weakDialog.lock()) ((*self).*held).reset();
        });
        // The name is typed at once.
        if (dialog->Content()) scene->SetFocusVisibly(dialog->Content());
    }
}

// The dialog for the form's add request (see NewOrganizationDialog), held in the page's member as
// ShowHeld does; the name picked goes to the page's PickNewOrganization while the page lives.
template <class Page>
void ShowNewOrganizationDialog(const std::weak_ptr<Page>& weak, std::shared_ptr<Dialog> Page::*held,
                               const Markup::RecordFormAdd& add, const std::string& placeholder,
                               const std::string& prefill) {
    auto dialog = NewOrganizationDialog(add, placeholder, prefill, [weak](const std::string& name) {
        if (auto self = weak.lock()) self->PickNewOrganization(name);
    });
    ShowHeld(weak, held, std::move(dialog));
}

// Replaces every new-organisation row of the box by one row under `id` named `name`, and selects it.
void PutOrganizationRow(LookupBox& box, const std::string& id, const std::string& name);

// After a save the install refused although it made the organisation still to create (`held`): the box
// names it under the id it was made with and it is no longer to create, so that a second save names it
// instead of making another. `quiet` is raised meanwhile, for the box's handlers to stay still. Nothing
// without a made organisation or one held.
void KeepCreatedOrganization(LookupBox& box, std::optional<std::string>& held,
                             const std::optional<std::string>& created, bool& quiet);

// A name picked in the dialog, trimmed, becomes the organisation still to create (`held`) and the box's
// new-organisation row "<name> (new)", selected; a blank name changes nothing and false comes back.
bool PickNewOrganization(LookupBox& box, std::optional<std::string>& held, const std::string& name);

// The organisation a draft names: the one the lookup selected, or, for its new-organisation row, none
// and the name of the one still to create.
template <class Draft>
void NameOrganization(Draft& draft, const std::optional<std::string>& selected,
                      const std::optional<std::string>& held) {
    if (selected == std::optional<std::string>(NewOrganizationKey))
        draft.NewOrganizationName = held;
    else
        draft.OrganizationId = selected;
}

// "New" for a new record, "Not in Accounting" for one whose organisation Accounting no longer knows,
// else the organisation's status.
template <class Row> std::string DecoratedState(const std::optional<Row>& row) {
    if (!row) return "New";
    if (!row->Organization) return "Not in Accounting";
    return std::string(vt::EnumName(row->Organization->Status));
}

} // namespace Vantrel::Ziverur::Presentation
