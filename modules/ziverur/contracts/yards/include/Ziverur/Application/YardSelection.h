#pragma once

// The yard the user opened last on the yard page, shared through the service container. The status
// line reads it on whatever thread its refresh continues on while a screen may write it on the frame
// thread, so the value is swapped whole, atomically, without a lock.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

class YardSelection final {
public:
    YardSelection() = default;
    YardSelection(const YardSelection&) = delete;
    YardSelection& operator=(const YardSelection&) = delete;

    // Null until a screen records an opened yard.
    std::optional<std::string> LastOpenedYardId() const;
    void SetLastOpenedYardId(std::optional<std::string> value);

private:
    std::atomic<std::shared_ptr<const std::string>> m_lastOpenedYardId;
};

} // namespace Vantrel::Ziverur::Application
