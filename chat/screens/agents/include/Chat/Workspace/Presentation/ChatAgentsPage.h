#pragma once

// The agents page of the chat workspace: one card per agent (name, instruction summary, a meta line and
// a scope chip), a "New agent" button, and for the selected agent a scope panel in which the user ticks
// the projects the agent serves. The page keeps nothing of its own: its host gives it rows and project
// ticks built from the chat store and answers its events. Frame thread only.

#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Data/Storage/ChatAgentData.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/collections.h"
#include "vt/event.h"
#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

// One agent card, in display order.
struct ChatAgentRow {
    std::string Id;
    std::string Name;
    // Empty hides the summary line.
    std::string Summary;
    std::string Meta;
    std::string Scope;
    // False shows the "off" chip and greys the title.
    bool Enabled = true;
};
VT_RECORD(ChatAgentRow, "Vantrel.Chat.Presentation.ChatAgentRow", (Id, Name, Summary, Meta, Scope, Enabled), ())

// One project of the scope panel (and of the agent editor) for one agent.
struct ChatAgentProjectTick {
    std::string Id;
    std::string Name;
    int32_t ChatCount = 0;
    bool Ticked = false;
};
VT_RECORD(ChatAgentProjectTick, "Vantrel.Chat.Presentation.ChatAgentProjectTick", (Id, Name, ChatCount, Ticked), ())

enum class ChatAgentAction : int32_t { Edit = 0, Duplicate = 1, Delete = 2, ToggleEnabled = 3 };

// The three texts of an agent card.
class AgentCardText final {
public:
    AgentCardText() = delete;
    // The instructions on one line, white space collapsed, cut at a word near 110 characters with "…".
    static std::string Summary(const std::string& instructions);
    // "global", "1 project", "3 projects".
    static std::string Scope(int32_t tickedProjects);
    // "model · n tools · read-only · solution + folders"; a null grant list holds the defaults.
    static std::string Meta(const std::string& model, const Names& toolGrants, bool solutionTools, bool folderTools,
                            const Grants& contributed);
    // The card row of a stored agent: its texts from the three above.
    static ChatAgentRow RowOf(const Storage::ChatAgentData& agent, const Grants& contributed);
};

// The confirmation shown before unticking an agent's last project revokes its write grants.
class ChatAgentNotice final {
public:
    ChatAgentNotice() = delete;
    static constexpr const char* RemoveLastProjectTitle = "Remove the last project?";
    // Names the agent and every grant that the save revokes.
    static std::string RemoveLastProjectText(const std::string& agentName, const Names& lostGrants);
};

// A flat card with a 1 px border, filled with ControlDisabled; its owner places what it holds.
class BorderedSurface : public Card {
public:
    BorderedSurface();
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void Layout() override;
};

// A small rounded chip with one line of text ("global", "off").
class ScopeChip : public UiElement {
public:
    ScopeChip(std::string text, bool filled, bool squared);
    const std::string& Text() const { return m_text; }
    bool Filled() const { return m_filled; }
    bool Squared() const { return m_squared; }
    float MeasuredWidth() const;

    vt::Event<> Clicked;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    std::string m_text;
    bool m_filled;
    bool m_squared;
};

class AgentCard : public Panel {
public:
    AgentCard(ChatAgentRow row, bool selected);

    const ChatAgentRow& Row() const { return m_row; }
    bool IsSelected() const { return m_selected; }
    // The height the card asks: 72 with a summary, 54 without.
    float RequestedHeight() const;
    // Opens the card's menu under the more button; nothing while the card is in no scene.
    void ShowOverflow();
    // The menu entries, in order; the card's ShowOverflow shows these.
    std::vector<std::shared_ptr<MenuItem>> OverflowItems();

    const std::shared_ptr<Label>& NameLabel() const { return m_name; }
    const std::shared_ptr<ScopeChip>& OffChip() const { return m_off; }
    const std::shared_ptr<ScopeChip>& ScopeChipElement() const { return m_scope; }
    const std::shared_ptr<Label>& SummaryLabel() const { return m_summary; }
    const std::shared_ptr<Label>& MetaLabel() const { return m_meta; }
    const std::shared_ptr<Button>& MoreButton() const { return m_more; }

    vt::Event<> Clicked;
    vt::Event<ChatAgentAction> ActionRequested;

    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDescendantPointerDown(const PointerEvent& e) override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    void Press(const PointerEvent& e);
    void RaiseClicked();

    ChatAgentRow m_row;
    bool m_selected;
    std::shared_ptr<Icon> m_icon;
    std::shared_ptr<Label> m_name;
    std::shared_ptr<ScopeChip> m_off;
    std::shared_ptr<ScopeChip> m_scope;
    // One line, cut with an ellipsis where the card is narrow, so it never runs into the line below.
    std::shared_ptr<Label> m_summary;
    std::shared_ptr<Label> m_meta;
    std::shared_ptr<Button> m_more;
};

class ProjectTickRow : public Panel {
public:
    explicit ProjectTickRow(ChatAgentProjectTick tick);
    const ChatAgentProjectTick& Tick() const { return m_tick; }
    const std::shared_ptr<CheckBox>& Box() const { return m_box; }
    const std::shared_ptr<Label>& CountLabel() const { return m_count; }
    // "0 chats", "1 chat", "12 chats".
    static std::string CountText(int32_t chats);

    vt::Event<bool> CheckedChanged;

    void Layout() override;

private:
    ChatAgentProjectTick m_tick;
    std::shared_ptr<CheckBox> m_box;
    std::shared_ptr<Label> m_count;
};

class ChatAgentsPage : public Panel {
public:
    static constexpr float FoldWidth = 900;
    static constexpr float ScopeWidth = 340;

    ChatAgentsPage();

    const vt::ReadOnlyList<ChatAgentRow>& Rows() const { return m_rows; }
    // Keeps the selection while its row is still there, else selects the first row (none without rows).
    void SetRows(vt::ReadOnlyList<ChatAgentRow> rows);
    const std::optional<std::string>& SelectedAgentId() const { return m_selected; }
    void SetSelectedAgentId(std::optional<std::string> id);
    const vt::ReadOnlyList<ChatAgentProjectTick>& ProjectTicks() const { return m_ticks; }
    // The host calls RebuildTicks and lays the page out afterwards.
    void SetProjectTicks(vt::ReadOnlyList<ChatAgentProjectTick> ticks) { m_ticks = std::move(ticks); }
    // The page is under 900 px wide: the scope panel sits under the cards.
    bool ScopeFolded() const { return Bounds().Width() < FoldWidth; }
    bool ScopePanelMounted() const { return m_scopeMounted; }

    void RebuildCards();
    void RebuildTicks();
    void MountScopePanel(bool show);

    vt::Event<> NewAgentRequested;
    vt::Event<std::string> AgentSelected;
    vt::Event<std::string, ChatAgentAction> AgentActionRequested;
    vt::Event<std::string, std::string, bool> ProjectAssignmentChanged;

    const std::shared_ptr<Label>& TitleLabel() const { return m_title; }
    const std::shared_ptr<Label>& CountLabel() const { return m_count; }
    const std::shared_ptr<Button>& NewAgentButton() const { return m_newAgent; }
    const std::shared_ptr<ScrollView>& CardScroll() const { return m_scroll; }
    const std::shared_ptr<StackPanel>& CardList() const { return m_cards; }
    const std::shared_ptr<TextBlock>& EmptyText() const { return m_empty; }
    const std::shared_ptr<TextBlock>& EmptyNote() const { return m_emptyNote; }
    const std::shared_ptr<Label>& ScopeHeader() const { return m_scopeHeader; }
    const std::shared_ptr<BorderedSurface>& TickCard() const { return m_tickCard; }
    const std::shared_ptr<StackPanel>& TickList() const { return m_tickList; }
    const std::shared_ptr<TextBlock>& NoProjectsText() const { return m_noProjects; }
    const std::shared_ptr<TextBlock>& ManyToManyText() const { return m_manyToMany; }
    const std::shared_ptr<BorderedSurface>& GlobalNoteCard() const { return m_globalCard; }
    const std::shared_ptr<Icon>& GlobalNoteIcon() const { return m_globalIcon; }
    const std::shared_ptr<TextBlock>& GlobalNoteText() const { return m_globalText; }
    std::vector<std::shared_ptr<AgentCard>> Cards() const;
    std::vector<std::shared_ptr<ProjectTickRow>> TickRows() const;

    void Layout() override;

private:
    void LayoutEmpty(float x0, float W, float yc, float yb);
    void LayoutScope(float x, float y, float P);
    const ChatAgentRow* SelectedRow() const;

    vt::ReadOnlyList<ChatAgentRow> m_rows = vt::ReadOnlyList<ChatAgentRow>::Empty();
    vt::ReadOnlyList<ChatAgentProjectTick> m_ticks = vt::ReadOnlyList<ChatAgentProjectTick>::Empty();
    std::optional<std::string> m_selected;
    bool m_scopeMounted = false;

    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_count;
    std::shared_ptr<Button> m_newAgent;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<StackPanel> m_cards;
    std::shared_ptr<TextBlock> m_empty;
    std::shared_ptr<TextBlock> m_emptyNote;

    std::shared_ptr<Label> m_scopeHeader;
    std::shared_ptr<BorderedSurface> m_tickCard;
    std::shared_ptr<StackPanel> m_tickList;
    std::shared_ptr<TextBlock> m_noProjects;
    std::shared_ptr<TextBlock> m_manyToMany;
    std::shared_ptr<BorderedSurface> m_globalCard;
    std::shared_ptr<Icon> m_globalIcon;
    std::shared_ptr<TextBlock> m_globalText;
};

} // namespace Vantrel::Chat::Presentation
