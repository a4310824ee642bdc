#pragma once

// Reply envelopes kept under a name while neither the store nor the day has moved on since they were
// made, so that a list many ask for is made once and handed out without copying it. One caller makes
// an answer while the others wait for it rather than make it beside it.

#include "Install/InstallStore.h"
#include "Install/PackedText.h"

#include "vt/date_only.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Vantrel::Install {

class KeptAnswers {
public:
    KeptAnswers(InstallStore& store, std::function<vt::DateOnly()> today)
        : m_store(store), m_today(std::move(today)) {}
    KeptAnswers(const KeptAnswers&) = delete;
    KeptAnswers& operator=(const KeptAnswers&) = delete;

    // The reply envelope kept under the name; otherwise `make` makes it again.
    std::shared_ptr<const std::string>
    Envelope(const std::string& name, const std::function<std::shared_ptr<const std::string>()>& make);
    // The same for an answer kept packed.
    std::shared_ptr<const PackedText>
    Packed(const std::string& name, const std::function<std::shared_ptr<const PackedText>()>& make);

private:
    struct Kept {
        std::mutex Computing;
        uint64_t Generation = 0;
        int32_t Day = 0;
        std::shared_ptr<const std::string> Envelope;
        std::shared_ptr<const PackedText> Packed;
    };
    // The kept answer under the name, its gate held while it is looked at or made.
    template <class Answer>
    std::shared_ptr<const Answer> Find(const std::string& name, std::shared_ptr<const Answer> Kept::*slot,
                                         const std::function<std::shared_ptr<const Answer>()>& make);

    InstallStore& m_store;
    std::function<vt::DateOnly()> m_today;
    std::mutex m_gate;
    std::map<std::string, std::unique_ptr<Kept>, std::less<>> m_kept;
};

} // namespace Vantrel::Install
