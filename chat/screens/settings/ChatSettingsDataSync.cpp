// The data-and-sync section of the chat settings page: the storage connection (masked), the local data
// folder, retention with its two actions, grounding with its corpora, and the Zozir sync.

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;
using namespace SettingsBlocks;

} // namespace

// Called from the constructor. It makes the controls, wires their events to the page's own, then
// hangs them in a pane inside a scroll view. Positions are left to ArrangeDataSync, which runs
// again whenever the section is laid out.
void ChatSettingsPage::BuildDataSync() {
    m_storageHeading = SectionLabel("STORAGE");
    m_connectionLabel = FieldLabel("DocumentDB connection \u2014 stays on this machine, never synced");
    m_connection = LimitBox("");
    m_connection->SetIsEnabled(false);
    m_storageStatus = std::make_shared<StatusLine>();
    m_storageStatus->SetLead("not connected");
    m_testStorage = Action("Test connection");
    m_testStorage->Clicked.Add([this] { TestStorageConnectionRequested.Raise(); });
    m_dataFolderLabel = FieldLabel("Local data folder");
    m_dataFolder = LimitBox("~/Library/Application Support/Vantrel Chat");
    m_dataFolderCaption = Caption(std::string(DataFolderCaption));
    m_retentionHeading = SectionLabel("RETENTION");
    m_keepSessionsLabel = FieldLabel("Keep sessions for");
    m_cacheLimitLabel = FieldLabel("Attachment cache limit");
    m_keepSessions = LimitBox("forever");
    m_cacheLimit = LimitBox("2 GB");
    m_clearCache = Action("Clear attachment cache");
    m_clearCache->Clicked.Add([this] { ClearCacheRequested.Raise(); });
    m_exportSessions = Action("Export all sessions");
    m_exportSessions->Clicked.Add([this] { ExportSessionsRequested.Raise(); });
    m_groundingHeading = SectionLabel("GROUNDING (RAG)");
    m_groundingCard = std::make_shared<ContentCard>();
    m_grounding = Toggle("Ground answers with toolkit docs", true);
    m_groundingCard->Children().Add(m_grounding);
    m_indexStatus = std::make_shared<StatusLine>();
    m_indexStatus->SetLead("index stale");
    m_rebuildIndex = Action("Rebuild index");
    m_rebuildIndex->SetIsEnabled(false);
    m_rebuildIndex->SetTooltip("The grounding index is rebuilt on the Zozir, not from the app.");
    m_syncHeading = SectionLabel("ZOZIR SYNC");
    m_sync = Toggle("Sync sessions and staged prompts to Zozir", true);
    m_syncCaption = Caption(DataSyncPolicy::SyncCaption());

    // The handlers go on after the boxes and toggles have their starting texts and states, so
    // setting those raises none of these events. An edit to the data folder, the session limit or
    // the cache limit raises both DataSyncChanged and, through the loop below,
    // AgentDefaultsChanged.
    for (const auto& box : {m_dataFolder, m_keepSessions, m_cacheLimit})
        box->TextChanged.Add([this](const std::string&) { DataSyncChanged.Raise(); });
    for (const auto& box : {m_connection, m_dataFolder, m_keepSessions, m_cacheLimit})
        box->TextChanged.Add([this](const std::string&) { AgentDefaultsChanged.Raise(); });
    for (const auto& toggle : {m_grounding, m_sync})
        toggle->Toggled.Add([this](bool) { DataSyncChanged.Raise(); });
    // This order becomes the child order of the pane. The grounding toggle is left out because it
    // belongs to the grounding card and comes along with it, as the corpus rows do later.
    m_dataSyncElements = {m_storageHeading,   m_connectionLabel,  m_connection,        m_storageStatus,
                          m_testStorage,      m_dataFolderLabel,  m_dataFolder,        m_dataFolderCaption,
                          m_retentionHeading, m_keepSessionsLabel, m_cacheLimitLabel,  m_keepSessions,
                          m_cacheLimit,       m_clearCache,       m_exportSessions,    m_groundingHeading,
                          m_groundingCard,    m_indexStatus,      m_rebuildIndex,      m_syncHeading,
                          m_sync,             m_syncCaption};
    // The controls are placed from the rectangle the pane hands over, so they follow the pane
    // wherever it is put. The returned bottom edge is dropped here because LayoutDataSync has
    // already used it to size the pane.
    m_dataSyncPane = std::make_shared<PlacedPane>([this](const Rect& pane) {
        if (m_selected == ChatSettingsCategory::DataSync) (void)ArrangeDataSync(pane.Left, pane.Top, pane.Width());
    });
    for (const auto& element : m_dataSyncElements)
        m_dataSyncPane->Children().Add(element);
    m_dataSyncScroll = std::make_shared<ScrollView>();
    m_dataSyncScroll->SetContent(m_dataSyncPane);
}

// The text passes through the mask before it reaches the box, so the control holds the masked form
// and not the connection itself. A missing connection takes the same path.
void ChatSettingsPage::ShowConnection(const std::optional<std::string>& connection) {
    m_connection->SetText(DataSyncPolicy::Mask(connection));
}

void ChatSettingsPage::ShowStorageStatus(const std::string& detail, bool ok) {
    m_storageStatus->SetLead(ok ? "connected" : "not connected");
    m_storageStatus->SetDetail(detail);
    m_storageStatus->SetIsOk(ok);
}

// Zero or a negative day count means no limit: 0 gives "forever", 1 gives "1 day" and 30 gives "30
// days". The cache limit turns to gigabytes only when it divides evenly, so 2048 reads "2 GB"
// while 1536 stays "1536 MB".
void ChatSettingsPage::ShowRetention(int32_t keepDays, int32_t cacheMb) {
    m_keepSessions->SetText(keepDays <= 0   ? std::string("forever")
                            : keepDays == 1 ? std::string("1 day")
                                            : std::to_string(keepDays) + " days");
    m_cacheLimit->SetText(cacheMb >= 1024 && cacheMb % 1024 == 0 ? std::to_string(cacheMb / 1024) + " GB"
                                                                 : std::to_string(cacheMb) + " MB");
}

// Replaces the whole set of rows. The old ones must leave the card before the list is cleared,
// since the list is what tells them apart from the toggle, which stays. No layout runs here; the
// new rows get their places, and the card its new height, in the next ArrangeDataSync.
void ChatSettingsPage::ShowCorpora(const std::vector<GroundingCorpus>& corpora) {
    for (const auto& row : m_corpusRows)
        m_groundingCard->Children().Remove(row);
    m_corpusRows.clear();
    for (const auto& corpus : corpora) {
        auto row = std::make_shared<GroundingCorpusRow>(corpus);
        m_corpusRows.push_back(row);
        m_groundingCard->Children().Add(row);
    }
}

// Works in two passes: the first arranges at full width to learn the height, and a second,
// narrower one follows if that height exceeds the room. With t = 60 and b = 560 the room is 500,
// so content ending at 600 gives a full height of 556 and brings in the bar.
void ChatSettingsPage::LayoutDataSync(float x, float t, float w, float b) {
    const float room = std::max(0.0f, b - t);
    const float full = ArrangeDataSync(x, t, w) - t + 16;
    // Too short a window scrolls the section; the bar takes the right edge.
    const float inset = full > room ? ScrollView::BarWidth + 4 : 0;
    if (inset > 0) (void)ArrangeDataSync(x, t, std::max(0.0f, w - inset));
    m_dataSyncScroll->SetContentInsetRight(inset);
    // The pane is as tall as its content or the room, whichever is greater, and gives up the inset
    // on the right. The scroll view below keeps the full width, which leaves that strip for the
    // bar.
    m_dataSyncPane->SetBounds(Rect::FromXYWH(x, t, std::max(0.0f, w - inset), std::max(full, room)));
    Put(*m_dataSyncScroll, Rect::FromXYWH(x, t, w, room));
}

// Places the section from a given corner and width and returns the bottom edge of its lowest
// content, which LayoutDataSync needs as a measurement. It may run several times in one layout, so
// it must depend on nothing but its arguments, the theme and the current controls.
float ChatSettingsPage::ArrangeDataSync(float x, float t, float w) {
    const auto& theme = Theme();
    for (const auto& label : {m_storageHeading, m_retentionHeading, m_groundingHeading, m_syncHeading,
                              m_connectionLabel, m_dataFolderLabel, m_keepSessionsLabel, m_cacheLimitLabel})
        label->SetColor(theme.Colors.TextMuted);
    for (const auto& caption : {m_dataFolderCaption, m_syncCaption})
        caption->SetColor(theme.Colors.TextDisabled);
    // From 700 up there are two columns: 384 is the right column's 360 plus a gap of 24. At w =
    // 700 the left column is 316 wide and the right one runs from x + 340 to x + 700. Below that
    // the second group stacks under the first at full width.
    const bool wide = w >= 700;
    const float d = wide ? std::max(0.0f, w - 384) : w;
    Put(*m_storageHeading, Rect::FromXYWH(x, t, d, 16));
    Put(*m_connectionLabel, Rect::FromXYWH(x, t + 22, d, 14));
    Put(*m_connection, Rect::FromXYWH(x, t + 40, d, 34));
    const float testWidth = std::min(ButtonWidth(*m_testStorage, theme), std::max(0.0f, 0.45f * d));
    Put(*m_testStorage, Rect::FromXYWH(x + d - testWidth, t + 82, testWidth, 34));
    Put(*m_storageStatus, Rect::FromXYWH(x, t + 82, std::max(0.0f, d - testWidth - 12), 34));
    Put(*m_dataFolderLabel, Rect::FromXYWH(x, t + 126, d, 14));
    Put(*m_dataFolder, Rect::FromXYWH(x, t + 144, d, 34));
    // The caption wraps, so its bottom edge depends on the width. Everything further down this
    // column is measured from it rather than from t.
    const float a = ArrangeCaption(*m_dataFolderCaption, x, t + 186, d);
    // Two equal boxes with a gap of 10, each capped at 220. At d = 316 each is 153 wide; the cap
    // is reached at d = 450.
    const float column = std::min(220.0f, std::max(0.0f, (d - 10) / 2));
    const float second = x + column + 10;
    Put(*m_retentionHeading, Rect::FromXYWH(x, a + 16, d, 16));
    Put(*m_keepSessionsLabel, Rect::FromXYWH(x, a + 38, column, 14));
    Put(*m_cacheLimitLabel, Rect::FromXYWH(second, a + 38, column, 14));
    Put(*m_keepSessions, Rect::FromXYWH(x, a + 56, column, 34));
    Put(*m_cacheLimit, Rect::FromXYWH(second, a + 56, column, 34));
    const float clearWidth = ButtonWidth(*m_clearCache, theme);
    Put(*m_clearCache, Rect::FromXYWH(x, a + 100, clearWidth, 34));
    Put(*m_exportSessions, Rect::FromXYWH(x + clearWidth + 10, a + 100, ButtonWidth(*m_exportSessions, theme), 34));

    const float bx = wide ? x + d + 24 : x;
    const float bw = wide ? 360 : w;
    const float y = wide ? t : a + 100 + 34 + 20;
    Put(*m_groundingHeading, Rect::FromXYWH(bx, y, bw, 16));
    const float cardTop = y + 22;
    const float cardHeight = static_cast<float>(m_corpusRows.size()) * 30 + 90;
    Put(*m_groundingCard, Rect::FromXYWH(bx, cardTop, bw, cardHeight));
    Put(*m_grounding, Rect::FromLTRB(bx + 6, cardTop + 6, bx + bw - 6, cardTop + 32));
    float rowTop = cardTop + 40;
    for (const auto& row : m_corpusRows) {
        Put(*row, Rect::FromLTRB(bx + 14, rowTop, bx + bw - 6, rowTop + 30));
        rowTop += 30;
    }
    const float statusTop = rowTop + 6;
    const float rebuildWidth = std::min(ButtonWidth(*m_rebuildIndex, theme), std::max(0.0f, bw - 24));
    Put(*m_rebuildIndex, Rect::FromXYWH(bx + bw - 6 - rebuildWidth, statusTop, rebuildWidth, 34));
    Put(*m_indexStatus, Rect::FromXYWH(bx + 6, statusTop, std::max(0.0f, bw - 12 - rebuildWidth - 12), 34));
    const float syncTop = cardTop + cardHeight + 18;
    Put(*m_syncHeading, Rect::FromXYWH(bx, syncTop, bw, 16));
    Put(*m_sync, Rect::FromXYWH(bx, syncTop + 22, bw, 26));
    const float end = ArrangeCaption(*m_syncCaption, bx, syncTop + 22 + 32, bw);
    // In two columns either side may end lower, so the greater bottom counts. When stacked, the
    // sync caption is below the buttons and decides.
    return std::max(end, a + 100 + 34);
}

} // namespace Vantrel::Chat::Presentation
