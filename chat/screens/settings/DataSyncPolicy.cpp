/*
 * Cuts addresses and connection strings down to a short form for display, builds the sentence on
 * what is synced, and draws one corpus row. Mask hands its text to MaskText, which tells two forms
 * apart: a connection string is reduced to its endpoint part, whose value goes through MaskText
 * again, and a URL goes to MaskUrl. Text of neither form becomes a bare ellipsis. The sync
 * sentence is put together by Join from the two item lists, so a changed list changes the sentence
 * too.
 */
#include "Chat/Workspace/Presentation/DataSyncPolicy.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "vt/text.h"

namespace Vantrel::Chat::Presentation {

namespace {

constexpr std::string_view Ellipsis = "\u2026";

std::string MaskUrl(std::string_view t, size_t s) {
    const std::string scheme(t.substr(0, s));
    std::string_view rest = t.substr(s + 3);
    std::string atMark;
    // The last '@' counts, so a password that itself holds one, as in "u:p@q@h", is dropped whole
    // and the host is "h".
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest = rest.substr(at + 1);
        atMark = std::string(Ellipsis) + "@";
    }
    const size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    std::string_view tail = hostEnd == std::string_view::npos ? std::string_view() : rest.substr(hostEnd);
    if (host.empty()) return std::string(Ellipsis);
    std::string fragmentMark;
    // The fragment is cut off before the query is looked for, because a '?' after the '#' belongs
    // to the fragment.
    if (const size_t hash = tail.find('#'); hash != std::string_view::npos) {
        tail = tail.substr(0, hash);
        fragmentMark = "#" + std::string(Ellipsis);
    }
    std::string queryMark;
    if (const size_t question = tail.find('?'); question != std::string_view::npos) {
        const std::string_view query = tail.substr(question + 1);
        const std::string_view first = query.substr(0, query.find('&'));
        const std::string_view name = first.substr(0, first.find('='));
        // The closing "&…" is added even for a single parameter, so the result does not tell how
        // many there were.
        queryMark = name.empty() ? "?" + std::string(Ellipsis)
                                 : "?" + std::string(name) + "=" + std::string(Ellipsis) + "&" + std::string(Ellipsis);
        tail = tail.substr(0, question);
    }
    return scheme + "://" + atMark + std::string(host) + std::string(tail) + queryMark + fragmentMark;
}

std::string MaskText(const std::string& value) {
    if (value.empty()) return {};
    const std::string t = vt::text::Trim(value);
    const size_t s = t.find("://");
    const size_t e = t.find('=');
    if (e != std::string::npos && (s == std::string::npos || e < s)) {
        for (const auto& part : vt::text::Split(t, ";", vt::StringSplitOptions::RemoveEmptyEntries)) {
            const size_t equals = part.find('=');
            if (equals == std::string::npos || equals == 0) continue;
            const std::string key = vt::text::Trim(std::string_view(part).substr(0, equals));
            if (!vt::text::EqualsIgnoreCase(key, "AccountEndpoint") && !vt::text::EqualsIgnoreCase(key, "Server") &&
                !vt::text::EqualsIgnoreCase(key, "Host"))
                continue;
            std::string inner = vt::text::Trim(std::string_view(part).substr(equals + 1));
            while (!inner.empty() && inner.front() == '/')
                inner.erase(inner.begin());
            while (!inner.empty() && inner.back() == '/')
                inner.pop_back();
            const std::string masked = MaskText(inner);
            if (masked.empty()) return std::string(Ellipsis);
            return key + "=" + masked + ";" + std::string(Ellipsis);
        }
        return std::string(Ellipsis);
    }
    if (s != std::string::npos && s > 0) return MaskUrl(t, s);
    return std::string(Ellipsis);
}

} // namespace

const std::vector<std::string>& DataSyncPolicy::SyncedItems() {
    static const std::vector<std::string> items = {"transcripts", "staged prompts", "agent definitions"};
    return items;
}

const std::vector<std::string>& DataSyncPolicy::NeverSyncedItems() {
    static const std::vector<std::string> items = {"API keys", "the DocumentDB connection string",
                                                   "linked-folder contents"};
    return items;
}

std::string DataSyncPolicy::Join(const std::vector<std::string>& items) {
    if (items.empty()) return {};
    if (items.size() == 1) return items.front();
    std::string text;
    // Stops before the last item, which is joined with "and": three items give "a, b and c", two
    // give "a and b".
    for (size_t i = 0; i + 1 < items.size(); ++i)
        text += (i == 0 ? "" : ", ") + items[i];
    return text + " and " + items.back();
}

std::string DataSyncPolicy::SyncCaption() {
    return "Sync covers " + Join(SyncedItems()) + ". Never synced: " + Join(NeverSyncedItems()) + ".";
}

// No value and an empty value both give an empty string, while text made of blanks alone gives the
// ellipsis.
std::string DataSyncPolicy::Mask(const std::optional<std::string>& value) { return MaskText(value.value_or("")); }

void GroundingCorpusRow::OnDraw(Gfx::Canvas& canvas) {
    const auto b = Bounds();
    const auto& theme = Theme();
    const float m = b.CenterY();
    IconRenderer::Draw(canvas, m_corpus.Glyph, Gfx::Rect::FromXYWH(b.Left, m - 8, 16, 16), theme.Colors.TextMuted, 1.6f);
    const auto nameFont = theme.Typography.Font(13);
    canvas.DrawSimpleText(m_corpus.Name, b.Left + 26, m + 0.35f * 13, nameFont, Gfx::Paint(theme.Colors.Text));
    const auto sizeFont = theme.Typography.Font(11.5f);
    const float width = sizeFont.MeasureText(m_corpus.Size);
    canvas.DrawSimpleText(m_corpus.Size, b.Right - width, m + 0.35f * 11.5f, sizeFont, Gfx::Paint(theme.Colors.TextMuted));
}

} // namespace Vantrel::Chat::Presentation
