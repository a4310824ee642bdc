#pragma once

// Where an export writes its text: a writer with a buffer of its own. FileTextWriter writes to a
// temporary file beside its target and moves it over the target only when told to, so a failed or
// cancelled export leaves the target as it was.

#include "vt/cancellation.h"
#include "vt/task.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace Vantrel::Communications::Application::Messages {

class ITextWriter {
public:
    virtual ~ITextWriter() = default;
    virtual vt::Task<> WriteAsync(std::string_view text, vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> FlushAsync(vt::CancellationToken cancellation = {}) = 0;
};

class FileTextWriter final : public ITextWriter {
public:
    // Opens "<target>.tmp" for writing (replacing an earlier one); file errors throw the IO exceptions.
    explicit FileTextWriter(std::string target);
    // Without Commit the temporary file is removed and the target is left untouched.
    ~FileTextWriter() override;
    FileTextWriter(const FileTextWriter&) = delete;
    FileTextWriter& operator=(const FileTextWriter&) = delete;

    vt::Task<> WriteAsync(std::string_view text, vt::CancellationToken cancellation = {}) override;
    vt::Task<> FlushAsync(vt::CancellationToken cancellation = {}) override;
    // Flushes, syncs and closes the temporary file, then moves it over the target.
    void Commit();

    const std::string& Target() const noexcept { return m_target; }
    const std::string& TemporaryPath() const noexcept { return m_temporary; }

private:
    void Drain();
    void Close() noexcept;

    std::string m_target;
    std::string m_temporary;
    std::FILE* m_file = nullptr;
    std::string m_buffer;
};

} // namespace Vantrel::Communications::Application::Messages
