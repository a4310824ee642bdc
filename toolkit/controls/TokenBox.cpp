#include "Toolkit/Controls/Chip.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/TokenBox.h"
#include "Toolkit/Core/WrapPanel.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float FlowGap = 6;
constexpr float EntryWidth = 140;
constexpr float EntryHeight = 28;
constexpr float ChipFontSize = 12.5f;
constexpr float ChipHeight = 28;
constexpr float ChipPadding = 12;
constexpr float FocusedOutline = 2;
constexpr float RestingOutline = 1.5f;

bool Contains(const std::vector<std::string>& tokens, std::string_view text) {
    return std::any_of(tokens.begin(), tokens.end(),
                       [text](const std::string& token) { return vt::text::EqualsIgnoreCase(token, text); });
}

} // namespace

// The entry after the chips: a chromeless text box that turns separators into commits.
class TokenBox::InlineEntry : public TextBox {
public:
    explicit InlineEntry(TokenBox& owner) : m_owner(&owner) { SetPlaceholder("Add..."); }

    void Detach() { m_owner = nullptr; }

    bool DrawChrome() const override { return false; }

    bool OnKeyDown(const KeyEvent& e) override {
        if (m_owner && e.Key == Key::Enter) {
            Commit();
            return true;
        }
        if (m_owner && e.Key == Key::Backspace && TextUnits().empty()) {
            m_owner->RemoveLast();
            return true;
        }
        return TextBox::OnKeyDown(e);
    }

    void OnTextInput(char16_t character) override {
        if (m_owner && (character == u',' || character == u';')) {
            Commit();
            return;
        }
        TextBox::OnTextInput(character);
    }

    void OnFocusLost() override {
        TextBox::OnFocusLost();
        // Text typed and left behind becomes a token when it makes one; a blank or a duplicate stays
        // in the entry, so nothing the user typed is lost without a sign.
        if (!m_owner) return;
        const auto token = vt::text::Trim(Text());
        if (token.empty() || Contains(m_owner->Tokens(), token)) return;
        SetText("");
        m_owner->AddToken(token);
    }

    // Separators that arrive with pasted text split it as typed ones do: every piece before the last
    // separator is committed, the rest stays in the entry.
    void SplitAtSeparators() {
        if (!m_owner || m_splitting) return;
        const auto text = Text();
        const auto last = text.find_last_of(",;");
        if (last == std::string::npos) return;
        m_splitting = true;
        SetText(text.substr(last + 1));
        for (const auto& piece : vt::text::SplitAny(std::string_view(text).substr(0, last), ",;"))
            m_owner->AddToken(piece);
        m_splitting = false;
    }

private:
    void Commit() {
        // The entry empties also when the token was blank or a duplicate, so the user starts afresh.
        const auto text = Text();
        SetText("");
        m_owner->AddToken(text);
    }

    TokenBox* m_owner;
    bool m_splitting = false;
};

TokenBox::TokenBox() {
    m_entry = std::make_shared<InlineEntry>(*this);
    m_entry->TextChanged.Add([entry = m_entry.get()](const std::string&) { entry->SplitAtSeparators(); });
    m_flow = std::make_shared<WrapPanel>();
    m_flow->SetItemSpacing(FlowGap);
    m_flow->SetRowSpacing(FlowGap);
    m_flow->SetPadding(FlowGap);
    Children().Add(m_flow);
    SyncChips();
}

TokenBox::~TokenBox() {
    // The entry may outlive the box in a scene's focus or press slot for a frame.
    m_entry->Detach();
}

std::shared_ptr<TextBox> TokenBox::Entry() const {
    return m_entry;
}

void TokenBox::AddToken(std::string_view text) {
    auto token = vt::text::Trim(text);
    if (token.empty() || Contains(m_tokens, token)) return;
    m_tokens.push_back(std::move(token));
    SyncChips();
    TokensChanged.Raise();
}

void TokenBox::SetTokens(const std::vector<std::string>* tokens) {
    if (!tokens) throw vt::ArgumentNullException("tokens");
    std::vector<std::string> taken;
    for (const auto& item : *tokens) {
        auto token = vt::text::Trim(item);
        if (!token.empty() && !Contains(taken, token)) taken.push_back(std::move(token));
    }
    m_tokens = std::move(taken);
    SyncChips();
    TokensChanged.Raise();
}

void TokenBox::RemoveToken(std::string_view text) {
    const auto before = m_tokens.size();
    std::erase_if(m_tokens,
                  [text](const std::string& token) { return vt::text::EqualsIgnoreCase(token, text); });
    if (m_tokens.size() == before) return;
    SyncChips();
    TokensChanged.Raise();
}

void TokenBox::RemoveLast() {
    if (m_tokens.empty()) return;
    m_tokens.pop_back();
    SyncChips();
    TokensChanged.Raise();
}

void TokenBox::SyncChips() {
    m_flow->Children().Clear();
    // The chips' remove actions reach the box weakly: a pressed chip can outlive it in the scene.
    std::weak_ptr<TokenBox> weak = std::static_pointer_cast<TokenBox>(weak_from_this().lock());
    for (const auto& token : m_tokens) {
        auto chip = std::make_shared<Chip>();
        chip->SetText(token);
        chip->SetIsRemovable(true);
        chip->SetFontSize(ChipFontSize);
        chip->SetPillHeight(ChipHeight);
        chip->SetPaddingX(ChipPadding);
        chip->Removed.Add([weak, token] {
            if (auto box = weak.lock()) box->RemoveToken(token);
        });
        m_flow->Children().Add(std::move(chip));
    }
    if (m_allowsEntry) {
        m_entry->SetBounds(Gfx::Rect::FromXYWH(0, 0, EntryWidth, EntryHeight));
        m_flow->Children().Add(m_entry);
    }
}

void TokenBox::Layout() {
    const auto b = Bounds();
    // A chip never grows past the box: a long token is cut with "…" inside it.
    const float chipRoom = std::max(0.0f, b.Width() - 2 * FlowGap);
    for (const auto& child : m_flow->Children())
        if (auto chip = std::dynamic_pointer_cast<Chip>(child)) chip->SetMaxWidth(chipRoom);
    m_flow->Place(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + m_flow->Bounds().Height()));
    m_flow->SetIsArranged(true);
    UiElement::Layout();
    const float height = std::max(MinHeight, m_flow->Bounds().Height());
    const auto now = Bounds();
    SelfSize(Gfx::Rect::FromLTRB(now.Left, now.Top, now.Right, now.Top + height));
}

void TokenBox::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const bool focused = m_entry->IsFocused();
    const float radius = theme.CornerRadius.Popup;
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(enabled ? c.AppBackground : c.ControlDisabled, true));
    const auto outline = !enabled      ? c.BorderDisabled
                         : focused     ? c.Accent
                         : IsHovered() ? c.TextDisabled
                                       : c.BorderStrong;
    canvas.DrawRoundRect(b, radius, radius,
                         Gfx::Paint::MakeStroke(outline, focused ? FocusedOutline : RestingOutline));
}

} // namespace Vantrel
