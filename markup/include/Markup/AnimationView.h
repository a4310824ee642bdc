#pragma once

// The element that plays an animation document: it builds one markup element per layer, advances a
// playhead by the frame's elapsed time and draws the layers fitted into its bounds, moving, scaling,
// rotating, fading and resizing each layer's element by the layer's built-in channels ("x", "y",
// "scale", "rotation", "opacity", "width", "height") and writing its "prop:" channels into the
// element's properties. Without a document it draws a dashed placeholder that says what is missing.
//
// The document named by Source is read and parsed off the frame thread, with the bounds of form
// documents; the frame that follows the read builds the layers. When the view belongs to one of the
// user's forms (AssetFolder set), the document and every file its layers name must lie inside that
// folder, links resolved; a document that names a file outside it is not shown. Layer elements are not
// children: they get no update, input or layout from the scene; the view places and draws them itself.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Gfx/Matrix.h"
#include "Markup/AnimationChannels.h"
#include "Markup/AnimationDocument.h"
#include "Markup/ControlRegistry.h"
#include "Toolkit/Core/UiElement.h"
#include "vt/event.h"

namespace Vantrel::Markup {

class FormLoader;

class AnimationView : public UiElement {
public:
    // What a host answers for a relative source; an empty answer leaves the source unresolved.
    using PathResolver = std::function<std::string(const std::string&)>;

    struct LayerInstance {
        const AnimationLayer* Layer = nullptr;
        ElementRef Element;
        std::vector<LayerInstance> Children;
        std::vector<std::pair<const AnimationTrack*, PropertyBinding>> Bindings;
        // The element's bounds right after it was built.
        Gfx::Rect Authored;
        // The built-in channels' tracks, found once per document rather than by name every frame.
        const AnimationTrack* X = nullptr;
        const AnimationTrack* Y = nullptr;
        const AnimationTrack* Scale = nullptr;
        const AnimationTrack* Rotation = nullptr;
        const AnimationTrack* Opacity = nullptr;
        const AnimationTrack* Width = nullptr;
        const AnimationTrack* Height = nullptr;

        // What the current frame made of the layer: worked out for the whole tree before any of it is
        // drawn, so that a fading layer's offscreen copy is only as large as what it holds.
        struct FrameState {
            bool Shown = false;
            float X = 0;
            float Y = 0;
            float Opacity = 1;
            bool Turns = false;
            // Rotation and scale about the layer's origin, or about its element's centre.
            Gfx::Matrix Turn;
            // Where the layer and its children draw, in the parent layer's space.
            Gfx::Rect Bounds;
        };
        mutable FrameState Frame;
    };

    static constexpr std::string_view NotFoundPrefix = "animation not found: ";
    static constexpr std::string_view NoAnimationText = "no animation";

    AnimationView() = default;

    const std::shared_ptr<const AnimationDocument>& Document() const { return m_document; }
    // Rebuilds the layers at once, rewinds to 0 and plays when AutoPlay is set and there is a
    // document. A layer element that cannot be built fails with its MarkupException; the view is then
    // left without a document.
    void SetDocument(std::shared_ptr<const AnimationDocument> value);
    const std::string& Source() const { return m_source; }
    // A different path is read on the next update.
    void SetSource(std::string value);
    // The registry layer elements are built with (a form loader sets its own); a document with layers
    // and no registry is an ArgumentNullException naming "registry". Read at the next rebuild.
    ControlRegistry* Registry() const { return m_registry; }
    void SetRegistry(ControlRegistry* value) { m_registry = value; }
    // What the host answers for a relative Source (a designer resolves against its open solution);
    // without one, relative sources resolve against the application's folder.
    const PathResolver& SourcePathResolver() const { return m_pathResolver; }
    void SetSourcePathResolver(PathResolver value) { m_pathResolver = std::move(value); }
    // The folder of the user's forms when the view belongs to one of them; none for the program's own.
    const std::optional<std::string>& AssetFolder() const { return m_assetFolder; }
    void SetAssetFolder(std::optional<std::string> value) { m_assetFolder = std::move(value); }

    float Speed() const { return m_speed; }
    void SetSpeed(float value) { m_speed = value; }
    float Time() const { return m_time; }
    bool AutoPlay() const { return m_autoPlay; }
    void SetAutoPlay(bool value) { m_autoPlay = value; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool value) { m_loop = value; }
    bool IsPlaying() const { return m_isPlaying; }

    // Raised when a playhead that does not loop reaches the end.
    vt::Event<> Completed;

    // Reads Source again on the next update (the file changed on disk).
    void Reload();
    // Whether a read of Source is under way off the frame thread.
    bool IsLoading() const { return m_pending != nullptr; }
    // Why the last read of Source gave no document, as a sentence; none after a read that gave one or
    // found no file.
    const std::optional<std::string>& LoadError() const { return m_loadError; }
    const std::vector<LayerInstance>& Layers() const { return m_layers; }

    void Update(float seconds) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void DrawLayer(Gfx::Canvas& canvas, const LayerInstance& layer);
    void DrawPlaceholder(Gfx::Canvas& canvas);

    // A rooted source unchanged; else the resolver's answer when it gives one; else the source joined to
    // the application's folder.
    static std::string ResolveSourcePath(const std::string& source, const PathResolver& resolver);

private:
    struct PendingLoad;

    void EnsureSourceLoaded();
    void StartLoad();
    // Takes the result of a finished read, when it is still the one wanted. Frame thread.
    void TakeFinishedLoad();
    void Advance(float seconds);
    std::vector<LayerInstance> BuildLayers(const AnimationDocument& document) const;
    LayerInstance BuildLayer(const AnimationLayer& layer, const FormLoader& loader) const;
    void Adopt(std::shared_ptr<const AnimationDocument> document, std::vector<LayerInstance> layers);
    // Evaluates the layer's channels, places and lays out its element and writes its bindings, then
    // does the same for its children; none when the layer is not drawn.
    std::optional<Gfx::Rect> Prepare(const LayerInstance& layer, float time);
    void Paint(Gfx::Canvas& canvas, const LayerInstance& layer);

    std::shared_ptr<const AnimationDocument> m_document;
    std::string m_source;
    std::string m_loadedSource;
    bool m_reloadRequested = false;
    std::vector<LayerInstance> m_layers;
    ControlRegistry* m_registry = nullptr;
    std::optional<std::string> m_assetFolder;
    PathResolver m_pathResolver;
    float m_speed = 1;
    float m_time = 0;
    bool m_autoPlay = true;
    bool m_loop = true;
    bool m_isPlaying = false;
    std::shared_ptr<PendingLoad> m_pending;
    std::optional<std::string> m_loadError;
};

} // namespace Vantrel::Markup
