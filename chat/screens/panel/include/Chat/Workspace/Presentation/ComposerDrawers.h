#pragma once

// The small surfaces around a pane's composer: the drawer of staged prompts, the drawer of slash
// commands (or models) with the row the arrow keys have reached, and the badge of one linked folder.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

// A link that Tab reaches and Enter or Space follows, so the pane's links work without a pointer.
class KeyLink : public HyperlinkButton {
public:
    KeyLink() { SetIsFocusable(true); }
    explicit KeyLink(std::string text) : HyperlinkButton(std::move(text)) { SetIsFocusable(true); }

    bool OnKeyDown(const KeyEvent& e) override;
};

// The fades over the top and bottom edges of the transcript, in the app's background colour; it lies
// over the transcript and under the overlays, and takes no input.
class TranscriptFades : public UiElement {
public:
    static constexpr float Height = 24;
    void OnDraw(Gfx::Canvas& canvas) override;
    TranscriptFades() { SetIsHitTestVisible(false); }
};

// One choice of the command drawer.
struct DrawerItem {
    std::string Label;
    std::function<void()> Action;
};

// A staged prompt's label: line feeds as spaces, at most 52 characters and then "…".
std::string StagedLabel(const std::string& prompt);
// A folder's label: the path, or "…" and its last 21 characters when it is longer than 22.
std::string FolderLabel(const std::string& path);

class StagedRow : public Panel {
public:
    explicit StagedRow(std::string label);

    vt::Event<> Restored;
    vt::Event<> Removed;

    const std::shared_ptr<KeyLink>& Link() const { return m_link; }
    const std::shared_ptr<Button>& Discard() const { return m_discard; }

    void Layout() override;

private:
    std::shared_ptr<KeyLink> m_link;
    std::shared_ptr<Button> m_discard;
};

class StagedDrawer : public Panel {
public:
    StagedDrawer();

    vt::Event<int32_t> Restore;
    vt::Event<int32_t> Remove;

    void Open(const std::vector<std::string>& prompts);
    void Close() { m_isOpen = false; }
    bool IsOpen() const { return m_isOpen; }
    float DesiredHeight() const { return m_desiredHeight; }
    const std::vector<std::shared_ptr<StagedRow>>& Rows() const { return m_rows; }

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<Panel> m_rowsPanel;
    std::vector<std::shared_ptr<StagedRow>> m_rows;
    bool m_isOpen = false;
    float m_desiredHeight = 0;
};

class CommandDrawer : public Panel {
public:
    CommandDrawer();

    // Fills the rows; the drawer is open exactly when there is at least one item. The first row is
    // the one the keyboard has reached.
    void Open(std::vector<DrawerItem> items);
    void Close() { m_isOpen = false; }
    bool IsOpen() const { return m_isOpen; }
    float DesiredHeight() const { return m_desiredHeight; }
    const std::vector<DrawerItem>& Items() const { return m_items; }
    const std::vector<std::shared_ptr<KeyLink>>& Rows() const { return m_rows; }

    // The row the arrow keys have reached; moving stops at the first and the last row.
    int32_t Selected() const { return m_selected; }
    void MoveSelection(int32_t delta);
    // Runs the reached row's action; false when the drawer is closed or empty.
    bool Choose();

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::shared_ptr<Panel> m_rowsPanel;
    std::vector<std::shared_ptr<KeyLink>> m_rows;
    std::vector<DrawerItem> m_items;
    int32_t m_selected = 0;
    bool m_isOpen = false;
    float m_desiredHeight = 0;
};

// A chip of the composer's strip: a linked folder (its name and "r" or "rw") or, through the protected
// constructor, an attachment waiting for the next message; its cross raises Unlink.
class FolderBadge : public Panel {
public:
    FolderBadge(std::string path, bool write);

    vt::Event<> Unlink;

    const std::string& FolderPath() const { return m_path; }
    const std::shared_ptr<TextBlock>& Label() const { return m_label; }
    const std::shared_ptr<TextBlock>& Access() const { return m_access; }
    // Its width for its texts: up to 6 right of the button.
    float DesiredWidth() const;

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

protected:
    // A chip of that label and note, whose cross says the tooltip.
    FolderBadge(std::string key, std::string label, std::string note, std::string tooltip);

private:
    std::string m_path;
    std::shared_ptr<TextBlock> m_label;
    std::shared_ptr<TextBlock> m_access;
    std::shared_ptr<Button> m_unlink;
    bool m_writable = false;
};

// An attachment waiting for the next message: its file's name and what it is ("text" or "image"); the
// cross takes it off.
class AttachmentBadge final : public FolderBadge {
public:
    AttachmentBadge(std::string name, bool image)
        : FolderBadge(name, name, image ? "image" : "text", "Remove this attachment") {}
};

} // namespace Vantrel::Chat::Presentation
