/*
 * Gathers text in memory and writes it to a temporary file beside the target, which Commit alone
 * moves into place. WriteAsync, FlushAsync and Commit empty the buffer through Drain, which
 * refuses a closed file. The file work runs on the calling thread, so both async methods return
 * tasks already finished or failed.
 */
#include "Communications/Application/Messages/TextWriter.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Vantrel::Communications::Application::Messages {

namespace {

constexpr size_t BufferSize = 64 * 1024;

[[noreturn]] void ThrowIo(const std::string& path, int error) {
    switch (error) {
    case ENOENT:
        throw vt::DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
    case EACCES:
    case EPERM:
        throw vt::UnauthorizedAccessException("Access to the path '" + path + "' is denied.");
    default:
        throw vt::IOException(std::strerror(error));
    }
}

} // namespace

FileTextWriter::FileTextWriter(std::string target)
    : m_target(std::move(target)), m_temporary(m_target + ".tmp") {
    m_file = std::fopen(m_temporary.c_str(), "wb");
    if (!m_file) ThrowIo(m_temporary, errno);
    m_buffer.reserve(BufferSize);
}

FileTextWriter::~FileTextWriter() {
    // A file still open here means Commit did not reach Close, so the temporary file goes, along
    // with any buffered text.
    if (m_file) {
        Close();
        vt::File::Delete(m_temporary);
    }
}

void FileTextWriter::Close() noexcept {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void FileTextWriter::Drain() {
    if (!m_file) throw vt::ObjectDisposedException("FileTextWriter");
    if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        ThrowIo(m_temporary, errno);
    m_buffer.clear();
}

vt::Task<> FileTextWriter::WriteAsync(std::string_view text, vt::CancellationToken cancellation) {
    try {
        cancellation.ThrowIfCancellationRequested();
        m_buffer.append(text);
        // 1,000 bytes on top of 65,000 make 66,000, past the limit of 65,536, so Drain writes them
        // all.
        if (m_buffer.size() >= BufferSize) Drain();
        return vt::Task<>::CompletedTask();
    } catch (...) {
        return vt::Task<>::FromException(std::current_exception());
    }
}

vt::Task<> FileTextWriter::FlushAsync(vt::CancellationToken cancellation) {
    try {
        cancellation.ThrowIfCancellationRequested();
        Drain();
        // Drain has thrown by now if the file is closed; fflush on null would flush every open
        // output stream.
        if (std::fflush(m_file) != 0) ThrowIo(m_temporary, errno);
        return vt::Task<>::CompletedTask();
    } catch (...) {
        return vt::Task<>::FromException(std::current_exception());
    }
}

void FileTextWriter::Commit() {
    Drain();
    // fsync covers only what has left the stdio buffer, so fflush comes first.
    if (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0) ThrowIo(m_temporary, errno);
    Close();
    vt::File::Move(m_temporary, m_target, true);
}

} // namespace Vantrel::Communications::Application::Messages
