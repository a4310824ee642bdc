#include "Install/KeptAnswers.h"

#include "Install/AnswerMemory.h"

namespace Vantrel::Install {

template <class Answer>
std::shared_ptr<const Answer> KeptAnswers::Find(const std::string& name, std::shared_ptr<const Answer> Kept::*slot,
                                                  const std::function<std::shared_ptr<const Answer>()>& make) {
    Kept* kept = nullptr;
    {
        std::scoped_lock lock(m_gate);
        auto& held = m_kept[name];
        if (!held) held = std::make_unique<Kept>();
        kept = held.get();
    }
    // The generation is read before the store is: the answer shows at least this generation, so it may
    // stand for it (and for any earlier one).
    const auto generation = m_store.Generation();
    const auto day = m_today().DayNumber();
    std::shared_ptr<const Answer> made;
    {
        std::scoped_lock computing(kept->Computing);
        auto& answer = (*kept).*slot;
        if (answer && kept->Generation >= generation && kept->Day == day) return answer;
        // The answer before is let go before the next is made: both at once would double what a large
        // list holds.
        answer.reset();
        answer = make();
        kept->Generation = generation;
        kept->Day = day;
        made = answer;
    }
    // Making a large list frees as much again in small blocks spread over the allocator's arenas,
    // which it keeps unless asked: they go back to the system here, not at the next list's peak.
    GiveBackFreedMemoryNow();
    return made;
}

std::shared_ptr<const std::string>
KeptAnswers::Envelope(const std::string& name, const std::function<std::shared_ptr<const std::string>()>& make) {
    return Find(name, &Kept::Envelope, make);
}

std::shared_ptr<const PackedText>
KeptAnswers::Packed(const std::string& name, const std::function<std::shared_ptr<const PackedText>()>& make) {
    return Find(name, &Kept::Packed, make);
}

} // namespace Vantrel::Install
