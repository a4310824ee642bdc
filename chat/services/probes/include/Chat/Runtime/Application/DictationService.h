#pragma once

// Press and hold the dictation button: Begin starts the recorder, EndAsync stops it and transcribes.
// Called in turn from one thread. In this build the recorder refuses to start, so a dictation never
// gets further than Begin's failure, which the composer shows.

#include "Chat/Runtime/Application/ProbeSeams.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <memory>
#include <string>

namespace Vantrel::Chat::Application {

VT_DEFINE_ENUM(DictationOutcome, int32_t, "Vantrel.Chat.Application.DictationOutcome",
               (Text, NothingHeard, TooShort))

struct DictationResult {
    DictationOutcome Outcome = DictationOutcome::Text;
    std::string Text;

    static const DictationResult& NothingHeard();
    static const DictationResult& TooShort();
};
VT_RECORD(DictationResult, "Vantrel.Chat.Application.DictationResult", (Outcome, Text), ())

class DictationService {
public:
    DictationService(std::shared_ptr<IAudioRecorder> recorder,
                     std::shared_ptr<ISpeechTranscriber> transcriber);

    bool IsRecording() const { return m_recording; }
    // Nothing while recording; the recorder's refusal propagates and the service stays idle.
    void Begin();
    // Idle again before the recorder stops, so a failing stop or transcription leaves no recording mark.
    vt::Task<DictationResult> EndAsync(vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<IAudioRecorder> m_recorder;
    std::shared_ptr<ISpeechTranscriber> m_transcriber;
    bool m_recording = false;
};

} // namespace Vantrel::Chat::Application
