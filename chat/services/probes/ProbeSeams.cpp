/*
 * Fallbacks for an app that supplies no real part: keys are never found or kept, storage reports
 * not connected, and transcription gives empty text. The recorder alone refuses by throwing.
 */
#include "Chat/Runtime/Application/ProbeSeams.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Application {

// Holds no state, so one instance can serve all callers.
std::shared_ptr<NoApiKeys> NoApiKeys::Shared() {
    static const auto shared = std::make_shared<NoApiKeys>();
    return shared;
}

std::optional<std::string> NoApiKeys::KeyFor(std::string_view) {
    return std::nullopt;
}

void NoApiKeys::Save(std::string_view, std::string_view) {}

vt::Task<StorageProbeResult> NoStorageProbe::ProbeAsync(vt::CancellationToken) {
    co_return StorageProbeResult{.Connected = false, .Detail = "this app has no storage probe"};
}

void NoAudioRecorder::Start() {
    throw vt::InvalidOperationException(std::string(Refusal));
}

std::vector<uint8_t> NoAudioRecorder::Stop() {
    throw vt::InvalidOperationException(std::string(Refusal));
}

// DictationService turns this empty text into NothingHeard.
vt::Task<std::string> NoTranscriber::TranscribeAsync(std::vector<uint8_t>, vt::CancellationToken) {
    co_return std::string();
}

} // namespace Vantrel::Chat::Application
