#include "Toolkit/Controls/LinkLauncher.h"

#include "vt/exception.h"

#include <algorithm>
#include <array>

namespace Vantrel {

namespace {

constexpr std::size_t QuotedLimit = 160;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The target as the sentences quote it: long ones are cut (on a UTF-8 boundary) so a pasted blob
// does not flood the message.
std::string Quote(std::string_view url) {
    std::string text = "\"";
    if (url.size() <= QuotedLimit) {
        text += url;
    } else {
        std::size_t cut = QuotedLimit;
        while (cut > 0 && (static_cast<unsigned char>(url[cut]) & 0xC0) == 0x80)
            --cut;
        text += url.substr(0, cut);
        text += "\u2026";
    }
    text += '"';
    return text;
}

void StartWithProcess(const vt::ProcessStartInfo& info) {
    // The child is not waited for; the process object reaps it when it ends.
    auto process = vt::Process::Start(info);
    process->Dispose();
}

} // namespace

LinkLauncher::LinkLauncher() : m_start(StartWithProcess) {}

LinkLauncher::LinkLauncher(StartFunction start) : m_start(std::move(start)) {
    if (!m_start) throw vt::ArgumentNullException("start");
}

std::optional<std::string> LinkLauncher::Refusal(std::string_view url) {
    if (url.empty()) return std::string("The link has no target, so there is nothing to open.");
    // Spaces and control characters never belong in an address; refusing them also keeps anything
    // that looks like an option or a second argument away from the opener.
    const bool hasBlank = std::any_of(
        url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
    if (hasBlank)
        return "The link target " + Quote(url) +
               " contains spaces or control characters, so it is not opened.";
    std::size_t colon = 0;
    while (colon < url.size() && IsSchemeChar(url[colon]))
        ++colon;
    if (colon == 0 || colon >= url.size() || url[colon] != ':' || !IsAsciiLetter(url[0]))
        return "The link target " + Quote(url) +
               " names no scheme; only http, https and mailto links are opened.";
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), ToLowerAscii);
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        const bool hasHost = rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
        if (!hasHost) return "The web link " + Quote(url) + " names no host, so it is not opened.";
        return std::nullopt;
    }
    if (scheme == "mailto") {
        if (rest.empty()) return "The mail link " + Quote(url) + " names no address, so it is not opened.";
        return std::nullopt;
    }
    return "The link target " + Quote(url) + " uses the scheme \"" + scheme +
           "\"; only http, https and mailto links are opened.";
}

vt::ProcessStartInfo LinkLauncher::StartInfoFor(std::string_view url) {
    vt::ProcessStartInfo info;
    info.FileName = "xdg-open";
    info.ArgumentList.emplace_back(url);
    return info;
}

void LinkLauncher::Open(std::string_view url) const {
    if (auto refusal = Refusal(url)) throw vt::ArgumentException(*refusal, "url");
    m_start(StartInfoFor(url));
}

std::optional<std::string> LinkLauncher::TryOpen(std::string_view url) const {
    if (auto refusal = Refusal(url)) return refusal;
    try {
        m_start(StartInfoFor(url));
    } catch (const vt::Exception& e) {
        return "The link " + Quote(url) + " could not be opened: " + e.Message();
    }
    return std::nullopt;
}

} // namespace Vantrel
