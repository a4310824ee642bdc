#pragma once

// How the process's HTTP engine may use the threads that start requests.

namespace vt::http {

// Whether a small request started on the calling thread while nothing else is in flight may be
// performed on that thread, which then waits up to two milliseconds for the answer before the network
// thread takes it over: the caller is woken once, by its own socket, instead of handing the request to
// the network thread and being handed the answer back. On unless turned off, and for the calling thread
// only; the frame thread turns it off, since a frame never waits on the network.
void SetPerformsRequestsOnThisThread(bool value) noexcept;
bool PerformsRequestsOnThisThread() noexcept;

} // namespace vt::http
