#pragma once

// What the editors of records that decorate an organisation (drivers, shipping lines) share about an
// organisation that does not exist yet: the dialog that names it, and the lookup row that stands for it
// until the install creates it with the record.

#include "Markup/Entity/RecordFormContract.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/UiScene.h"

#include <functional>
#include <memory>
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

// Replaces every new-organisation row of the box by one row under `id` named `name`, and selects it.
void PutOrganizationRow(LookupBox& box, const std::string& id, const std::string& name);

} // namespace Vantrel::Ziverur::Presentation
