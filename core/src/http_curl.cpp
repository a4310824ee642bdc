#include "vt/http_engine.h"
#include "vt/http_handler.h"

#include "http_body.h"
#include "http_text.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace vt::http {

namespace {

// libcurl is opened with the first request rather than with the program: it and the libraries it brings
// (its TLS, Kerberos, LDAP, SSH and IDN ones, a few dozen) were about half of what loading the program
// cost before main, paid before the window could be made even where no request comes before the first
// frame.
struct CurlLibrary {
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_pause) easy_pause = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_wait) multi_wait = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_version_info) version_info = nullptr;
};

CurlLibrary OpenCurl() {
    void* handle = nullptr;
    for (const char* name : {"libcurl.so.4", "libcurl.so"})
        if ((handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    if (handle == nullptr) {
        const char* why = ::dlerror();
        throw HttpRequestException("The HTTP library (libcurl) could not be loaded: " +
                                   std::string(why != nullptr ? why : "not found") + ".");
    }
    CurlLibrary library;
    std::string missing;
    const auto Find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        if (function == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    Find(library.easy_cleanup, "curl_easy_cleanup");
    Find(library.easy_getinfo, "curl_easy_getinfo");
    Find(library.easy_init, "curl_easy_init");
    Find(library.easy_pause, "curl_easy_pause");
    Find(library.easy_reset, "curl_easy_reset");
    Find(library.easy_setopt, "curl_easy_setopt");
    Find(library.easy_strerror, "curl_easy_strerror");
    Find(library.global_init, "curl_global_init");
    Find(library.multi_add_handle, "curl_multi_add_handle");
    Find(library.multi_cleanup, "curl_multi_cleanup");
    Find(library.multi_info_read, "curl_multi_info_read");
    Find(library.multi_init, "curl_multi_init");
    Find(library.multi_perform, "curl_multi_perform");
    Find(library.multi_poll, "curl_multi_poll");
    Find(library.multi_remove_handle, "curl_multi_remove_handle");
    Find(library.multi_wait, "curl_multi_wait");
    Find(library.multi_wakeup, "curl_multi_wakeup");
    Find(library.slist_append, "curl_slist_append");
    Find(library.slist_free_all, "curl_slist_free_all");
    Find(library.version_info, "curl_version_info");
    if (!missing.empty()) {
        ::dlclose(handle);
        throw HttpRequestException("The HTTP library (libcurl) lacks " + missing + ".");
    }
    // The library stays loaded for the rest of the process.
    return library;
}

// Opened once; a failed opening is tried again by the next request.
const CurlLibrary& Curl() {
    static const CurlLibrary library = OpenCurl();
    return library;
}

constexpr std::string_view SslFailure = "The SSL connection could not be established, see inner exception.";

// How long a caller performing its own request waits on it before the engine thread takes it over,
// and the largest request body it sends itself.
constexpr auto PerformHereWait = std::chrono::milliseconds(2);
constexpr size_t PerformHereBodyBytes = 64 * 1024;

// Set on a thread while it drives the multi handle: the engine thread, or a caller performing its own
// request (and whatever completions that runs). Such a thread never tries to drive it again.
thread_local bool t_driving = false;
// Whether requests started on this thread may be performed on it (SetPerformsRequestsOnThisThread).
thread_local bool t_performsHere = true;

std::string_view TrimLine(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// A curl handle with what this engine set on it: the options its transfers share stay set from one
// transfer to the next, and its header list stays while the next request sends the same lines.
struct EasyHandle {
    // The options a handle keeps between transfers, as set for the last one. Transfers that share them
    // set only what is their own (the address, the body, their own callbacks' data, the time left);
    // any other transfer resets the handle and sets all of its options afresh.
    struct Shape {
        std::string method;
        bool body = false;
        bool useProxy = true;
        bool checksPeer = false;
        friend bool operator==(const Shape&, const Shape&) = default;
    };

    explicit EasyHandle(CURL* handle) : easy(handle) {}
    ~EasyHandle() {
        Curl().easy_cleanup(easy);
        if (headerList) Curl().slist_free_all(headerList);
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;

    CURL* easy;
    // Set when the handle holds exactly the options of this shape (and nothing a reset would clear).
    std::optional<Shape> shape;
    // The request header lines, each ended by a NUL, that headerList holds.
    std::string headerLines;
    curl_slist* headerList = nullptr;
};

// Finished transfers give their curl handles back for the next ones: making and configuring a
// handle costs more than reusing one. A bounded number is kept; the rest are cleaned up.
class EasyHandles {
public:
    static EasyHandles& Shared() {
        // Never destroyed: transfers may end while static objects are torn down at exit.
        static EasyHandles* handles = new EasyHandles();
        return *handles;
    }

    // A handle, kept as its last transfer left it, or null when curl could not make one.
    std::unique_ptr<EasyHandle> Take() {
        {
            std::scoped_lock lock(m_mutex);
            if (!m_free.empty()) {
                auto handle = std::move(m_free.back());
                m_free.pop_back();
                return handle;
            }
        }
        CURL* easy = Curl().easy_init();
        if (!easy) return nullptr;
        return std::make_unique<EasyHandle>(easy);
    }

    void Give(std::unique_ptr<EasyHandle> handle) {
        {
            std::scoped_lock lock(m_mutex);
            if (m_free.size() < MaxKept) {
                m_free.push_back(std::move(handle));
                return;
            }
        }
        // Beyond that the handle is cleaned up, outside the lock.
        handle.reset();
    }

private:
    static constexpr size_t MaxKept = 64;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<EasyHandle>> m_free;
};

// One request on its way, across the redirects it follows. Owned by the engine while it is active.
struct Transfer final : detail::BodyFeed, std::enable_shared_from_this<Transfer> {
    explicit Transfer(const Uri& target) : uri(target) {}
    ~Transfer() {
        if (handle) EasyHandles::Shared().Give(std::move(handle));
    }

    // What to send.
    std::shared_ptr<HttpRequestMessage> request;
    std::string method;
    Uri uri;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    int32_t redirects = 0;

    // How to trust the server.
    std::optional<std::string> extraTrustedCaFile;
    std::optional<std::array<uint8_t, 32>> pinnedSha256;
    CurlHandler::ServerCertificateValidationCallback validation;
    CurlHandler::ServerCertificateCustomValidationCallback customValidation;
    std::optional<std::string> certificateRefusal;
    CurlHandler::PeerAddressValidationCallback peerValidation;
    std::optional<std::string> peerRefusal;
    bool useProxy = true;
    bool allowAutoRedirect = true;
    // A request that may go out again when its connection closes before any byte of the answer came
    // (the peer let a kept connection go as the request left): it does, once, on a new connection.
    bool idempotent = false;
    bool sentAgain = false;

    // The response being read.
    int32_t statusCode = 0;
    std::string reasonPhrase;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    std::optional<Uri> redirectTarget;
    int32_t redirectStatus = 0;
    bool headersDelivered = false;
    // Some byte of the answer (a status line, a header, the body) arrived on this hop.
    bool answerStarted = false;
    // The most body bytes taken (0: no limit), what arrived so far, and the failure once past it.
    int64_t maxBodyBytes = 0;
    // Redirects are followed only within the request's own origin.
    bool sameOriginOnly = false;
    // The client's time-out, kept by curl across every hop.
    std::optional<HttpRequestMessage::TimeLimit> timeLimit;
    int64_t bodyReceived = 0;
    std::exception_ptr bodyRefusal;
    std::shared_ptr<detail::HttpBody> responseBody = std::make_shared<detail::HttpBody>();

    // Engine state: the handle and its curl handle.
    std::unique_ptr<EasyHandle> handle;
    CURL* easy = nullptr;
    bool active = false;
    bool finished = false;
    // The reader let the body wait at some point.
    bool paused = false;
    std::exception_ptr canceledWith;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The caller's answer, given on the engine thread once the final response's headers or the failure
    // before them are known; empty once given.
    std::optional<vt::TaskCompletionSource<std::shared_ptr<HttpResponseMessage>>> answer;

    // The reader's word on the body: the engine goes on with a paused transfer, or stops it.
    void Resume() override;
    void Abort() override;
};

class CurlEngine;
CurlEngine& Engine();
std::shared_ptr<HttpResponseMessage> BuildResponse(Transfer& transfer);

// Every transfer of the process goes over one curl multi handle, so connections are shared. The engine
// thread drives it whenever a transfer is in flight; a caller whose request finds nothing else in
// flight performs it itself on the same handle (see PerformHere), and leaves it to the engine thread
// when the answer is slow. Whoever drives the handle holds m_drive.
class CurlEngine {
public:
    CurlEngine() {
        Curl().global_init(CURL_GLOBAL_DEFAULT);
        m_multi = Curl().multi_init();
        m_thread = std::thread([this] { Run(); });
    }

    ~CurlEngine() {
        {
            std::scoped_lock lock(m_mutex);
            m_stopping = true;
        }
        m_idle.notify_all();
        Curl().multi_wakeup(m_multi);
        m_thread.join();
        for (auto& [easy, transfer] : m_active)
            Curl().multi_remove_handle(m_multi, easy);
        m_active.clear();
        Curl().multi_cleanup(m_multi);
    }

    // Runs the command on the engine thread, soon.
    void Post(std::function<void()> command) {
        Parked parked;
        {
            std::scoped_lock lock(m_mutex);
            m_commands.push_back(std::move(command));
            parked = m_parked;
        }
        // A busy engine takes the command on its next pass without being woken.
        if (parked == Parked::Polling) Curl().multi_wakeup(m_multi);
        else if (parked == Parked::Idle) m_idle.notify_one();
    }

    void Start(const std::shared_ptr<Transfer>& transfer) {
        if (PerformHere(transfer)) return;
        Post([this, transfer] { Add(transfer); });
    }

    // From the engine thread: run the work once the current pass over the transfers is over, on this
    // thread. A small response usually arrives whole in one pass, so the client's continuation finds a
    // complete body and hands the caller its answer at once, with no hop through the pool.
    void Defer(std::function<void()> work) { m_deferred.push_back(std::move(work)); }

    void Cancel(const std::shared_ptr<Transfer>& transfer, std::exception_ptr reason) {
        Post([this, transfer, reason] { Stop(*transfer, reason); });
    }

private:
    // Where the engine thread waits: in curl_multi_poll while transfers are in flight (curl_multi_wakeup
    // wakes it), on m_idle while none is and the handle is free for a caller to drive.
    enum class Parked { No, Polling, Idle };

    void Run() {
        t_driving = true;
        // Swapped with the queue each pass, so both keep their capacity and an idle pass allocates nothing.
        std::vector<std::function<void()>> commands;
        std::unique_lock drive(m_drive);
        while (true) {
            {
                std::scoped_lock lock(m_mutex);
                if (m_stopping) return;
                commands.swap(m_commands);
            }
            for (auto& command : commands)
                command();
            commands.clear();
            Pass();
            std::unique_lock lock(m_mutex);
            if (!m_commands.empty() || m_stopping) continue;
            if (m_active.empty()) {
                m_parked = Parked::Idle;
                drive.unlock();
                m_idle.wait(lock, [this] { return !m_commands.empty() || m_stopping; });
                m_parked = Parked::No;
                lock.unlock();
                // A caller performing its own request holds the handle until it is done with it.
                drive.lock();
                continue;
            }
            m_parked = Parked::Polling;
            lock.unlock();
            Curl().multi_poll(m_multi, nullptr, 0, 1000, nullptr);
            lock.lock();
            m_parked = Parked::No;
        }
    }

    // One pass over the transfers: moves them on, ends the finished ones and runs what their ends
    // deferred. Only with m_drive held.
    void Pass() {
        int running = 0;
        Curl().multi_perform(m_multi, &running);
        int queued = 0;
        while (CURLMsg* message = Curl().multi_info_read(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = m_active.find(message->easy_handle);
            if (found == m_active.end()) continue;
            auto transfer = found->second;
            Done(transfer, message->data.result);
        }
        // Swapped first: completions may start transfers of their own, which defer again.
        m_running.swap(m_deferred);
        for (auto& work : m_running)
            work();
        m_running.clear();
    }

    // A small request that finds no other transfer in flight is performed on the calling thread: it
    // waits on its own socket as a plain blocking request would, rather than waking the engine thread to
    // send it and being woken by it again with the answer (on a busy machine each wake-up is a trip
    // through the scheduler, often to another core). An answer that has not come within PerformHereWait
    // is left to the engine thread, which carries on with the same transfer on the same handle. False
    // when the request must go to the engine thread instead, as it always does from a thread that turned
    // this off (the frame thread).
    bool PerformHere(const std::shared_ptr<Transfer>& transfer) {
        if (t_driving || !t_performsHere) return false;
        if (transfer->body && transfer->body->size() > PerformHereBodyBytes) return false;
        std::unique_lock drive(m_drive, std::try_to_lock);
        if (!drive.owns_lock()) return false;
        {
            std::scoped_lock lock(m_mutex);
            if (m_stopping || !m_commands.empty()) return false;
        }
        if (!m_active.empty()) return false;
        t_driving = true;
        Add(transfer);
        const auto until = std::chrono::steady_clock::now() + PerformHereWait;
        while (true) {
            Pass();
            if (transfer->finished) break;
            auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            Curl().multi_wait(m_multi, nullptr, 0, static_cast<int>(left.count()), nullptr);
        }
        t_driving = false;
        const bool inFlight = !m_active.empty();
        drive.unlock();
        // The engine thread carries on with what is still in flight.
        if (inFlight) Post([] {});
        return true;
    }

    void Add(const std::shared_ptr<Transfer>& transfer) {
        if (transfer->finished) return;
        if (!Configure(*transfer)) {
            Finish(*transfer, std::make_exception_ptr(
                                  HttpRequestException(std::string(HttpRequestException::DefaultMessage))));
            return;
        }
        transfer->active = true;
        m_active[transfer->easy] = transfer;
        Curl().multi_add_handle(m_multi, transfer->easy);
    }

    void Detach(Transfer& transfer) {
        if (!transfer.active) return;
        transfer.active = false;
        Curl().multi_remove_handle(m_multi, transfer.easy);
        m_active.erase(transfer.easy);
    }

    void Stop(Transfer& transfer, std::exception_ptr reason) {
        if (transfer.finished) return;
        transfer.canceledWith = reason;
        if (transfer.handle) transfer.handle->shape.reset();
        Detach(transfer);
        Finish(transfer, reason);
    }

    void Done(const std::shared_ptr<Transfer>& transfer, CURLcode result) {
        Detach(*transfer);
        // A handle whose transfer failed or paused is reset before its next one, as a new one would be.
        if (result != CURLE_OK || transfer->paused) transfer->handle->shape.reset();
        if (transfer->redirectTarget && !transfer->finished) {
            FollowRedirect(*transfer);
            Add(transfer);
            return;
        }
        if (MaySendAgain(*transfer, result)) {
            transfer->sentAgain = true;
            Add(transfer);
            return;
        }
        if (result == CURLE_OK) {
            if (!transfer->headersDelivered) DeliverHeaders(*transfer);
            Finish(*transfer, nullptr);
        } else {
            Finish(*transfer, Failure(*transfer, result));
        }
    }

    // A connection closed before any byte of the answer came: the peer let it go (a kept connection
    // past its idle time, closed as the request left) or never read the request. A request that does
    // no more when sent twice than once goes out again, once, on a new connection.
    static bool MaySendAgain(const Transfer& transfer, CURLcode result) {
        if (result != CURLE_SEND_ERROR && result != CURLE_RECV_ERROR && result != CURLE_GOT_NOTHING)
            return false;
        return transfer.idempotent && !transfer.sentAgain && !transfer.answerStarted && !transfer.finished &&
               !transfer.bodyRefusal && !transfer.peerRefusal && !transfer.certificateRefusal;
    }

    // Ends the transfer: before its headers arrived the request fails, after them the body does.
    static void Finish(Transfer& transfer, std::exception_ptr failure) {
        if (transfer.finished) return;
        transfer.finished = true;
        if (!transfer.headersDelivered) {
            if (!failure)
                failure = std::make_exception_ptr(HttpRequestException("The response ended prematurely."));
            if (transfer.answer)
                Engine().Defer([answer = *transfer.answer, failure]() mutable { answer.TrySetException(failure); });
        }
        transfer.responseBody->Finish(failure);
        transfer.answer.reset();
    }

    static void DeliverHeaders(Transfer& transfer) {
        transfer.headersDelivered = true;
        if (!transfer.answer) return;
        auto response = BuildResponse(transfer);
        Engine().Defer([answer = *transfer.answer, response = std::move(response)]() mutable {
            answer.TrySetResult(std::move(response));
        });
    }

    static std::exception_ptr Failure(Transfer& transfer, CURLcode result) {
        std::string detail = transfer.errorBuffer[0] ? transfer.errorBuffer : Curl().easy_strerror(result);
        std::string endpoint = transfer.uri.Host() + ":" + std::to_string(transfer.uri.Port());
        if (transfer.bodyRefusal) return transfer.bodyRefusal;
        if (result == CURLE_OPERATION_TIMEDOUT && transfer.timeLimit)
            return detail::TimedOut(transfer.timeLimit->Timeout,
                                    std::make_exception_ptr(vt::IOException(detail)),
                                    vt::CancellationToken(true));
        if (transfer.peerRefusal)
            return std::make_exception_ptr(
                HttpRequestException(HttpRequestError::ConnectionError, *transfer.peerRefusal));
        if (transfer.certificateRefusal) {
            return std::make_exception_ptr(HttpRequestException(
                HttpRequestError::SecureConnectionError, std::string(SslFailure),
                std::make_exception_ptr(AuthenticationException(*transfer.certificateRefusal))));
        }
        if (transfer.headersDelivered) {
            return std::make_exception_ptr(vt::IOException("The response ended prematurely.",
                                                           std::make_exception_ptr(vt::IOException(detail))));
        }
        switch (result) {
        case CURLE_COULDNT_CONNECT:
            return std::make_exception_ptr(HttpRequestException(
                HttpRequestError::ConnectionError, "Connection refused (" + endpoint + ")",
                std::make_exception_ptr(vt::IOException(detail))));
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return std::make_exception_ptr(HttpRequestException(
                HttpRequestError::NameResolutionError, "Name or service not known (" + endpoint + ")",
                std::make_exception_ptr(vt::IOException(detail))));
        case CURLE_PEER_FAILED_VERIFICATION: {
            long verifyResult = 0;
            Curl().easy_getinfo(transfer.easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
            std::string reason =
                verifyResult != X509_V_OK ? X509_verify_cert_error_string(verifyResult) : detail;
            return std::make_exception_ptr(HttpRequestException(
                HttpRequestError::SecureConnectionError, std::string(SslFailure),
                std::make_exception_ptr(AuthenticationException(
                    "The remote certificate is invalid according to the validation procedure: " + reason +
                    "."))));
        }
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return std::make_exception_ptr(
                HttpRequestException(HttpRequestError::SecureConnectionError, std::string(SslFailure),
                                     std::make_exception_ptr(AuthenticationException(detail))));
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return std::make_exception_ptr(HttpRequestException(
                std::string(HttpRequestException::DefaultMessage),
                std::make_exception_ptr(vt::IOException("The response ended prematurely. " + detail))));
        default:
            return std::make_exception_ptr(
                HttpRequestException(std::string(HttpRequestException::DefaultMessage),
                                     std::make_exception_ptr(vt::IOException(detail))));
        }
    }

    static void FollowRedirect(Transfer& transfer) {
        Uri target = *transfer.redirectTarget;
        transfer.redirectTarget.reset();
        ++transfer.redirects;
        // As browsers do: a 303 always turns into GET, and 301/302 turn POST into GET.
        bool toGet =
            (transfer.redirectStatus == 303 && transfer.method != "HEAD") ||
            ((transfer.redirectStatus == 301 || transfer.redirectStatus == 302) && transfer.method == "POST");
        if (toGet) {
            transfer.method = "GET";
            transfer.body.reset();
            std::erase_if(transfer.headers,
                          [](const auto& h) { return HttpContentHeaders::IsContentHeader(h.first); });
        }
        // Credentials are never carried across a redirect: the new address may belong to someone
        // else, and a caller that wants to follow with its token can send the request again.
        std::erase_if(transfer.headers,
                      [](const auto& h) { return detail::EqualsIgnoreAsciiCase(h.first, "Authorization"); });
        transfer.uri = std::move(target);
        transfer.statusCode = 0;
        transfer.reasonPhrase.clear();
        transfer.responseHeaders.clear();
        transfer.answerStarted = false;
        transfer.certificateRefusal.reset();
        transfer.peerRefusal.reset();
    }

    // The shape of the options a transfer sets, or none when they are its own alone (a handle that
    // carried them is reset before the next transfer).
    static std::optional<EasyHandle::Shape> ShapeOf(const Transfer& transfer) {
        if (transfer.sentAgain || transfer.extraTrustedCaFile ||
            (transfer.customValidation && transfer.uri.Scheme() == "https"))
            return std::nullopt;
        return EasyHandle::Shape{.method = transfer.method,
                                 .body = transfer.body.has_value(),
                                 .useProxy = transfer.useProxy,
                                 .checksPeer = ChecksPeer(transfer)};
    }

    // Whether the transfer looks at the peer once connected, before the request goes out.
    static bool ChecksPeer(const Transfer& transfer) {
        return transfer.pinnedSha256 || transfer.validation || transfer.peerValidation;
    }

    static bool Configure(Transfer& transfer) {
        if (!transfer.handle) {
            transfer.handle = EasyHandles::Shared().Take();
            if (!transfer.handle) return false;
            transfer.easy = transfer.handle->easy;
        }
        EasyHandle& handle = *transfer.handle;
        CURL* easy = transfer.easy;
        auto shape = ShapeOf(transfer);
        // A handle whose options are those of this transfer's shape keeps them; only what belongs to
        // this transfer is set again.
        const bool kept = shape && handle.shape == shape;
        if (!kept) {
            Curl().easy_reset(easy);
            handle.shape.reset();
            SetSharedOptions(transfer, easy);
        }
        transfer.errorBuffer[0] = '\0';
        Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        Curl().easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        Curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        if (ChecksPeer(transfer)) Curl().easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
        if (transfer.timeLimit) {
            // What is left of the time-out for this hop; at least a millisecond, as 0 would mean none.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                transfer.timeLimit->Deadline - std::chrono::steady_clock::now());
            Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(left.count(), 1)));
        } else if (kept) {
            Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, 0L);
        }
        Curl().easy_setopt(easy, CURLOPT_URL, transfer.uri.AbsoluteUri().c_str());
        if (transfer.method != "HEAD" && (transfer.body || transfer.method == "POST")) {
            Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer.body ? transfer.body->size() : 0));
            Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body ? transfer.body->data() : "");
        }
        SetHeaderList(transfer, handle);
        Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, handle.headerList);
        handle.shape = std::move(shape);
        return true;
    }

    // The options of a freshly reset handle that do not change with each transfer of its shape.
    static void SetSharedOptions(Transfer& transfer, CURL* easy) {
        Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (transfer.sentAgain) Curl().easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        Curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed here rather than by curl, to apply this client's rules to each hop.
        Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (transfer.extraTrustedCaFile) {
            // The extra file as CA bundle and the system's folder beside it: both are trusted, and since
            // curl pools connections by CA bundle, a connection trusted this way serves no other client.
            Curl().easy_setopt(easy, CURLOPT_CAINFO, transfer.extraTrustedCaFile->c_str());
            const char* systemFolder = Curl().version_info(CURLVERSION_NOW)->capath;
            Curl().easy_setopt(easy, CURLOPT_CAPATH, systemFolder ? systemFolder : "/etc/ssl/certs");
        }
        if (transfer.customValidation && transfer.uri.Scheme() == "https") {
            // The custom check decides in the handshake, on the platform's verdict that it computes itself
            // (host name included, so a pinned certificate may carry another name); its connections serve
            // this transfer alone and resume no session, where no check would run. Without the hook (a
            // curl of another TLS library) the usual verification stays whole and the check never runs.
            Curl().easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer);
            if (Curl().easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &CurlEngine::OnSslContext) == CURLE_OK)
                Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
            Curl().easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            Curl().easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
            Curl().easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        }
        // An empty proxy name turns off the proxies the environment would otherwise supply.
        if (!transfer.useProxy) Curl().easy_setopt(easy, CURLOPT_PROXY, "");
        if (ChecksPeer(transfer)) Curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CurlEngine::OnConnected);
        Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlEngine::OnHeader);
        Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlEngine::OnBody);

        const std::string& method = transfer.method;
        if (method == "HEAD") {
            Curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method == "GET" && !transfer.body) {
            Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method != "POST") {
            // curl keeps its own copy of the name.
            Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
    }

    // The request's header lines as curl sends them; the handle's list stays when they are the lines it
    // holds already.
    static void SetHeaderList(const Transfer& transfer, EasyHandle& handle) {
        thread_local std::string lines;
        lines.clear();
        bool hasAccept = false;
        bool hasContentType = false;
        for (const auto& [name, value] : transfer.headers) {
            // curl computes the length of what it sends itself.
            if (detail::EqualsIgnoreAsciiCase(name, "Content-Length")) continue;
            if (detail::EqualsIgnoreAsciiCase(name, "Accept")) hasAccept = true;
            if (detail::EqualsIgnoreAsciiCase(name, "Content-Type")) hasContentType = true;
            lines += name;
            if (value.empty()) {
                lines += ';';
            } else {
                lines += ": ";
                lines += value;
            }
            lines += '\0';
        }
        // Send only what the caller asked for: no "Accept: */*" and no "Expect: 100-continue".
        if (!hasAccept) lines.append("Accept:", sizeof("Accept:"));
        // Nor a form content type for a body that has none.
        if (!hasContentType) lines.append("Content-Type:", sizeof("Content-Type:"));
        lines.append("Expect:", sizeof("Expect:"));
        if (handle.headerList && lines == handle.headerLines) return;
        if (handle.headerList) Curl().slist_free_all(handle.headerList);
        handle.headerList = nullptr;
        for (size_t at = 0; at < lines.size();) {
            const char* line = lines.c_str() + at;
            handle.headerList = Curl().slist_append(handle.headerList, line);
            at += std::strlen(line) + 1;
        }
        handle.headerLines = lines;
    }

    // A caller's check; one that throws refuses.
    template <class Check, class... Arguments>
    static bool Accepts(const Check& check, const Arguments&... arguments) {
        try {
            return check(arguments...);
        } catch (...) {
            return false;
        }
    }

    static CURLcode OnSslContext(CURL*, void* context, void* data) {
        SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), &CurlEngine::OnVerifyChain, data);
        return CURLE_OK;
    }

    // Replaces OpenSSL's chain verification for a transfer with a custom check: the platform's verdict is
    // the usual verification with the host name, and the check may accept what it refused or refuse what
    // it accepted. Whatever the check accepts counts as verified for the rest of the handshake.
    static int OnVerifyChain(X509_STORE_CTX* store, void* data) {
        auto& transfer = *static_cast<Transfer*>(data);
        X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(store);
        std::string host = transfer.uri.Host();
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        if (X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str()) != 1)
            X509_VERIFY_PARAM_set1_host(parameters, host.c_str(), host.size());
        bool platformAccepted = X509_verify_cert(store) == 1;
        X509* leaf = X509_STORE_CTX_get0_cert(store);
        if (!leaf) return 0;
        ServerCertificate certificate;
        certificate.Host = transfer.uri.Host();
        unsigned int length = 0;
        X509_digest(leaf, EVP_sha256(), certificate.Sha256Fingerprint.data(), &length);
        if (Accepts(transfer.customValidation, certificate, platformAccepted)) {
            X509_STORE_CTX_set_error(store, X509_V_OK);
            return 1;
        }
        if (platformAccepted) {
            transfer.certificateRefusal =
                "The remote certificate was rejected by the provided validation callback.";
            X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
        }
        return 0;
    }

    // Runs once the connection (new or reused) is up and before the request goes out on it.
    static int OnConnected(void* data, char* peerAddress, char*, int, int) {
        auto& transfer = *static_cast<Transfer*>(data);
        if (transfer.peerValidation) {
            std::string address = peerAddress ? peerAddress : "";
            if (!Accepts(transfer.peerValidation, address)) {
                transfer.peerRefusal =
                    "The connection to '" + address + "' was refused: the address is not allowed.";
                return CURL_PREREQFUNC_ABORT;
            }
        }
        if (transfer.uri.Scheme() != "https" || (!transfer.pinnedSha256 && !transfer.validation))
            return CURL_PREREQFUNC_OK;
        curl_tlssessioninfo* info = nullptr;
        if (Curl().easy_getinfo(transfer.easy, CURLINFO_TLS_SSL_PTR, &info) != CURLE_OK || !info ||
            info->backend != CURLSSLBACKEND_OPENSSL || !info->internals) {
            transfer.certificateRefusal = "The remote certificate could not be inspected.";
            return CURL_PREREQFUNC_ABORT;
        }
        X509* leaf = SSL_get1_peer_certificate(static_cast<SSL*>(info->internals));
        if (!leaf) {
            transfer.certificateRefusal = "The remote party presented no certificate.";
            return CURL_PREREQFUNC_ABORT;
        }
        ServerCertificate certificate;
        certificate.Host = transfer.uri.Host();
        unsigned int length = 0;
        X509_digest(leaf, EVP_sha256(), certificate.Sha256Fingerprint.data(), &length);
        X509_free(leaf);
        if (transfer.pinnedSha256 && *transfer.pinnedSha256 != certificate.Sha256Fingerprint) {
            transfer.certificateRefusal = "The remote certificate does not match the pinned certificate: its "
                                          "SHA-256 fingerprint differs.";
            return CURL_PREREQFUNC_ABORT;
        }
        if (transfer.validation) {
            if (!Accepts(transfer.validation, certificate)) {
                transfer.certificateRefusal =
                    "The remote certificate was rejected by the provided validation callback.";
                return CURL_PREREQFUNC_ABORT;
            }
        }
        return CURL_PREREQFUNC_OK;
    }

    static size_t OnHeader(char* buffer, size_t size, size_t count, void* data) {
        auto& transfer = *static_cast<Transfer*>(data);
        size_t total = size * count;
        std::string_view line(buffer, total);
        transfer.answerStarted = true;
        if (transfer.headersDelivered) return total; // trailers
        if (line.starts_with("HTTP/")) {
            transfer.responseHeaders.clear();
            // Room for a usual answer's headers at once.
            transfer.responseHeaders.reserve(8);
            transfer.reasonPhrase.clear();
            size_t space = line.find(' ');
            std::string_view rest =
                space == std::string_view::npos ? std::string_view() : TrimLine(line.substr(space + 1));
            transfer.statusCode = 0;
            size_t digits = 0;
            while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9')
                transfer.statusCode = transfer.statusCode * 10 + (rest[digits++] - '0');
            transfer.reasonPhrase = std::string(TrimLine(rest.substr(digits)));
            return total;
        }
        std::string_view trimmed = TrimLine(line);
        if (!trimmed.empty()) {
            size_t colon = trimmed.find(':');
            if (colon != std::string_view::npos && colon > 0)
                transfer.responseHeaders.emplace_back(std::string(TrimLine(trimmed.substr(0, colon))),
                                                      std::string(TrimLine(trimmed.substr(colon + 1))));
            return total;
        }
        // The blank line ends a header block: an interim response, a redirect to follow, or the answer.
        int32_t status = transfer.statusCode;
        if (status >= 100 && status < 200 && status != 101) return total;
        if (ShouldFollow(transfer)) return total;
        // A body announced as larger than the limit is refused before any of it is read.
        if (transfer.maxBodyBytes > 0 && transfer.method != "HEAD") {
            for (const auto& [name, value] : transfer.responseHeaders) {
                if (!detail::EqualsIgnoreAsciiCase(name, "Content-Length")) continue;
                int64_t declared = 0;
                auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), declared);
                if ((error == std::errc() && end == value.data() + value.size() &&
                     declared > transfer.maxBodyBytes) ||
                    error == std::errc::result_out_of_range) {
                    transfer.bodyRefusal = detail::BodyLimitExceeded(transfer.maxBodyBytes, AnsweredStatus(transfer));
                    return 0;
                }
                // Within the limit the caller set, the announced length is room the body may take at once.
                if (error == std::errc() && end == value.data() + value.size() && declared > 0) {
                    std::scoped_lock lock(transfer.responseBody->mutex);
                    transfer.responseBody->expected = static_cast<size_t>(declared);
                }
            }
        }
        DeliverHeaders(transfer);
        return total;
    }

    // The status the answer's head carried; none before a status line came.
    static std::optional<int32_t> AnsweredStatus(const Transfer& transfer) {
        if (transfer.statusCode <= 0) return std::nullopt;
        return transfer.statusCode;
    }

    static bool ShouldFollow(Transfer& transfer) {
        int32_t status = transfer.statusCode;
        if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
        if (!transfer.allowAutoRedirect) return false;
        if (transfer.redirects >= CurlHandler::MaxAutomaticRedirections) return false;
        std::optional<std::string> location;
        for (const auto& [name, value] : transfer.responseHeaders)
            if (detail::EqualsIgnoreAsciiCase(name, "Location")) location = value;
        if (!location) return false;
        std::optional<Uri> target;
        try {
            target = Uri::TryCreate(transfer.uri, *location);
        } catch (const vt::Exception&) {
            return false;
        }
        if (!target) return false;
        const std::string& scheme = target->Scheme();
        if (scheme != "http" && scheme != "https") return false;
        // A user name or password in the address would go out with the next hop as credentials the
        // caller never gave: such a redirect is the answer itself, wherever it points.
        if (!target->UserInfo().empty()) return false;
        // Never from an encrypted connection to a plain one.
        if (transfer.uri.Scheme() == "https" && scheme == "http") return false;
        if (transfer.sameOriginOnly && (scheme != transfer.uri.Scheme() ||
                                        !detail::EqualsIgnoreAsciiCase(target->Host(), transfer.uri.Host()) ||
                                        target->Port() != transfer.uri.Port()))
            return false;
        transfer.redirectTarget = std::move(target);
        transfer.redirectStatus = status;
        return true;
    }

    static size_t OnBody(char* buffer, size_t size, size_t count, void* data) {
        auto& transfer = *static_cast<Transfer*>(data);
        size_t total = size * count;
        transfer.answerStarted = true;
        // The body of a redirect being followed is not wanted; stopping here ends that hop at once.
        if (transfer.redirectTarget) return 0;
        // Past the limit the transfer ends here, before the bytes are kept; returning less than was
        // offered makes curl stop with a write error, which Failure turns into the refusal.
        if (transfer.maxBodyBytes > 0 && static_cast<uint64_t>(transfer.bodyReceived) + total >
                                             static_cast<uint64_t>(transfer.maxBodyBytes)) {
            transfer.bodyRefusal = detail::BodyLimitExceeded(transfer.maxBodyBytes, AnsweredStatus(transfer));
            return 0;
        }
        if (!transfer.headersDelivered) DeliverHeaders(transfer);
        if (!transfer.responseBody->Deliver(buffer, total)) {
            transfer.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        transfer.bodyReceived += static_cast<int64_t>(total);
        return total;
    }

    CURLM* m_multi = nullptr;
    std::thread m_thread;
    // Held by the thread that drives the multi handle; everything below m_idle is touched only by it.
    std::mutex m_drive;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_commands;
    bool m_stopping = false;
    // Where the engine thread waits (or is about to): only then does a post wake it.
    Parked m_parked = Parked::No;
    std::condition_variable m_idle;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> m_active;
    std::vector<std::function<void()>> m_deferred;
    std::vector<std::function<void()>> m_running;

public:
    // Continues a transfer its reader paused.
    void Resume(const std::weak_ptr<Transfer>& weak) {
        Post([weak] {
            auto transfer = weak.lock();
            if (transfer && transfer->active) Curl().easy_pause(transfer->easy, CURLPAUSE_CONT);
        });
    }
};

CurlEngine& Engine() {
    static CurlEngine engine;
    return engine;
}

void Transfer::Resume() {
    Engine().Resume(weak_from_this());
}

void Transfer::Abort() {
    Engine().Cancel(shared_from_this(), std::make_exception_ptr(vt::ObjectDisposedException("ResponseStream")));
}

std::shared_ptr<HttpResponseMessage> BuildResponse(Transfer& transfer) {
    auto content = HttpContent::FromBody(transfer.responseBody);
    auto& contentHeaders = content->Headers();
    auto response =
        std::make_shared<HttpResponseMessage>(static_cast<HttpStatusCode>(transfer.statusCode), std::move(content));
    if (!transfer.reasonPhrase.empty()) response->SetReasonPhrase(std::move(transfer.reasonPhrase));
    for (const auto& [name, value] : transfer.responseHeaders) {
        if (HttpContentHeaders::IsContentHeader(name))
            contentHeaders.TryAddWithoutValidation(name, value);
        else
            response->Headers().TryAddWithoutValidation(name, value);
    }
    response->SetRequestMessage(transfer.request);
    return response;
}

} // namespace

void SetPerformsRequestsOnThisThread(bool value) noexcept {
    t_performsHere = value;
}

bool PerformsRequestsOnThisThread() noexcept {
    return t_performsHere;
}

vt::Task<std::shared_ptr<HttpResponseMessage>>
CurlHandler::SendAsync(std::shared_ptr<HttpRequestMessage> request, vt::CancellationToken cancellation) {
    ArgumentException::ThrowIfNull(request, "request");
    const auto& uri = request->RequestUri();
    if (!uri || !uri->IsAbsoluteUri())
        throw InvalidOperationException(
            "An invalid request URI was provided. Either the request URI must be an "
            "absolute URI or BaseAddress must be set.");
    if (uri->Scheme() != "http" && uri->Scheme() != "https")
        throw NotSupportedException("The '" + uri->Scheme() + "' scheme is not supported.");
    if (cancellation.IsCancellationRequested())
        throw vt::TaskCanceledException("The operation was canceled.", cancellation);

    auto transfer = std::make_shared<Transfer>(*uri);
    transfer->request = request;
    transfer->method = request->Method().Method();
    // Sized once: the lines are copied one by one, and a growing list would move them several times.
    size_t lines = 0;
    for (const auto& entry : request->Headers())
        lines += entry.second.size();
    if (const auto& content = request->Content())
        for (const auto& entry : content->Headers())
            lines += entry.second.size();
    transfer->headers.reserve(lines);
    for (const auto& [name, values] : request->Headers())
        for (const auto& value : values)
            transfer->headers.emplace_back(name, value);
    if (const auto& content = request->Content()) {
        for (const auto& [name, values] : content->Headers())
            for (const auto& value : values)
                transfer->headers.emplace_back(name, value);
        auto bytes = content->TryGetBufferedBytes();
        if (!bytes) {
            auto read = co_await content->ReadAsByteArrayAsync(cancellation).ConfigureAwait(false);
            bytes = std::string(read.begin(), read.end());
        }
        transfer->body = std::move(bytes);
    }
    transfer->extraTrustedCaFile = m_extraTrustedCaFile;
    transfer->pinnedSha256 = m_pinnedSha256;
    transfer->validation = m_validation;
    transfer->customValidation = m_customValidation;
    transfer->peerValidation = m_peerValidation;
    transfer->useProxy = m_useProxy;
    transfer->allowAutoRedirect = m_allowAutoRedirect && request->FollowsRedirects();
    transfer->idempotent = request->IsIdempotent();
    transfer->maxBodyBytes = request->MaxResponseContentBufferSize().value_or(0);
    transfer->sameOriginOnly = !request->FollowsRedirectsElsewhere();
    transfer->timeLimit = request->TransferTimeLimit();

    transfer->responseBody->feed = transfer;

    vt::TaskCompletionSource<std::shared_ptr<HttpResponseMessage>> headers;
    transfer->answer = headers;
    Engine().Start(transfer);
    auto registration = cancellation.Register([transfer, cancellation] {
        Engine().Cancel(transfer, std::make_exception_ptr(vt::TaskCanceledException(
                                      "The operation was canceled.", cancellation)));
    });
    // Continues where the answer arrived (the engine thread, or the caller's own when it performed the
    // request itself): whoever awaits this is the client's own chain, which hands the answer on.
    co_return co_await headers.Task().ConfigureAwait(false);
}

vt::Task<std::shared_ptr<HttpResponseMessage>>
DelegatingHandler::SendAsync(std::shared_ptr<HttpRequestMessage> request,
                             vt::CancellationToken cancellation) {
    if (!m_innerHandler) throw InvalidOperationException("The inner handler has not been assigned.");
    return m_innerHandler->SendAsync(std::move(request), std::move(cancellation));
}

} // namespace vt::http
