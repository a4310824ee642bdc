#pragma once

// What one scene is lent by its window host (pointer shapes, the clipboard, file dialogs, loading of
// images named by content) and what the toolkit keeps per scene rather than per process: the one
// toast the scene shows at a time. Each window's scene holds its own, so two windows never share them.

#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Core/ICursorService.h"
#include "Toolkit/Core/IFileDialogService.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Vantrel {

namespace Gfx {
class Image;
}

class UiElement;

class SceneServices {
public:
    using AssetLoaderFunction = std::function<std::shared_ptr<Gfx::Image>(const std::string&)>;

    const std::shared_ptr<ICursorService>& CursorService() const { return m_cursorService; }
    void SetCursorService(std::shared_ptr<ICursorService> value) { m_cursorService = std::move(value); }
    const std::shared_ptr<IClipboard>& Clipboard() const { return m_clipboard; }
    void SetClipboard(std::shared_ptr<IClipboard> value) { m_clipboard = std::move(value); }
    const std::shared_ptr<IFileDialogService>& FileDialogs() const { return m_fileDialogs; }
    void SetFileDialogs(std::shared_ptr<IFileDialogService> value) { m_fileDialogs = std::move(value); }
    const AssetLoaderFunction& AssetLoader() const { return m_assetLoader; }
    void SetAssetLoader(AssetLoaderFunction value) { m_assetLoader = std::move(value); }

    // The scene's current toast, or null. Toasts may be shown from any thread, so the slot has its
    // own lock.
    std::shared_ptr<UiElement> CurrentToast() const;
    // Makes toast the current one; returns the one it replaces, or null.
    std::shared_ptr<UiElement> ExchangeToast(std::shared_ptr<UiElement> toast);
    // Empties the slot when it still holds that toast (or a toast that is gone): a replacement may
    // already stand in it.
    void ReleaseToast(const std::weak_ptr<UiElement>& toast);

private:
    std::shared_ptr<ICursorService> m_cursorService;
    std::shared_ptr<IClipboard> m_clipboard;
    std::shared_ptr<IFileDialogService> m_fileDialogs;
    AssetLoaderFunction m_assetLoader;

    mutable std::mutex m_toastGate;
    std::weak_ptr<UiElement> m_toast;
};

} // namespace Vantrel
