/*
 * Records a failed action in the log, or on stderr without a logger, then tells the user in a
 * message box. While an earlier box is still among the scene's dialogs, further failures are
 * recorded but open no second one.
 */
#include "Desktop/ActionFailureNotice.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/InputGuard.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/logging.h"
#include "vt/text.h"

#include <cstdio>

namespace Vantrel::Desktop {

std::string ActionFailureNotice::Text(const std::exception_ptr& failure) {
    std::string sentence = failure ? vt::text::Trim(vt::MessageOf(failure)) : std::string();
    if (sentence.empty()) sentence = std::string(Unexplained);
    return sentence + "\n\n" + std::string(Continues);
}

bool ActionFailureNotice::IsOpen(const UiScene& scene) const {
    // An expired hold means the box is gone. A box that something else still keeps alive counts as
    // open only if the scene lists it.
    const auto open = m_open.lock();
    if (!open) return false;
    for (const auto& shown : scene.Dialogs())
        if (shown.Element == open) return true;
    return false;
}

void ActionFailureNotice::Report(const std::shared_ptr<UiScene>& scene, const std::exception_ptr& failure,
                                 const std::shared_ptr<vt::ILogger>& logger) {
    if (!failure) throw vt::ArgumentNullException("failure");
    if (logger) {
        logger->LogError(failure, LogTemplate, vt::MessageOf(failure));
    } else {
        const std::string line = InputGuard::DefaultReportLine(failure) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    // Recording comes first, so a failure with no scene still leaves a trace.
    if (!scene || IsOpen(*scene)) return;
    m_open = MessageBox::Show(scene, std::string(Title), Text(failure), {}, {"OK"});
}

} // namespace Vantrel::Desktop
