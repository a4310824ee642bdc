#include "Ziverur/Presentation/NewOrganization.h"

#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ScopedFlag.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<Dialog> NewOrganizationDialog(const Markup::RecordFormAdd& add,
                                              const std::string& placeholder, const std::string& prefill,
                                              std::function<void(const std::string&)> pick) {
    auto name = std::make_shared<TextBox>();
    name->SetPlaceholder(add.TakesLabel.value_or(placeholder));
    name->SetText(prefill);
    // The dialog's body is as tall as its content is: a box never laid out yet would take no height.
    name->SetBounds(Gfx::Rect::FromXYWH(0, 0, 380, TextBox::StandardHeight));
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(add.Label);
    dialog->SetTitleGlyph(IconGlyphNames::TryParse("add").value_or(IconGlyph::None));
    dialog->SetWidth(420);
    dialog->SetContent(name);
    // The dialog owns the box and the buttons, so their handlers take weak pointers; strong ones
    // would form a cycle that is never freed.
    std::weak_ptr<Dialog> weakDialog = dialog;
    auto cancel = ClosingButton(weakDialog, "Cancel", ButtonVariant::Secondary);
    auto confirm = std::make_shared<Button>("Add");
    confirm->SetVariant(ButtonVariant::Primary);
    // Set once by hand, because the prefill went in before the handler below was attached: "Acme"
    // opens Add at once, "  " leaves it shut.
    confirm->SetIsEnabled(!vt::text::Trim(name->Text()).empty());
    std::weak_ptr<Button> weakConfirm = confirm;
    name->TextChanged.Add([weakConfirm](const std::string& text) {
        if (auto button = weakConfirm.lock()) button->SetIsEnabled(!vt::text::Trim(text).empty());
    });
    std::weak_ptr<TextBox> weakName = name;
    confirm->Clicked.Add([pick = std::move(pick), weakDialog, weakName] {
        if (auto box = weakName.lock(); box && pick) pick(box->Text());
        if (auto shown = weakDialog.lock()) shown->Close();
    });
    dialog->Buttons().push_back(std::move(cancel));
    dialog->Buttons().push_back(std::move(confirm));
    dialog->SyncChildren();
    return dialog;
}

void PutOrganizationRow(LookupBox& box, const std::string& id, const std::string& name) {
    auto& rows = box.Rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const LookupRow& row) {
                                  return LookupBox::FieldOf(row, box.IdField()) == NewOrganizationKey;
                              }),
               rows.end());
    rows.push_back(TextRow(id, {{"registeredName", name}}));
    box.Sync();
    box.SetSelectedId(id);
}

void KeepCreatedOrganization(LookupBox& box, std::optional<std::string>& held,
                             const std::optional<std::string>& created, bool& quiet) {
    if (!created || !held) return;
    // Raised before the row is put, since that also changes the selection.
    ScopedFlag raised(quiet);
    PutOrganizationRow(box, *created, *held);
    held.reset();
}

bool PickNewOrganization(LookupBox& box, std::optional<std::string>& held, const std::string& name) {
    std::string trimmed = vt::text::Trim(name);
    if (trimmed.empty()) return false;
    // Stored before the box changes, so a selection handler already finds the name: " Acme " is
    // held as "Acme" and listed as "Acme (new)".
    held = trimmed;
    PutOrganizationRow(box, NewOrganizationKey, trimmed + " (new)");
    return true;
}

} // namespace Vantrel::Ziverur::Presentation
