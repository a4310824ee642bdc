/*
 * Builds a question with "Cancel" and "Publish" buttons around a count given once at construction.
 * It publishes nothing itself: pressing "Publish" raises Confirmed, and "Cancel" just closes.
 */
#include "DataFactory/Presentation/Pipelines/PublishAllDialog.h"

#include "DataFactory/Presentation/NotBuiltDialog.h"
#include "Toolkit/Controls/Button.h"

namespace Vantrel::DataFactory::Presentation::Pipelines {

// Only a count of exactly 1 takes the singular sentence; other counts are put into the plural one
// as digits.
std::string PublishAllDialog::Question(int32_t unpublished) {
    if (unpublished == 1)
        return "Publish the one unpublished pipeline? It runs its new flow from its next trigger on.";
    return "Publish " + std::to_string(unpublished) +
           " unpublished pipelines? Each runs its new flow from its next trigger on.";
}

// The dialog must be owned by a shared_ptr by the time "Publish" is clicked, because the handler
// calls shared_from_this.
PublishAllDialog::PublishAllDialog(int32_t unpublished) {
    SetTitle("Publish all");
    SetWidth(440);
    SetContent(std::make_shared<Presentation::NotBuiltDialog::Body>(Question(unpublished)));
    auto cancel = std::make_shared<Button>("Cancel");
    cancel->SetVariant(ButtonVariant::Secondary);
    auto publish = std::make_shared<Button>("Publish " + std::to_string(unpublished));
    publish->SetVariant(ButtonVariant::Primary);
    m_subscriptions.push_back(cancel->Clicked.Subscribe([this] { Close(); }));
    m_subscriptions.push_back(publish->Clicked.Subscribe([this] {
        // Closing lets go of the scene's hold on the dialog, so it is kept until the answer is out.
        auto self = shared_from_this();
        Confirmed.Raise();
        Close();
    }));
    Buttons().push_back(cancel);
    Buttons().push_back(publish);
    // Called once both buttons are in the list, so that it sees them.
    SyncChildren();
}

} // namespace Vantrel::DataFactory::Presentation::Pipelines
