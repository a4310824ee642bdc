#include "Markup/AnimationView.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/Image.h"
#include "Markup/FormFiles.h"
#include "Markup/FormLoader.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"
#include "vt/thread_pool.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace Vantrel::Markup {

namespace {

constexpr float PlaceholderRadius = 8;
constexpr float PlaceholderStroke = 1.5f;
constexpr float PlaceholderFontSize = 12;
// Without a frame dispatcher to wake it, a view whose document is being read looks again this often.
constexpr float LoadPollSeconds = 0.05f;

template <class F> void VisitNodes(MarkupNode& node, F& visit) {
    visit(node);
    for (auto& child : node.Children)
        VisitNodes(child, visit);
}

template <class F> void VisitLayers(AnimationLayer& layer, F& visit) {
    if (layer.Element) VisitNodes(*layer.Element, visit);
    for (auto& child : layer.Layers)
        VisitLayers(child, visit);
}

template <class F> void VisitElements(UiElement& element, F& visit) {
    visit(element);
    for (const auto& child : element.Children())
        VisitElements(*child, visit);
}

// Elements draw a little past their bounds (strokes, anti-aliased edges, shadows); a fading layer's
// offscreen copy leaves them this much room.
constexpr float OverdrawMargin = 16;

// The element's bounds and those of everything inside it.
Gfx::Rect SubtreeBounds(const UiElement& element) {
    Gfx::Rect bounds = element.Bounds();
    for (const auto& child : element.Children())
        if (child->IsVisible()) bounds = bounds.Union(SubtreeBounds(*child));
    return bounds;
}

float Evaluate(const AnimationTrack* track, float time, float fallback) {
    return track ? track->Evaluate(time, fallback) : fallback;
}

std::shared_ptr<Gfx::Image> DecodeFile(const std::string& path) {
    const Gfx::ImageDecodeLimits limits;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > limits.MaxBytes) return nullptr;
    try {
        const auto bytes = vt::File::ReadAllBytes(path);
        return Gfx::Image::Decode(bytes, limits);
    } catch (const vt::Exception&) {
        // A picture that cannot be read leaves its element empty; the rest of the animation plays.
        return nullptr;
    }
}

} // namespace

// One read of a source off the frame thread. The worker writes the result, then sets Done; the frame
// thread reads the result only after it has seen Done.
struct AnimationView::PendingLoad {
    std::string Path;
    std::string Source;
    std::optional<std::string> AssetFolder;
    std::atomic<bool> Done{false};
    std::shared_ptr<AnimationDocument> Document;
    std::unordered_map<std::string, std::shared_ptr<Gfx::Image>> Images;
    std::optional<std::string> Error;

    void Run();
    void ResolveAssets(AnimationDocument& document);
};

void AnimationView::PendingLoad::Run() {
    try {
        if (AssetFolder && !FormFiles::IsInside(*AssetFolder, Path)) {
            Error = FormFiles::OutsideMessage({Source});
            return;
        }
        if (!vt::File::Exists(Path)) return;
        const auto text = FormFiles::Read(Path);
        if (!text) {
            Error = "The animation '" + Source + "' cannot be read, or is bigger than a document may be.";
            return;
        }
        auto document = std::make_shared<AnimationDocument>(AnimationJson::Deserialize(*text));
        ResolveAssets(*document);
        if (!Error) Document = std::move(document);
    } catch (const std::exception&) {
        Error = vt::MessageOf(std::current_exception());
    }
}

// Every file a layer names is resolved against the document's own folder; for one of the user's forms
// it must lie inside the forms folder. Pictures are decoded here, so the frame thread never reads them.
void AnimationView::PendingLoad::ResolveAssets(AnimationDocument& document) {
    const auto folder = vt::Path::GetDirectoryName(vt::Path::GetFullPath(Path));
    std::vector<std::string> rejected;
    auto visit = [&](MarkupNode& node) {
        auto* source = node.Properties.Find("Source");
        if (!source || source->ValueKind() != vt::json::JsonValueKind::String || source->GetString().empty())
            return;
        const auto written = source->GetString();
        const auto full = FormFiles::FullPath(folder, written);
        if (AssetFolder && !FormFiles::IsInside(*AssetFolder, full)) {
            if (std::find(rejected.begin(), rejected.end(), written) == rejected.end())
                rejected.push_back(written);
            return;
        }
        const auto canonical = FormFiles::Canonical(full);
        *source = vt::json::Value::String(canonical);
        if (vt::text::EqualsIgnoreCase(node.Type, "Image") && !Images.contains(canonical))
            Images.emplace(canonical, DecodeFile(canonical));
    };
    for (auto& layer : document.Layers)
        VisitLayers(layer, visit);
    if (!rejected.empty()) Error = FormFiles::OutsideMessage(rejected);
}

void AnimationView::SetSource(std::string value) {
    if (value == m_source) return;
    m_source = std::move(value);
    m_loadedSource.clear();
    // A read still under way for the old source is left to finish; its result is not taken.
    m_pending.reset();
}

void AnimationView::Reload() {
    m_reloadRequested = true;
    RequestFrame();
}

void AnimationView::SetDocument(std::shared_ptr<const AnimationDocument> value) {
    std::vector<LayerInstance> layers;
    if (value) {
        try {
            layers = BuildLayers(*value);
        } catch (...) {
            Adopt(nullptr, {});
            throw;
        }
    }
    Adopt(std::move(value), std::move(layers));
}

void AnimationView::Adopt(std::shared_ptr<const AnimationDocument> document,
                          std::vector<LayerInstance> layers) {
    m_document = std::move(document);
    m_layers = std::move(layers);
    m_time = 0;
    m_isPlaying = m_document && m_autoPlay;
}

std::vector<AnimationView::LayerInstance>
AnimationView::BuildLayers(const AnimationDocument& document) const {
    std::vector<LayerInstance> layers;
    if (document.Layers.empty()) return layers;
    // Layers are built with the controls of the form that holds the view; a view made in code gets
    // them through SetRegistry.
    const FormLoader loader(m_registry);
    layers.reserve(document.Layers.size());
    for (const auto& layer : document.Layers)
        layers.push_back(BuildLayer(layer, loader));
    return layers;
}

AnimationView::LayerInstance AnimationView::BuildLayer(const AnimationLayer& layer,
                                                       const FormLoader& loader) const {
    LayerInstance instance;
    instance.Layer = &layer;
    instance.X = layer.Track("x");
    instance.Y = layer.Track("y");
    instance.Scale = layer.Track("scale");
    instance.Rotation = layer.Track("rotation");
    instance.Opacity = layer.Track("opacity");
    instance.Width = layer.Track("width");
    instance.Height = layer.Track("height");
    if (layer.Element) {
        FormDocument document;
        document.Version = 1;
        document.Root = *layer.Element;
        instance.Element = loader.Load(document).Root;
        instance.Authored = instance.Element->Bounds();
        // Views nested in a layer belong to the same form as this one.
        auto confine = [this](UiElement& element) {
            if (auto* view = dynamic_cast<AnimationView*>(&element)) view->SetAssetFolder(m_assetFolder);
        };
        VisitElements(*instance.Element, confine);
        for (const auto& track : layer.Tracks) {
            if (!AnimationChannels::IsProperty(track.Channel)) continue;
            if (auto binding = AnimationChannels::Bind(instance.Element, track.Channel))
                instance.Bindings.emplace_back(&track, *binding);
        }
    }
    instance.Children.reserve(layer.Layers.size());
    for (const auto& child : layer.Layers)
        instance.Children.push_back(BuildLayer(child, loader));
    return instance;
}

std::string AnimationView::ResolveSourcePath(const std::string& source, const PathResolver& resolver) {
    if (vt::Path::IsPathRooted(source)) return source;
    if (resolver) {
        auto resolved = resolver(source);
        if (!resolved.empty()) return resolved;
    }
    return vt::Path::Combine(vt::Environment::BaseDirectory(), source);
}

void AnimationView::EnsureSourceLoaded() {
    TakeFinishedLoad();
    if (m_loadedSource == m_source && !m_reloadRequested) return;
    m_reloadRequested = false;
    m_loadedSource = m_source;
    if (m_source.empty()) {
        m_pending.reset();
        m_loadError.reset();
        Adopt(nullptr, {});
        return;
    }
    StartLoad();
}

void AnimationView::StartLoad() {
    auto load = std::make_shared<PendingLoad>();
    load->Source = m_source;
    load->AssetFolder = m_assetFolder;
    const auto scene = Scene();
    try {
        load->Path = ResolveSourcePath(m_source, m_pathResolver);
    } catch (const std::exception&) {
        m_pending.reset();
        m_loadError = vt::MessageOf(std::current_exception());
        Adopt(nullptr, {});
        return;
    }
    // A read still under way for an older source is left to finish; its result is not taken.
    m_pending = load;
    std::shared_ptr<FrameDispatcher> dispatcher = scene ? scene->Dispatcher() : nullptr;
    std::weak_ptr<UiElement> self = weak_from_this();
    vt::ThreadPool::QueueUserWorkItem([load, dispatcher, self] {
        load->Run();
        load->Done.store(true, std::memory_order_release);
        // Posted work wakes a sleeping frame loop; the frame takes the document.
        if (dispatcher)
            dispatcher->Post([self] {
                if (auto element = self.lock()) static_cast<AnimationView&>(*element).TakeFinishedLoad();
            });
    });
}

void AnimationView::TakeFinishedLoad() {
    if (!m_pending || !m_pending->Done.load(std::memory_order_acquire)) return;
    const auto load = std::move(m_pending);
    m_pending.reset();
    m_loadError = load->Error;
    if (!load->Document) {
        Adopt(nullptr, {});
        return;
    }
    try {
        auto layers = BuildLayers(*load->Document);
        auto givePicture = [&load](UiElement& element) {
            auto* image = dynamic_cast<Image*>(&element);
            if (!image || image->Bitmap() || !image->Source()) return;
            if (auto found = load->Images.find(*image->Source()); found != load->Images.end())
                image->SetBitmap(found->second);
        };
        for (auto& layer : layers) {
            auto visit = [&](auto& self, LayerInstance& instance) -> void {
                if (instance.Element) VisitElements(*instance.Element, givePicture);
                for (auto& child : instance.Children)
                    self(self, child);
            };
            visit(visit, layer);
        }
        Adopt(load->Document, std::move(layers));
    } catch (const std::exception&) {
        m_loadError = vt::MessageOf(std::current_exception());
        Adopt(nullptr, {});
    }
    RequestFrame();
}

void AnimationView::Advance(float seconds) {
    if (!m_isPlaying || !m_document || !(m_document->Duration > 0)) return;
    const float duration = m_document->Duration;
    m_time += seconds * m_speed;
    if (m_time >= duration) {
        if (m_loop) {
            m_time = std::fmod(m_time, duration);
        } else {
            m_time = duration;
            m_isPlaying = false;
            Completed.Raise();
        }
    } else if (m_time < 0) {
        // A fast reverse can step back more than one run; the remainder keeps the playhead inside it.
        if (m_loop) {
            m_time = std::fmod(m_time, duration);
            if (m_time < 0) m_time += duration;
        } else {
            m_time = 0;
        }
    }
}

void AnimationView::Update(float seconds) {
    EnsureSourceLoaded();
    Advance(seconds);
    UiElement::Update(seconds);
    if (m_isPlaying) RequestFrame();
    if (m_pending) RequestFrameIn(LoadPollSeconds);
}

void AnimationView::OnDraw(Gfx::Canvas& canvas) {
    if (!m_document || !(m_document->Width > 0) || !(m_document->Height > 0)) {
        DrawPlaceholder(canvas);
        return;
    }
    const auto& b = Bounds();
    const float s = std::min(b.Width() / m_document->Width, b.Height() / m_document->Height);
    if (!(s > 0)) return;
    canvas.Save();
    canvas.ClipRect(b, false);
    canvas.Translate(b.Left + b.Width() * 0.5f - m_document->Width * s * 0.5f,
                     b.Top + b.Height() * 0.5f - m_document->Height * s * 0.5f);
    canvas.Scale(s, s);
    // Every track is evaluated and every element laid out here; only the rasterising is split into
    // bands, each drawing the layers whose bounds reach into its rows.
    bool any = false;
    for (const auto& layer : m_layers)
        any = Prepare(layer, m_time).has_value() || any;
    if (any)
        canvas.DrawInBands([this](Gfx::Canvas& c) {
            for (const auto& layer : m_layers)
                Paint(c, layer);
        });
    canvas.Restore();
}

void AnimationView::DrawLayer(Gfx::Canvas& canvas, const LayerInstance& layer) {
    if (Prepare(layer, m_time)) Paint(canvas, layer);
}

std::optional<Gfx::Rect> AnimationView::Prepare(const LayerInstance& layer, float t) {
    auto& frame = layer.Frame;
    frame.Shown = false;
    if (layer.Layer->Hidden) return std::nullopt;
    const float scale = Evaluate(layer.Scale, t, 1);
    const float rotation = Evaluate(layer.Rotation, t, 0);
    frame.X = Evaluate(layer.X, t, 0);
    frame.Y = Evaluate(layer.Y, t, 0);
    frame.Opacity = std::clamp(Evaluate(layer.Opacity, t, 1), 0.0f, 1.0f);
    if (!(frame.Opacity > 0)) return std::nullopt;
    frame.Shown = true;
    frame.Turns = rotation != 0 || std::fabs(scale - 1) > 0.0001f;
    const auto turn =
        Gfx::Matrix::Concat(Gfx::Matrix::MakeRotate(rotation), Gfx::Matrix::MakeScale(scale, scale));
    frame.Turn = frame.Turns ? turn : Gfx::Matrix::Identity();
    Gfx::Rect content;
    if (layer.Element) {
        const auto& a = layer.Authored;
        const float width = Evaluate(layer.Width, t, a.Width());
        const float height = Evaluate(layer.Height, t, a.Height());
        const Gfx::Rect rect{a.Left, a.Top, a.Left + width, a.Top + height};
        layer.Element->Place(rect);
        for (const auto& [track, binding] : layer.Bindings)
            AnimationChannels::Apply(layer.Element, binding, track->Evaluate(t, binding.Authored));
        if (frame.Turns) {
            // About the element's centre.
            const float cx = (rect.Left + rect.Right) * 0.5f;
            const float cy = (rect.Top + rect.Bottom) * 0.5f;
            frame.Turn = Gfx::Matrix::Concat(Gfx::Matrix::MakeTranslate(cx, cy),
                                             Gfx::Matrix::Concat(turn, Gfx::Matrix::MakeTranslate(-cx, -cy)));
        }
        layer.Element->Layout();
        content = SubtreeBounds(*layer.Element).Inflate(OverdrawMargin, OverdrawMargin);
    }
    for (const auto& child : layer.Children)
        if (const auto bounds = Prepare(child, t)) content = content.Union(*bounds);
    frame.Bounds =
        Gfx::Matrix::Concat(Gfx::Matrix::MakeTranslate(frame.X, frame.Y), frame.Turn).MapRect(content);
    return frame.Bounds;
}

void AnimationView::Paint(Gfx::Canvas& canvas, const LayerInstance& layer) {
    const auto& frame = layer.Frame;
    if (!frame.Shown) return;
    if (frame.Opacity < 1)
        canvas.SaveLayerAlpha(frame.Bounds, static_cast<uint8_t>(static_cast<int>(frame.Opacity * 255)));
    else
        canvas.Save();
    canvas.Translate(frame.X, frame.Y);
    if (frame.Turns) canvas.Concat(frame.Turn);
    if (layer.Element) layer.Element->Draw(canvas);
    for (const auto& child : layer.Children)
        Paint(canvas, child);
    canvas.Restore();
}

void AnimationView::DrawPlaceholder(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    static const auto dash = std::make_shared<const std::vector<float>>(std::vector<float>{6, 4});
    auto stroke = Gfx::Paint::MakeStroke(theme.Colors.Border, PlaceholderStroke, true);
    stroke.Dash = dash;
    const auto& b = Bounds();
    canvas.DrawRoundRect(b, PlaceholderRadius, PlaceholderRadius, stroke);
    const std::string text =
        m_source.empty() ? std::string(NoAnimationText) : std::string(NotFoundPrefix) + m_source;
    const auto font = theme.Typography.Font(PlaceholderFontSize);
    GlyphFallback::Draw(canvas, text, (b.Left + b.Right) * 0.5f, (b.Top + b.Bottom) * 0.5f,
                        Gfx::TextAlign::Center, font, Gfx::Paint(theme.Colors.TextMuted));
}

} // namespace Vantrel::Markup
