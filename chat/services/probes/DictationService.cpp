/*
 * Pairs a recorder with a transcriber: Begin starts a recording, EndAsync stops it and turns the
 * audio into trimmed text. The recording flag ties the two together, so a second Begin does
 * nothing and an EndAsync without a recording answers TooShort.
 */
#include "Chat/Runtime/Application/DictationService.h"

#include "vt/text.h"

namespace Vantrel::Chat::Application {

const DictationResult& DictationResult::NothingHeard() {
    static const DictationResult shared{.Outcome = DictationOutcome::NothingHeard, .Text = ""};
    return shared;
}

const DictationResult& DictationResult::TooShort() {
    static const DictationResult shared{.Outcome = DictationOutcome::TooShort, .Text = ""};
    return shared;
}

DictationService::DictationService(std::shared_ptr<IAudioRecorder> recorder,
                                   std::shared_ptr<ISpeechTranscriber> transcriber)
    : m_recorder(recorder ? std::move(recorder) : std::make_shared<NoAudioRecorder>()),
      m_transcriber(transcriber ? std::move(transcriber) : std::make_shared<NoTranscriber>()) {}

void DictationService::Begin() {
    if (m_recording) return;
    m_recorder->Start();
    // Set after Start, so a recorder that throws leaves the service idle.
    m_recording = true;
}

vt::Task<DictationResult> DictationService::EndAsync(vt::CancellationToken cancellation) {
    if (!m_recording) co_return DictationResult::TooShort();
    // Cleared before stopping and transcribing, so a failure in either still allows a new Begin.
    m_recording = false;
    auto audio = m_recorder->Stop();
    const auto text = vt::text::Trim(co_await m_transcriber->TranscribeAsync(std::move(audio), cancellation));
    if (text.empty()) co_return DictationResult::NothingHeard();
    co_return DictationResult{.Outcome = DictationOutcome::Text, .Text = text};
}

} // namespace Vantrel::Chat::Application
