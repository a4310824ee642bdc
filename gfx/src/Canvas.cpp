/*
 * Draws shapes, text and images on a Cairo context, and can instead keep the calls in a Recording
 * that is replayed over horizontal bands of the surface. Shape calls build a path and pass it to
 * Impl::Finish, which fills or strokes it directly, through a group, or through a blurred mask.
 * While recording, drawing is only noted with the device pixels it may touch, but saves,
 * transforms and clips still act on the Cairo context, since those pixels are worked out from the
 * current matrix. DrawInBands runs the caller's function once with recording on, and Replay later
 * sends the entries to each band's canvas, leaving out what misses the band. Blurred masks are
 * shared by all drawing threads through one cache.
 */
#include "GfxInternal.h"
#include "Recording.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <mutex>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Gfx {

namespace {

// Blurred masks of shapes drawn again frame after frame (shadows under cards, menus and bars): the
// blur costs far more than compositing, so a mask is kept while the same shape at the same place in
// device space keeps being asked for. The budget holds the shadows of a few frames' worth of shapes:
// every size a window or a dialog is resized through makes masks of its own, which must fall out
// rather than pile up.
//
// One cache serves every drawing thread, as the bands of a frame blur the parts of one shadow on
// several threads; its lock is held to look up and to keep, never over a blur. A budget per thread
// would be one for every band's thread, each filled over a long session.
//
// A mask is kept only once its shape has been blurred a second time on one thread within half a
// second, as a shape drawn frame after frame is. Most shapes are blurred once: a shadow drawn straight
// on its first frame and then from a picture of its own, the picture's own drawing, a shape on its way
// somewhere; and once more on a later visit to their page, when their pictures have fallen out.
// Kept then, those would fill the budget with masks that are never asked for again. The latest mask a thread made stays on hand
// besides, for the same shape drawn again straight after under another clip.
class BlurredMaskCache {
public:
    // 6 MiB, counted as stride times height of the kept masks. Three masks of LargestMask fit
    // exactly; a fourth drives out the least recently used.
    static constexpr std::size_t ByteBudget = 6u << 20;
    // A mask of a dialog the size of a large window is kept too.
    static constexpr std::size_t LargestMask = 2u << 20;
    // The shapes a thread blurred once lately, by a hash of their key, for as long as a blur of the
    // same shape counts as its next frame's.
    static constexpr std::size_t SeenLimit = 4096;
    static constexpr std::chrono::milliseconds SeenFor{500};

    // A new reference to the kept mask, or null.
    cairo_surface_t* Find(const std::string& key) {
        {
            std::lock_guard lock(m_mutex);
            auto found = m_index.find(key);
            if (found != m_index.end()) {
                // splice moves the node without invalidating iterators, so the one stored in
                // m_index stays good. The front of the list is the mask used last, which makes the
                // back the next to be dropped.
                m_order.splice(m_order.begin(), m_order, found->second);
                // The reference is taken while the lock is held: once it is released, another
                // thread's Insert may evict this entry and drop the cache's own reference.
                return cairo_surface_reference(found->second->mask);
            }
        }
        // The thread's own latest mask needs no lock, as no other thread can reach it.
        auto& mine = Mine();
        if (mine.latest && key == mine.latestKey) return cairo_surface_reference(mine.latest);
        return nullptr;
    }

    // The mask just made for key: kept when this thread blurred the shape before, otherwise only on
    // hand until the thread makes its next one.
    void Insert(std::string key, cairo_surface_t* mask) {
        // The real memory is counted, row padding included: a mask 101 pixels wide has a Cairo
        // stride of 104, so 50 rows count as 5200 bytes.
        std::size_t bytes = std::size_t(cairo_image_surface_get_stride(mask)) *
                            std::size_t(cairo_image_surface_get_height(mask));
        // An oversized mask leaves before it is noted or put on hand, so such a shape is blurred
        // again at each draw. A mask of exactly 2 MiB still passes.
        if (bytes > LargestMask) return;
        auto& mine = Mine();
        // SeenBefore changes what it reports on: the first call notes the shape and the next one
        // uses the note up. It must therefore be asked once for each mask made.
        if (!mine.SeenBefore(key)) {
            if (mine.latest) cairo_surface_destroy(mine.latest);
            // The cache takes a reference of its own here and below; the caller keeps its
            // reference and still has to destroy it.
            mine.latest = cairo_surface_reference(mask);
            mine.latestKey = std::move(key);
            return;
        }
        // Evicted masks are gathered here and destroyed after the lock is released, so freeing
        // their pixels does not hold up other drawing threads.
        std::vector<cairo_surface_t*> dropped;
        {
            std::lock_guard lock(m_mutex);
            // Another thread may have kept the same shape meanwhile.
            if (m_index.contains(key)) return;
            // The entry copies the key before the next line moves it into the index. Eviction
            // needs that copy to find the index entry that belongs to the list's last node.
            m_order.push_front({key, cairo_surface_reference(mask), bytes});
            m_index.emplace(std::move(key), m_order.begin());
            m_bytes += bytes;
            // Drops from the least recently used end: 5 MiB kept plus a new 2 MiB mask makes 7, so
            // entries go until 6 or less remain. The new mask sits at the front and is at most 2
            // MiB, so it cannot be evicted by its own arrival.
            while (m_bytes > ByteBudget && !m_order.empty()) {
                auto& last = m_order.back();
                m_bytes -= last.bytes;
                dropped.push_back(last.mask);
                // The index entry goes first, because last.key lives in the list node that
                // pop_back frees.
                m_index.erase(last.key);
                m_order.pop_back();
            }
        }
        for (auto* surface : dropped)
            cairo_surface_destroy(surface);
    }

    // Counts the shared masks only; the latest mask each thread holds for itself is not part of
    // the budget.
    std::size_t BytesKept() {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    // One kept mask, with one owned reference to its surface. The byte count is stored so that
    // eviction subtracts exactly what Insert added.
    struct Entry {
        std::string key;
        cairo_surface_t* mask;
        std::size_t bytes;
    };

    // What one thread keeps to itself.
    struct PerThread {
        // A note that a shape was blurred once. Only the hash is held, so two shapes with equal
        // hashes count as one; that can only make a mask be kept early, since Find compares whole
        // keys.
        struct Seen {
            std::size_t hash;
            std::chrono::steady_clock::time_point at;
        };
        // Newest first, with an index from hash to node. Every change must touch both, or the
        // index would hold iterators to erased nodes.
        std::list<Seen> seen;
        std::unordered_map<std::size_t, std::list<Seen>::iterator> seenIndex;
        // An owned reference, or null until the thread has made its first mask that is noted
        // rather than kept.
        cairo_surface_t* latest = nullptr;
        std::string latestKey;

        // Runs as the thread ends, which is when its thread_local goes.
        ~PerThread() {
            if (latest) cairo_surface_destroy(latest);
        }

        // Whether the thread blurred the shape lately; notes it when not.
        bool SeenBefore(const std::string& key) {
            const auto now = std::chrono::steady_clock::now();
            // Notes are added at the front and never moved, so the oldest is at the back and the
            // loop can stop at the first one still fresh. The trim comes before the new note is
            // added, so the list can hold one more than SeenLimit.
            while (!seen.empty() && (seen.size() > SeenLimit || now - seen.back().at > SeenFor)) {
                seenIndex.erase(seen.back().hash);
                seen.pop_back();
            }
            const std::size_t hash = std::hash<std::string>{}(key);
            auto found = seenIndex.find(hash);
            if (found != seenIndex.end()) {
                // The note is used up. With shapes A and B drawn in turn, A's mask is put on hand,
                // B's replaces it, and A's second blur a frame later finds A's note and is kept.
                // Should that mask be evicted later, A has to be blurred twice again to return.
                seen.erase(found->second);
                seenIndex.erase(found);
                return true;
            }
            seen.push_front({hash, now});
            seenIndex.emplace(hash, seen.begin());
            return false;
        }
    };

    // The state belongs to the thread, not to a cache object: a second BlurredMaskCache would
    // share it. BlurredMasks makes just one.
    static PerThread& Mine() {
        thread_local PerThread mine;
        return mine;
    }

    // Guards the list, the index and the byte count below, which must change together.
    std::mutex m_mutex;
    // Most recently used first; each entry owns a reference to its mask.
    std::list<Entry> m_order;
    // Holds list iterators, which stay valid while other entries come, go or move.
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    // The sum of bytes over m_order.
    std::size_t m_bytes = 0;
};

// Never destroyed: drawing threads may still draw while the program's statics are torn down.
BlurredMaskCache& BlurredMasks() {
    static auto* cache = new BlurredMaskCache;
    return *cache;
}

// Counts the blurs actually run on all threads, not the shapes drawn: a shape served from the
// cache adds nothing. Atomic because bands blur at the same time.
std::atomic<std::uint64_t> masksMade = 0;

// Appends the object's raw bytes, so it suits plain values without padding, such as ints, doubles
// and matrices of doubles. Padding bytes could differ between equal values and make the look-up
// miss.
template <class T> void AppendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Throws for Modulate, which the recording paths rely on: they call it just for that, so a bad
// mode is refused at the drawing call and not during replay. Modes not listed draw as source-over.
cairo_operator_t Operator(BlendMode mode) {
    switch (mode) {
    case BlendMode::Src:
        return CAIRO_OPERATOR_SOURCE;
    case BlendMode::Clear:
        return CAIRO_OPERATOR_CLEAR;
    case BlendMode::DstOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::SrcIn:
        return CAIRO_OPERATOR_IN;
    case BlendMode::DstIn:
        return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DstOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::SrcATop:
        return CAIRO_OPERATOR_ATOP;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Plus:
        return CAIRO_OPERATOR_ADD;
    case BlendMode::Modulate:
        throw vt::NotSupportedException("The Modulate blend mode is for colour filters, not for drawing.");
    default:
        return CAIRO_OPERATOR_OVER;
    }
}

// Cairo takes its arguments column by column (xx, yx, xy, yy, x0, y0), hence SkewY before SkewX.
// The result maps x to ScaleX * x + SkewX * y + TransX.
cairo_matrix_t ToCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.ScaleX, m.SkewY, m.SkewX, m.ScaleY, m.TransX, m.TransY);
    return c;
}

void SetColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
}

// Adds to whatever path the context already holds, so callers start with cairo_new_path. The index
// into the points moves in step with the verbs: one point for a move or line, two for a quad,
// three for a cubic, none for a close.
void AppendPath(cairo_t* cr, const Path& path) {
    auto points = path.Points();
    std::size_t pi = 0;
    Point current{};
    for (PathVerb verb : path.Verbs()) {
        switch (verb) {
        case PathVerb::Move:
            current = points[pi++];
            cairo_move_to(cr, current.X, current.Y);
            break;
        case PathVerb::Line:
            current = points[pi++];
            cairo_line_to(cr, current.X, current.Y);
            break;
        case PathVerb::Quad: {
            // Cairo has no quadratic curves; the same curve as a cubic.
            Point c = points[pi], e = points[pi + 1];
            pi += 2;
            // Each cubic control point lies two thirds of the way from an end to the quadratic
            // one. From (0, 0) with control (3, 3) to (6, 0), they come out as (2, 2) and (4, 2).
            cairo_curve_to(cr, current.X + 2.0 / 3 * (c.X - current.X),
                           current.Y + 2.0 / 3 * (c.Y - current.Y), e.X + 2.0 / 3 * (c.X - e.X),
                           e.Y + 2.0 / 3 * (c.Y - e.Y), e.X, e.Y);
            current = e;
            break;
        }
        case PathVerb::Cubic: {
            Point a = points[pi], b = points[pi + 1], e = points[pi + 2];
            pi += 3;
            cairo_curve_to(cr, a.X, a.Y, b.X, b.Y, e.X, e.Y);
            current = e;
            break;
        }
        case PathVerb::Close:
            cairo_close_path(cr);
            break;
        }
    }
    // The fill rule belongs to the context and outlasts the path, which is why the other shape
    // builders set winding again instead of assuming it.
    cairo_set_fill_rule(cr, path.FillType() == PathFillType::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                     : CAIRO_FILL_RULE_WINDING);
}

void AppendRoundRect(cairo_t* cr, const RoundRect& rrect) {
    const Rect& r = rrect.Rect;
    float rx = rrect.EffectiveRadiusX(), ry = rrect.EffectiveRadiusY();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // One flat radius is enough to make the corners square, so 8 by 0 is drawn as a plain
    // rectangle.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        return;
    }
    if (rx == ry) {
        constexpr double half = std::numbers::pi / 2;
        // Without a new sub-path, cairo_arc would draw a line from any earlier current point to
        // the first corner. The arcs run clockwise from the top right, and Cairo joins each to the
        // next with the straight edge between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, r.Right - rx, r.Top + rx, rx, -half, 0);
        cairo_arc(cr, r.Right - rx, r.Bottom - rx, rx, 0, half);
        cairo_arc(cr, r.Left + rx, r.Bottom - rx, rx, half, 2 * half);
        cairo_arc(cr, r.Left + rx, r.Top + rx, rx, 2 * half, 3 * half);
        cairo_close_path(cr);
        return;
    }
    // Elliptical corners go through Path, as cairo_arc draws only circles under the current
    // matrix.
    Path path;
    path.AddRoundRect(rrect);
    AppendPath(cr, path);
}

void AppendOval(cairo_t* cr, const Rect& oval) {
    // An empty oval adds nothing. Scaling by a zero width or height would give a matrix that
    // cannot be inverted, and Cairo would then refuse all further drawing on the context.
    if (oval.IsEmpty()) return;
    cairo_save(cr);
    cairo_translate(cr, oval.CenterX(), oval.CenterY());
    cairo_scale(cr, oval.Width() / 2, oval.Height() / 2);
    cairo_new_sub_path(cr);
    // A unit circle under the scaled matrix becomes the oval. The path is not part of what
    // cairo_restore brings back, so the shape stays while the matrix returns, and a later stroke
    // has an even width all round.
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Device pixels per local unit (the geometric mean of the two axes).
double DeviceScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The square root of the determinant's size: axes scaled by 2 and 8 give 4, and a rotation or
    // a mirror changes nothing.
    return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
}

// The table is filled once, under call_once, and only read afterwards, so threads share it without
// a lock.
std::once_flag g_optionsOnce;
cairo_font_options_t* g_options[3][4];

} // namespace

// Returns an entry of the shared table, which stays the table's own: a caller neither changes nor
// destroys it.
cairo_font_options_t* FontOptionsFor(FontEdging edging, FontHinting hinting) {
    std::call_once(g_optionsOnce, [] {
        static constexpr cairo_antialias_t antialias[3] = {CAIRO_ANTIALIAS_NONE, CAIRO_ANTIALIAS_GRAY,
                                                           CAIRO_ANTIALIAS_SUBPIXEL};
        static constexpr cairo_hint_style_t hints[4] = {CAIRO_HINT_STYLE_NONE, CAIRO_HINT_STYLE_SLIGHT,
                                                        CAIRO_HINT_STYLE_MEDIUM, CAIRO_HINT_STYLE_FULL};
        for (int e = 0; e < 3; ++e)
            for (int h = 0; h < 4; ++h) {
                cairo_font_options_t* options = cairo_font_options_create();
                cairo_font_options_set_antialias(options, antialias[e]);
                cairo_font_options_set_hint_style(options, hints[h]);
                // Pen positions come from our own unhinted advances; metrics hinting would not apply.
                cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
                cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
                g_options[e][h] = options;
            }
    });
    // Values outside the enumerations fall to the nearest end, so an edging of 7 reads row 2 and
    // never past the table.
    return g_options[std::clamp(int(edging), 0, 2)][std::clamp(int(hinting), 0, 3)];
}

// What stands behind one Canvas: the Cairo context and the facts Cairo does not keep for it, such
// as open layers and a band's known clip interior. A canvas draws directly, records, or is a
// band's; DrawInBands keeps a band's canvas from starting to record.
struct Canvas::Impl {
    // Owned, and destroyed with the Impl. The target below is a plain pointer that the Impl does
    // not release; the context holds its own reference to it.
    cairo_t* cr = nullptr;
    cairo_surface_t* target = nullptr;
    // The whole surface in device pixels (a band's canvas draws into part of it).
    Rect surfaceBounds;
    // Set while the canvas records for bands: drawing calls are kept there, state changes are applied
    // here as well so queries answer as when drawing directly.
    Recording* recording = nullptr;
    // A band's canvas draws on a thread of its own: images shared with other bands are drawn through
    // a surface of its own over the same pixels (Cairo's image sources are not safe to share).
    bool band = false;
    // A group pushed by SaveLayerAlpha. saveCount is the canvas's count just after that save, by
    // which Restore tells a layer's restore from a plain one.
    struct Layer {
        int saveCount;
        std::uint8_t alpha;
    };
    std::vector<Layer> layers;
    // A band's clip interior at each save level (the last is the current one).
    std::vector<ClipInterior> clips;
    // Buffers kept between calls, so that drawing text does not allocate them anew each time.
    std::vector<cairo_glyph_t> glyphs;
    GlyphRun textRun;

    ~Impl() {
        if (cr) cairo_destroy(cr);
    }

    // Narrows a band's clip interior by a rectangle clipped with the current transform (with round
    // corners when curved).
    void NarrowClip(const Rect& local, bool curved = false) {
        // Nothing is tracked except on a band's canvas, as only its glyph drawing reads the
        // interior.
        if (!band || clips.empty()) return;
        ClipInterior& clip = clips.back();
        // Once curved, the clip stays so until the Restore that pops this level, since later clips
        // can only narrow it.
        clip.Curved = clip.Curved || curved;
        if (!clip.Inside) return;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // Under a rotation, skew or mirror the rectangle no longer maps simply to upright device
        // edges, so the interior becomes unknown. It stays unknown at this level, whatever
        // rectangles are clipped after it.
        if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) {
            clip.Inside.reset();
            return;
        }
        // With a scale of 1.5 and no offset, local 1 to 5 maps to 1.5 to 7.5. Rounding inward
        // gives 2 to 7, leaving out the two edge pixels that are covered only in part.
        const double left = m.xx * double(local.Left) + m.x0, right = m.xx * double(local.Right) + m.x0;
        const double top = m.yy * double(local.Top) + m.y0, bottom = m.yy * double(local.Bottom) + m.y0;
        // Only the pixels the clip covers whole.
        const Rect inside = Rect::FromLTRB(float(std::ceil(left)), float(std::ceil(top)), float(std::floor(right)),
                                           float(std::floor(bottom)));
        NarrowInside(clip, inside);
    }

    static void NarrowInside(ClipInterior& clip, const Rect& pixels) {
        if (!clip.Inside) return;
        // A reference into the very optional assigned below; it works because the new rectangle is
        // complete before the assignment. The outer max keeps right from falling below left: 0 to
        // 10 narrowed by 20 to 30 gives 20 to 20, not 20 to 10.
        const Rect& was = *clip.Inside;
        clip.Inside = Rect::FromLTRB(std::max(was.Left, pixels.Left), std::max(was.Top, pixels.Top),
                                     std::max(std::max(was.Left, pixels.Left), std::min(was.Right, pixels.Right)),
                                     std::max(std::max(was.Top, pixels.Top), std::min(was.Bottom, pixels.Bottom)));
    }

    // A shader takes the place of both colour and colour filter. The paint's alpha is not applied
    // to it here; callers do that when they composite.
    void SetSource(const Paint& paint) {
        if (paint.Shader)
            cairo_set_source(cr, paint.Shader->GetImpl().pattern);
        else
            SetColor(cr, paint.ColorFilter ? paint.ColorFilter->Apply(paint.Color) : paint.Color);
    }

    void SetStroke(const Paint& paint) {
        double width = paint.StrokeWidth;
        // Written so that a NaN width is a hairline too, along with zero and negative widths.
        if (!(width > 0)) {
            // A hairline: one device pixel whatever the transform.
            double dx = 1, dy = 0;
            // One device pixel measured back in local units: at a scale of 4 the width becomes
            // 0.25, which the transform brings back to 1.
            cairo_device_to_user_distance(cr, &dx, &dy);
            width = std::hypot(dx, dy);
        }
        cairo_set_line_width(cr, width);
        static constexpr cairo_line_cap_t caps[3] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                                     CAIRO_LINE_CAP_SQUARE};
        static constexpr cairo_line_join_t joins[3] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                       CAIRO_LINE_JOIN_BEVEL};
        // The enumerators index these tables, so their order must match that of StrokeCap and
        // StrokeJoin.
        cairo_set_line_cap(cr, caps[int(paint.StrokeCap)]);
        cairo_set_line_join(cr, joins[int(paint.StrokeJoin)]);
        cairo_set_miter_limit(cr, paint.StrokeMiter);
        if (paint.Dash && paint.Dash->size() >= 2) {
            double dashes[16];
            // At most 16 lengths are used; later ones are ignored. Negative lengths are raised to
            // zero below, because Cairo puts the context in an error state for them.
            const auto count = std::min<std::size_t>(paint.Dash->size(), std::size(dashes));
            bool visible = false;
            for (std::size_t i = 0; i < count; ++i) {
                dashes[i] = std::max(0.0f, (*paint.Dash)[i]);
                visible = visible || dashes[i] > 0;
            }
            // An all-zero pattern would make Cairo refuse the context; it strokes solid instead.
            if (visible)
                cairo_set_dash(cr, dashes, int(count), 0);
            else
                cairo_set_dash(cr, nullptr, 0, 0);
        } else {
            // The dash stays on the context between calls, so a solid stroke has to clear what an
            // earlier paint set.
            cairo_set_dash(cr, nullptr, 0, 0);
        }
    }

    void Cover(PaintStyle style, const Paint& paint) {
        switch (style) {
        case PaintStyle::Fill:
            cairo_fill(cr);
            break;
        case PaintStyle::Stroke:
            SetStroke(paint);
            cairo_stroke(cr);
            break;
        case PaintStyle::StrokeAndFill:
            // The path is preserved for the stroke that follows; a plain fill would use it up.
            cairo_fill_preserve(cr);
            SetStroke(paint);
            cairo_stroke(cr);
            break;
        }
    }

    // Paints the current path with the paint, then clears the path.
    void Finish(const Paint& paint, PaintStyle style) {
        cairo_set_antialias(cr, paint.IsAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        if (paint.BlurSigma > 0) {
            Blurred(paint, style);
            return;
        }
        // Taken before any group is pushed: Operator can throw, and the group would then be left
        // open.
        cairo_operator_t op = Operator(paint.BlendMode);
        if (paint.Shader && paint.Color.Alpha() < 255) {
            // The paint's alpha scales the shader: draw into a group, composite it with that alpha.
            cairo_push_group(cr);
            SetSource(paint);
            Cover(style, paint);
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, op);
            cairo_paint_with_alpha(cr, paint.Color.Alpha() / 255.0);
        } else {
            SetSource(paint);
            cairo_set_operator(cr, op);
            Cover(style, paint);
        }
        // The operator rests at OVER between calls. The contents of a group, and images drawn
        // without a paint, rely on that and set none of their own.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }

    // Coverage drawn into an 8-bit mask in device space, blurred, then used to paint the source.
    void Blurred(const Paint& paint, PaintStyle style) {
        // The blur runs on device pixels, so the sigma grows with the transform: 3 under a scale
        // of 2 blurs with 6.
        double sigma = paint.BlurSigma * DeviceScale(cr);
        double x1, y1, x2, y2;
        if (style == PaintStyle::Fill) {
            cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
        } else {
            // Sets the width, caps and joins first, as the extents depend on them; the key and the
            // mask below read the same settings back from the context.
            SetStroke(paint);
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        }
        Rect local{float(x1), float(y1), float(x2), float(y2)};
        Matrix ctm = CurrentMatrix();
        // Room for the blur to fade out: a device sigma of 2 gives 7 pixels a side, where the
        // three box passes of radius 2 reach 6.
        double margin = std::ceil(3 * sigma) + 1;
        Rect device = ctm.MapRect(local).Inflate(float(margin), float(margin));
        // The mask covers the whole blurred shape (within the surface), not just its clipped part: the
        // clip applies when compositing, so a clip never cuts a false edge into the blur, and a shape
        // drawn under several clips (a shadow drawn around its surface in bands) reuses one mask.
        if (!device.Intersects(DeviceClip())) {
            // Each way out clears the path, as a fill or stroke would have done.
            cairo_new_path(cr);
            return;
        }
        // Cut to the whole surface and not to the band, so that each band works out the same mask
        // size and the same key.
        if (!surfaceBounds.IsEmpty()) device = device.Intersect(surfaceBounds);
        if (device.IsEmpty()) {
            cairo_new_path(cr);
            return;
        }
        int left = int(std::floor(device.Left)), top = int(std::floor(device.Top));
        int width = int(std::ceil(device.Right)) - left, height = int(std::ceil(device.Bottom)) - top;
        // Maps the shape into the mask, whose corner is at left, top. When a translate grows by 10
        // whole pixels, left grows by 10 too and this matrix stays the same, unless the surface's
        // edge cuts the mask.
        cairo_matrix_t shifted =
            ToCairo(Matrix::Concat(Matrix::MakeTranslate(float(-left), float(-top)), ctm));
        cairo_path_t* path = cairo_copy_path(cr);
        // Everything the mask's pixels depend on: its size, the shape in mask space and how it is
        // covered.
        std::string key;
        key.reserve(96 + std::size_t(path->num_data) * sizeof(cairo_path_data_t));
        AppendBytes(key, width);
        AppendBytes(key, height);
        AppendBytes(key, sigma);
        AppendBytes(key, int(style));
        AppendBytes(key, int(cairo_get_fill_rule(cr)));
        AppendBytes(key, int(cairo_get_antialias(cr)));
        // A fill does not use the line settings. Leaving them out lets equal fills share a mask
        // whatever was stroked before them.
        if (style != PaintStyle::Fill) {
            AppendBytes(key, cairo_get_line_width(cr));
            AppendBytes(key, int(cairo_get_line_cap(cr)));
            AppendBytes(key, int(cairo_get_line_join(cr)));
            AppendBytes(key, cairo_get_miter_limit(cr));
        }
        AppendBytes(key, shifted);
        key.append(reinterpret_cast<const char*>(path->data),
                   std::size_t(path->num_data) * sizeof(cairo_path_data_t));
        // On a hit as on a miss, this method ends up with one reference to the mask, released at
        // its end.
        cairo_surface_t* mask = BlurredMasks().Find(key);
        if (!mask) {
            mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
            cairo_t* mc = cairo_create(mask);
            // The matrix comes before the path: cairo_copy_path gave local coordinates, which
            // cairo_append_path places by the matrix in force.
            cairo_set_matrix(mc, &shifted);
            cairo_append_path(mc, path);
            cairo_set_fill_rule(mc, cairo_get_fill_rule(cr));
            cairo_set_antialias(mc, cairo_get_antialias(cr));
            cairo_set_line_width(mc, cairo_get_line_width(cr));
            cairo_set_line_cap(mc, cairo_get_line_cap(cr));
            cairo_set_line_join(mc, cairo_get_line_join(cr));
            cairo_set_miter_limit(mc, cairo_get_miter_limit(cr));
            // Fill and stroke each keep the path, so StrokeAndFill, which passes both tests,
            // gathers both in the one mask.
            if (style != PaintStyle::Stroke) cairo_fill_preserve(mc);
            if (style != PaintStyle::Fill) cairo_stroke_preserve(mc);
            cairo_destroy(mc);
            // Cairo's pending drawing must reach memory before BlurAlpha works on the bytes, and
            // cairo_surface_mark_dirty afterwards tells Cairo that they changed.
            cairo_surface_flush(mask);
            BlurAlpha(cairo_image_surface_get_data(mask), width, height, cairo_image_surface_get_stride(mask),
                      sigma);
            ++masksMade;
            cairo_surface_mark_dirty(mask);
            // Last of all, since from here on other threads may find the mask: its pixels must be
            // finished by then.
            BlurredMasks().Insert(std::move(key), mask);
        }
        cairo_path_destroy(path);
        cairo_new_path(cr);
        cairo_save(cr);
        // The source is set before the matrix is reset. Cairo ties a pattern to the matrix in
        // force at that moment, so a shader stays in local coordinates while the mask is placed in
        // device pixels.
        SetSource(paint);
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, Operator(paint.BlendMode));
        if (paint.Shader && paint.Color.Alpha() < 255) {
            cairo_push_group(cr);
            cairo_mask_surface(cr, mask, left, top);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, paint.Color.Alpha() / 255.0);
        } else {
            cairo_mask_surface(cr, mask, left, top);
        }
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }

    Matrix CurrentMatrix() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // Cairo's doubles are narrowed to floats, listed row by row, the reverse of ToCairo.
        return {float(m.xx), float(m.xy), float(m.x0), float(m.yx), float(m.yy), float(m.y0)};
    }

    Rect DeviceClip() const {
        cairo_save(cr);
        // The extents come in the units of the current matrix, so it is set to identity while they
        // are read and then put back.
        cairo_identity_matrix(cr);
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_restore(cr);
        Rect r{float(x1), float(y1), float(x2), float(y2)};
        // A clip that lets nothing through is always reported as the same zero rectangle, wherever
        // Cairo places its empty extents.
        return r.IsEmpty() ? Rect{} : r;
    }

    // Keeps a state change, or a call that covers the whole clip.
    void Record(Recording::Command&& call) { recording->Add(std::move(call), std::nullopt); }

    // Keeps a drawing call with the device pixels it can touch: the local bounds of its geometry widened
    // by the stroke, the blur and a pixel of antialiasing.
    void Record(Recording::Command&& call, Rect local, const Paint& paint, PaintStyle style) {
        Operator(paint.BlendMode); // refuses what cannot be drawn now, not later on a band
        if (style != PaintStyle::Fill) {
            // A mitred corner can reach out by half the width times the miter limit: width 4 with
            // limit 10 gives 20. The floor of 1.5 covers the corners of square caps, which reach
            // about 1.42 half widths.
            float half =
                (paint.StrokeWidth > 0 ? paint.StrokeWidth : 0) / 2 * std::max(paint.StrokeMiter, 1.5f);
            local = local.Inflate(half, half);
        }
        float margin = 2;
        // A sigma of 2 at a scale of 1.5 is 3 on the device, so the margin is 2 + 9 + 2 = 13
        // pixels. Too small a margin would make Replay leave the call out of a band it touches.
        if (paint.BlurSigma > 0) margin += float(std::ceil(3 * paint.BlurSigma * DeviceScale(cr))) + 2;
        // A hairline is one device pixel whatever the transform, within the margin.
        Rect device = CurrentMatrix().MapRect(local).Inflate(margin, margin);
        recording->Add(std::move(call), device);
    }

    void DrawImageLevel(cairo_surface_t* level, double factor, const Rect& src, const Rect& dst,
                        const SamplingOptions& sampling, const Paint* paint);
};

// Builds a canvas confined to one band. The band's surface must already carry a device offset that
// keeps the target's coordinates; then every band can replay the same calls unchanged.
std::unique_ptr<Canvas> MakeBandCanvas(cairo_surface_t* band, const Rect& bandRect,
                                       const Rect& surfaceBounds) {
    auto impl = std::make_unique<Canvas::Impl>();
    impl->target = band;
    impl->surfaceBounds = surfaceBounds;
    impl->band = true;
    impl->cr = cairo_create(band);
    if (cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS)
        throw vt::OutOfMemoryException("A drawing context could not be made for a band of the surface.");
    cairo_rectangle(impl->cr, bandRect.Left, bandRect.Top, bandRect.Width(), bandRect.Height());
    cairo_clip(impl->cr);
    // The entry for the outermost level, with the band itself as the interior. Restore keeps at
    // least this one.
    impl->clips.push_back({bandRect, false});
    return std::make_unique<Canvas>(std::move(impl));
}

// The pointer is only borrowed: the recording must outlive its use here, and null goes back to
// drawing.
void SetRecording(Canvas& canvas, Recording* recording) {
    canvas.GetImpl().recording = recording;
}

void CopyMatrixAndClip(const Canvas& from, Canvas& to) {
    cairo_matrix_t m;
    cairo_get_matrix(from.GetImpl().cr, &m);
    // Only the bounds of the clip carry over, as one device rectangle, whatever shape the clip
    // has.
    Rect clip = from.DeviceClipBounds();
    cairo_t* cr = to.GetImpl().cr;
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
    cairo_clip(cr);
    // Called while the matrix is still identity, because the clip is in device pixels and
    // NarrowClip maps by the current matrix. The matrix is set last for the same reason.
    to.GetImpl().NarrowClip(clip);
    cairo_set_matrix(cr, &m);
}

void SetClipAndMatrix(Canvas& canvas, const std::vector<Rect>& clip, const cairo_matrix_t& matrix) {
    cairo_t* cr = canvas.GetImpl().cr;
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const Rect& r : clip)
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
    // All the rectangles are in one path, so the clip is their union; clipping by each in turn
    // would leave only what they share. An empty list lets nothing through.
    cairo_clip(cr);
    // A clip of several rectangles has no one interior rectangle that stands for it.
    auto& impl = canvas.GetImpl();
    if (clip.size() == 1)
        impl.NarrowClip(clip.front());
    else if (!impl.clips.empty())
        impl.clips.back().Inside.reset();
    cairo_set_matrix(cr, &matrix);
}

Canvas::Canvas(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Draws straight on the surface. As this is not a band's canvas, clips stays empty and NarrowClip
// does nothing.
Canvas::Canvas(Surface& surface) : m_impl(std::make_unique<Impl>()) {
    m_impl->target = surface.GetImpl().surface;
    m_impl->surfaceBounds = Rect::FromXYWH(0, 0, float(cairo_image_surface_get_width(m_impl->target)),
                                           float(cairo_image_surface_get_height(m_impl->target)));
    m_impl->cr = cairo_create(m_impl->target);
    if (cairo_status(m_impl->cr) != CAIRO_STATUS_SUCCESS)
        throw vt::OutOfMemoryException("A drawing context could not be made for the surface.");
}

Canvas::~Canvas() = default;

int Canvas::Save() {
    cairo_save(m_impl->cr);
    // The new level starts from the current interior, so that clips made inside the block vanish
    // with it on Restore.
    if (m_impl->band && !m_impl->clips.empty()) m_impl->clips.push_back(m_impl->clips.back());
    if (m_impl->recording) m_impl->Record(Recording::Save{});
    // Returns the count from before the save, which is what RestoreToCount takes: called at 3, it
    // returns 3 and leaves 4.
    return m_saveCount++;
}

int Canvas::SaveLayerAlpha(const std::optional<Rect>& bounds, std::uint8_t alpha) {
    cairo_save(m_impl->cr);
    if (m_impl->band && !m_impl->clips.empty()) m_impl->clips.push_back(m_impl->clips.back());
    int before = m_saveCount++;
    if (bounds) {
        cairo_rectangle(m_impl->cr, bounds->Left, bounds->Top, bounds->Width(), bounds->Height());
        cairo_clip(m_impl->cr);
        m_impl->NarrowClip(*bounds);
    }
    if (m_impl->recording) {
        // The layer itself is made by each band; here only its clip is kept.
        m_impl->Record(Recording::SaveLayer{bounds, alpha});
        return before;
    }
    // Pushed after the clip, so the layer is no larger than its bounds, and after cairo_save, so
    // that Restore must pop the group before it restores.
    cairo_push_group(m_impl->cr);
    m_impl->layers.push_back({m_saveCount, alpha});
    return before;
}

void Canvas::Restore() {
    // A Restore without a Save is ignored; handed to Cairo, it would put the context in an error
    // state.
    if (m_saveCount <= 1) return;
    if (m_impl->recording) m_impl->Record(Recording::Restore{});
    // The layer is composited before cairo_restore, while the clip to its bounds still holds. When
    // recording there are no layers, since DrawInBands draws directly if one is open and
    // SaveLayerAlpha then pushes none.
    if (!m_impl->layers.empty() && m_impl->layers.back().saveCount == m_saveCount) {
        cairo_pop_group_to_source(m_impl->cr);
        cairo_paint_with_alpha(m_impl->cr, m_impl->layers.back().alpha / 255.0);
        m_impl->layers.pop_back();
    }
    cairo_restore(m_impl->cr);
    if (m_impl->band && m_impl->clips.size() > 1) m_impl->clips.pop_back();
    --m_saveCount;
}

void Canvas::RestoreToCount(int count) {
    // The outermost level is never restored, so a count of 0 or less acts as 1.
    while (m_saveCount > std::max(1, count))
        Restore();
}

// Calls draw once, whichever way is taken, and returns the number of bands used, 1 when drawn
// directly. A count of zero or less lets ChooseBandCount decide from the rows the clip covers.
int Canvas::DrawInBands(const std::function<void(Canvas&)>& draw, int bands) {
    Impl& impl = *m_impl;
    const auto direct = [&] {
        draw(*this);
        return 1;
    };
    // A surface's bands already split this drawing; a layer's group is not the surface's pixels.
    if (impl.recording || impl.band || !impl.layers.empty() ||
        cairo_get_group_target(impl.cr) != impl.target || bands == 1)
        return direct();
    // The clip as whole device pixels, which a band's canvas can take exactly; an antialiased or curved
    // clip is drawn directly.
    std::vector<Rect> clip;
    cairo_save(impl.cr);
    cairo_identity_matrix(impl.cr);
    cairo_new_path(impl.cr);
    // Cutting the clip to the surface keeps top and bottom within its rows, from which
    // ReplayInBands computes addresses in the pixel memory.
    cairo_rectangle(impl.cr, impl.surfaceBounds.Left, impl.surfaceBounds.Top, impl.surfaceBounds.Width(),
                    impl.surfaceBounds.Height());
    cairo_clip(impl.cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(impl.cr);
    // Cairo reports an error status when the clip is not made of whole-pixel rectangles, and
    // drawing then goes the direct way.
    const bool whole = list->status == CAIRO_STATUS_SUCCESS;
    if (whole)
        for (int i = 0; i < list->num_rectangles; ++i) {
            const auto& r = list->rectangles[i];
            clip.push_back(Rect::FromXYWH(float(r.x), float(r.y), float(r.width), float(r.height)));
        }
    cairo_rectangle_list_destroy(list);
    cairo_restore(impl.cr);
    if (!whole || clip.empty()) return direct();
    Rect rows = clip.front();
    for (const Rect& r : clip)
        rows = rows.Union(r);
    const int top = int(std::floor(rows.Top)), bottom = int(std::ceil(rows.Bottom));
    if (bands <= 0) bands = ChooseBandCount(bottom - top, MinBandRows);
    // A band has at least one row: 8 bands asked for over 5 rows become 5.
    bands = std::clamp(bands, 1, std::max(1, bottom - top));
    if (bands == 1) return direct();

    // Can live on the stack although other threads read it, because ReplayInBands returns only
    // when no band is still drawing.
    Recording recording;
    const int before = m_saveCount;
    impl.recording = &recording;
    try {
        draw(*this);
    } catch (...) {
        // Recording stops before the restores, which belong to this canvas alone. Nothing has
        // reached the surface yet, so a failed draw leaves no part of itself there.
        impl.recording = nullptr;
        RestoreToCount(before);
        throw;
    }
    impl.recording = nullptr;
    if (m_saveCount != before) {
        RestoreToCount(before);
        throw vt::InvalidOperationException("What is drawn in bands must restore everything it saved.");
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(impl.cr, &matrix);
    ReplayInBands(recording, impl.target, clip, matrix, top, bottom, bands);
    return bands;
}

void Canvas::Translate(float dx, float dy) {
    cairo_translate(m_impl->cr, dx, dy);
    if (m_impl->recording) m_impl->Record(Recording::Translate{dx, dy});
}
void Canvas::Scale(float sx, float sy) {
    cairo_scale(m_impl->cr, sx, sy);
    if (m_impl->recording) m_impl->Record(Recording::Scale{sx, sy});
}
void Canvas::Rotate(float degrees) {
    // Goes through Concat, so a rotation is recorded as a matrix and needs no command of its own.
    Concat(Matrix::MakeRotate(degrees));
}
void Canvas::Rotate(float degrees, float px, float py) {
    Concat(Matrix::MakeRotate(degrees, px, py));
}

void Canvas::Concat(const Matrix& matrix) {
    // The inverse serves only as a test. Cairo would put the context in a lasting error state for
    // such a matrix, so it is refused before anything is changed or recorded.
    if (!matrix.Invert())
        throw vt::ArgumentException(
            "A transform that cannot be inverted (it flattens the plane) cannot be applied.", "matrix");
    cairo_matrix_t m = ToCairo(matrix);
    cairo_transform(m_impl->cr, &m);
    if (m_impl->recording) m_impl->Record(Recording::Concat{matrix});
}

void Canvas::SetMatrix(const Matrix& matrix) {
    if (!matrix.Invert())
        throw vt::ArgumentException(
            "A transform that cannot be inverted (it flattens the plane) cannot be set.", "matrix");
    cairo_matrix_t m = ToCairo(matrix);
    // Replaces the whole transform. This replays rightly on a band too, since the band's shift is
    // in its surface's device offset and not in the matrix.
    cairo_set_matrix(m_impl->cr, &m);
    if (m_impl->recording) m_impl->Record(Recording::SetMatrix{matrix});
}

void Canvas::ResetMatrix() {
    cairo_identity_matrix(m_impl->cr);
    if (m_impl->recording) m_impl->Record(Recording::ResetMatrix{});
}
Matrix Canvas::TotalMatrix() const {
    return m_impl->CurrentMatrix();
}

void Canvas::ClipRect(const Rect& rect, bool antialias) {
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    // For an empty rectangle the path stays empty, and clipping by it shuts out all drawing until
    // the clip is restored.
    if (!rect.IsEmpty()) cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
    m_impl->NarrowClip(rect);
    if (m_impl->recording) m_impl->Record(Recording::ClipRect{rect, antialias});
}

void Canvas::ClipRoundRect(const RoundRect& rrect, bool antialias) {
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    if (!rrect.Rect.IsEmpty()) AppendRoundRect(cr, rrect);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
    // Marked as curved only when both radii are positive, matching AppendRoundRect, which draws
    // square corners otherwise. The interior still takes in the whole rectangle; the mark tells
    // that its corners are cut.
    m_impl->NarrowClip(rrect.Rect, rrect.EffectiveRadiusX() > 0 && rrect.EffectiveRadiusY() > 0);
    if (m_impl->recording) m_impl->Record(Recording::ClipRoundRect{rrect, antialias});
}

void Canvas::ClipPath(const Path& path, bool antialias) {
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    AppendPath(cr, path);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
    // No rectangle is known to lie inside a free path, so the interior is unknown until this level
    // is restored.
    if (m_impl->band && !m_impl->clips.empty()) m_impl->clips.back().Inside.reset();
    if (m_impl->recording) m_impl->Record(Recording::ClipPath{path, antialias});
}

Rect Canvas::LocalClipBounds() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(m_impl->cr, &x1, &y1, &x2, &y2);
    Rect r{float(x1), float(y1), float(x2), float(y2)};
    return r.IsEmpty() ? Rect{} : r;
}

Rect Canvas::DeviceClipBounds() const {
    return m_impl->DeviceClip();
}

bool Canvas::QuickReject(const Rect& rect) const {
    if (rect.IsEmpty()) return true;
    // Compares bounds only: under a rotation the mapped rectangle is larger than the shape, so a
    // false answer does not promise that anything shows. The extent of a stroke or blur is for the
    // caller to add to the rectangle.
    Rect device = m_impl->CurrentMatrix().MapRect(rect);
    return !device.Intersects(m_impl->DeviceClip());
}

void Canvas::Clear(Color color) {
    // Recorded without bounds, so each band replays it and clears its own rows.
    if (m_impl->recording) return m_impl->Record(Recording::Clear{color});
    cairo_t* cr = m_impl->cr;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetColor(cr, color);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::DrawColor(Color color, BlendMode mode) {
    if (m_impl->recording) {
        Operator(mode);
        return m_impl->Record(Recording::DrawColor{color, mode});
    }
    cairo_t* cr = m_impl->cr;
    cairo_save(cr);
    cairo_set_operator(cr, Operator(mode));
    SetColor(cr, color);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::DrawPaint(const Paint& paint) {
    if (m_impl->recording) {
        Operator(paint.BlendMode);
        return m_impl->Record(Recording::DrawPaint{paint});
    }
    cairo_t* cr = m_impl->cr;
    cairo_save(cr);
    m_impl->SetSource(paint);
    cairo_set_operator(cr, Operator(paint.BlendMode));
    // With no shape to cover, the alpha can be applied in the paint itself, without the group that
    // Finish needs.
    if (paint.Shader && paint.Color.Alpha() < 255)
        cairo_paint_with_alpha(cr, paint.Color.Alpha() / 255.0);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::DrawRect(const Rect& rect, const Paint& paint) {
    if (m_impl->recording) return m_impl->Record(Recording::DrawRect{rect, paint}, rect, paint, paint.Style);
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    m_impl->Finish(paint, paint.Style);
}

void Canvas::DrawRoundRect(const RoundRect& rrect, const Paint& paint) {
    if (m_impl->recording)
        return m_impl->Record(Recording::DrawRoundRect{rrect, paint}, rrect.Rect, paint, paint.Style);
    cairo_new_path(m_impl->cr);
    AppendRoundRect(m_impl->cr, rrect);
    m_impl->Finish(paint, paint.Style);
}

void Canvas::DrawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint) {
    DrawRoundRect(RoundRect(rect, rx, ry), paint);
}

void Canvas::DrawOval(const Rect& oval, const Paint& paint) {
    if (m_impl->recording) return m_impl->Record(Recording::DrawOval{oval, paint}, oval, paint, paint.Style);
    cairo_new_path(m_impl->cr);
    AppendOval(m_impl->cr, oval);
    m_impl->Finish(paint, paint.Style);
}

void Canvas::DrawCircle(float cx, float cy, float radius, const Paint& paint) {
    // Rejects a NaN radius as well as zero and negative ones.
    if (!(radius > 0)) return;
    if (m_impl->recording)
        return m_impl->Record(Recording::DrawCircle{cx, cy, radius, paint},
                              Rect::FromLTRB(cx - radius, cy - radius, cx + radius, cy + radius), paint,
                              paint.Style);
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    m_impl->Finish(paint, paint.Style);
}

void Canvas::DrawArc(const Rect& oval, float startDegrees, float sweepDegrees, bool useCenter,
                     const Paint& paint) {
    if (oval.IsEmpty() || sweepDegrees == 0) return;
    Path path;
    if (useCenter) {
        path.MoveTo(oval.CenterX(), oval.CenterY());
        path.ArcTo(oval, startDegrees, sweepDegrees, false);
        path.Close();
    } else {
        path.ArcTo(oval, startDegrees, sweepDegrees, true);
    }
    // Arcs are drawn and recorded as paths, so there is no arc command to replay.
    DrawPath(path, paint);
}

void Canvas::DrawLine(float x0, float y0, float x1, float y1, const Paint& paint) {
    if (m_impl->recording)
        return m_impl->Record(
            Recording::DrawLine{x0, y0, x1, y1, paint},
            Rect::FromLTRB(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)), paint,
            PaintStyle::Stroke);
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    // A line has no inside: it is always stroked.
    m_impl->Finish(paint, PaintStyle::Stroke);
}

void Canvas::DrawPath(const Path& path, const Paint& paint) {
    if (m_impl->recording)
        return m_impl->Record(Recording::DrawPath{path, paint}, path.Bounds(), paint, paint.Style);
    cairo_new_path(m_impl->cr);
    AppendPath(m_impl->cr, path);
    m_impl->Finish(paint, paint.Style);
}

void Canvas::DrawPoints(PointMode mode, std::span<const Point> points, const Paint& paint) {
    if (points.empty()) return;
    // The points are copied into the recording, as the span may refer to memory that is gone by
    // the time of replay.
    if (m_impl->recording) {
        Rect bounds{points[0].X, points[0].Y, points[0].X, points[0].Y};
        for (Point p : points)
            bounds = Rect{std::min(bounds.Left, p.X), std::min(bounds.Top, p.Y), std::max(bounds.Right, p.X),
                          std::max(bounds.Bottom, p.Y)};
        // A dot is a stroke width across, as a stroke is.
        return m_impl->Record(Recording::DrawPoints{mode, {points.begin(), points.end()}, paint}, bounds,
                              paint, PaintStyle::Stroke);
    }
    cairo_t* cr = m_impl->cr;
    cairo_new_path(cr);
    switch (mode) {
    case PointMode::Points: {
        double width = paint.StrokeWidth;
        if (!(width > 0)) {
            double dx = 1, dy = 0;
            cairo_device_to_user_distance(cr, &dx, &dy);
            width = std::hypot(dx, dy);
        }
        // A width of 6 at (10, 10) gives a circle of radius 3 with round caps, and otherwise a
        // square from 7 to 13.
        double half = width / 2;
        for (Point p : points) {
            if (paint.StrokeCap == StrokeCap::Round) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, p.X, p.Y, half, 0, 2 * std::numbers::pi);
                cairo_close_path(cr);
            } else {
                cairo_rectangle(cr, p.X - half, p.Y - half, width, width);
            }
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // The dots are already outlines at full size, so they are filled whatever style the paint
        // has.
        m_impl->Finish(paint, PaintStyle::Fill);
        return;
    }
    case PointMode::Lines:
        // Points are taken in pairs: five points give two lines, and the last is left out.
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            cairo_move_to(cr, points[i].X, points[i].Y);
            cairo_line_to(cr, points[i + 1].X, points[i + 1].Y);
        }
        break;
    case PointMode::Polygon:
        cairo_move_to(cr, points[0].X, points[0].Y);
        // The line is left open: the last point is not joined to the first.
        for (std::size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].X, points[i].Y);
        break;
    }
    m_impl->Finish(paint, PaintStyle::Stroke);
}

std::uint64_t Canvas::BlurredMasksMade() {
    return masksMade;
}

std::size_t Canvas::BlurredMaskBytesKept() {
    return BlurredMasks().BytesKept();
}

void Canvas::DrawImage(const Image& image, float x, float y, const SamplingOptions& sampling,
                       const Paint* paint) {
    DrawImageRect(image, Rect::FromXYWH(0, 0, float(image.Width()), float(image.Height())),
                  Rect::FromXYWH(x, y, float(image.Width()), float(image.Height())), sampling, paint);
}

void Canvas::DrawImageRect(const Image& image, const Rect& dst, const SamplingOptions& sampling,
                           const Paint* paint) {
    DrawImageRect(image, Rect::FromXYWH(0, 0, float(image.Width()), float(image.Height())), dst, sampling,
                  paint);
}

void Canvas::DrawImageRect(const Image& image, const Rect& src, const Rect& dst,
                           const SamplingOptions& sampling, const Paint* paint) {
    if (src.IsEmpty() || dst.IsEmpty()) return;
    cairo_matrix_t ctm;
    cairo_get_matrix(m_impl->cr, &ctm);
    // Image pixels per local unit. An image 400 wide drawn 100 wide has sx 4; under a canvas scale
    // of 2 each image pixel gets 2 / 4 = 0.5 device pixels.
    double sx = double(src.Width()) / dst.Width(), sy = double(src.Height()) / dst.Height();
    // How much the image shrinks on the device: drawn device pixels per image pixel, on the weaker axis.
    double deviceScale = std::min(std::hypot(ctm.xx, ctm.yx) / sx, std::hypot(ctm.xy, ctm.yy) / sy);
    double factor = 1;
    cairo_surface_t* level = image.GetImpl().surface;
    // The level is chosen here even when recording, since it depends on the transform now in
    // force; the command keeps the surface with its factor, and bands do not choose again.
    if (sampling.Mipmap != MipmapMode::None) level = image.GetImpl().Level(deviceScale, factor);
    if (m_impl->recording) {
        // The same refusal as in DrawImageLevel, made early so that it reaches the caller at this
        // call and not from a band's replay.
        if (paint && paint->ColorFilter && paint->ColorFilter->Mode != BlendMode::SrcIn)
            throw vt::NotSupportedException("Images are filtered with the SrcIn colour filter only.");
        Paint bounds = paint ? *paint : Paint{};
        // An image has no outline, so a stroke width in the paint must not widen the recorded
        // bounds.
        bounds.Style = PaintStyle::Fill;
        std::optional<Paint> kept;
        if (paint) kept = *paint;
        return m_impl->Record(
            Recording::DrawImage{SurfaceRef(level), factor, src, dst, sampling, std::move(kept)}, dst, bounds,
            PaintStyle::Fill);
    }
    m_impl->DrawImageLevel(level, factor, src, dst, sampling, paint);
}

void Canvas::Impl::DrawImageLevel(cairo_surface_t* level, double factor, const Rect& src, const Rect& dst,
                                  const SamplingOptions& sampling, const Paint* paint) {
    double sx = double(src.Width()) / dst.Width(), sy = double(src.Height()) / dst.Height();
    // A band draws from a surface of its own over the shared pixels.
    cairo_surface_t* own = nullptr;
    if (band) {
        // This surface only borrows the pixels, so the shared level has to stay alive until the
        // drawing below is done.
        own = cairo_image_surface_create_for_data(
            cairo_image_surface_get_data(level), cairo_image_surface_get_format(level),
            cairo_image_surface_get_width(level), cairo_image_surface_get_height(level),
            cairo_image_surface_get_stride(level));
        level = own;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(level);
    if (own) cairo_surface_destroy(own); // the pattern holds it
    cairo_matrix_t m;
    // A pattern matrix maps the other way, from local units to level pixels. With source 0 to 400,
    // destination 50 to 150 and factor 2, the scale is 4 / 2 = 2 and the offset -200 / 2 = -100,
    // so 50 maps to 0 and 150 to 200.
    cairo_matrix_init(&m, sx / factor, 0, 0, sy / factor, (src.Left - dst.Left * sx) / factor,
                      (src.Top - dst.Top * sy) / factor);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, sampling.Filter == FilterMode::Linear ? CAIRO_FILTER_BILINEAR
                                                                            : CAIRO_FILTER_NEAREST);
    // Edge pixels repeat outward so filtering at the border does not fade to transparent.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);

    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dst.Left, dst.Top, dst.Width(), dst.Height());
    cairo_set_antialias(cr, paint && paint->IsAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // The clip alone ends the image at the destination's edges; with the padded edges the pattern
    // itself covers the whole plane.
    cairo_clip(cr);
    double alpha = paint ? paint->Color.Alpha() / 255.0 : 1.0;
    if (paint) cairo_set_operator(cr, Operator(paint->BlendMode));
    if (paint && paint->ColorFilter) {
        if (paint->ColorFilter->Mode != BlendMode::SrcIn) {
            // The saved state and the pattern are released by hand before the throw, as nothing
            // else would do it.
            cairo_restore(cr);
            cairo_pattern_destroy(pattern);
            throw vt::NotSupportedException("Images are filtered with the SrcIn colour filter only.");
        }
        // The filter colour wherever the image has coverage.
        Color c = paint->ColorFilter->Color;
        cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0,
                              c.Alpha() / 255.0 * alpha);
        // The image serves as a mask: only its alpha counts, and its own colours are not used.
        cairo_mask(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        if (alpha < 1)
            cairo_paint_with_alpha(cr, alpha);
        else
            cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

void Canvas::DrawGlyphRun(const GlyphRun& run, float x, float y, const Paint& paint) {
    if (run.Glyphs.empty() || !run.Typeface || !(run.Size > 0)) return;
    if (m_impl->recording) {
        // The pen positions across, the face's own extremes up and down (at least an em above and half
        // an em below), and an em either side for overhangs.
        const Typeface::Impl& face = run.Typeface->GetImpl();
        // Both start at 0, so the bounds include the run's origin even if every position lies to
        // one side of it.
        float first = 0, last = 0;
        for (std::size_t i = 0; i < run.Glyphs.size() && i < run.Positions.size(); ++i) {
            first = std::min(first, run.Positions[i]);
            last = std::max(last, run.Positions[i]);
        }
        const float em = float(face.unitsPerEm > 0 ? face.unitsPerEm : 1000);
        // At size 20 with 2048 units to the em, a yMax of 1900 gives 0.93, raised to 1, so 20
        // above; a yMin of -500 gives 0.24, raised to 0.5, so 10 below.
        const float above = std::max(face.yMax / em, 1.0f) * run.Size;
        const float below = std::max(-face.yMin / em, 0.5f) * run.Size;
        Rect bounds = Rect::FromLTRB(x + first - run.Size, y - above,
                                     x + std::max(last, run.Width) + run.Size, y + below);
        return m_impl->Record(Recording::DrawGlyphRun{run, x, y, paint}, bounds, paint, paint.Style);
    }
    cairo_t* cr = m_impl->cr;
    cairo_set_font_face(cr, run.Typeface->GetImpl().CairoFace());
    cairo_matrix_t fontMatrix;
    cairo_matrix_init_scale(&fontMatrix, run.Size, run.Size);
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_set_font_options(cr, FontOptionsFor(run.Edging, run.Hinting));
    auto& glyphs = m_impl->glyphs;
    glyphs.resize(run.Glyphs.size());
    for (std::size_t i = 0; i < run.Glyphs.size(); ++i) {
        glyphs[i].index = run.Glyphs[i];
        // A glyph without a position of its own is placed at the run's start.
        glyphs[i].x = x + (i < run.Positions.size() ? run.Positions[i] : 0.0f);
        glyphs[i].y = y;
    }
    int count = int(glyphs.size());
    // Plain glyphs can be shown straight from the font. Strokes, blurs and a translucent shader
    // need the outlines as a path, which Finish knows how to paint.
    bool plain = paint.Style == PaintStyle::Fill && !(paint.BlurSigma > 0) &&
                 !(paint.Shader && paint.Color.Alpha() < 255);
    if (plain) {
        // A band first tries DrawBandGlyphs with a single colour drawn source-over, passing the
        // clip interior tracked for it. When that returns false, the glyphs are shown by Cairo as
        // on any other canvas.
        if (m_impl->band && !paint.Shader && paint.BlendMode == BlendMode::SrcOver &&
            DrawBandGlyphs(cr, m_impl->target, run, x, y,
                           paint.ColorFilter ? paint.ColorFilter->Apply(paint.Color) : paint.Color,
                           m_impl->clips.empty() ? ClipInterior{} : m_impl->clips.back()))
            return;
        m_impl->SetSource(paint);
        cairo_set_operator(cr, Operator(paint.BlendMode));
        cairo_show_glyphs(cr, glyphs.data(), count);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        return;
    }
    cairo_new_path(cr);
    cairo_glyph_path(cr, glyphs.data(), count);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Paint outline = paint;
    // Text takes its smoothing from the run's edging, so the outline follows that and not the
    // paint's own flag.
    outline.IsAntialias = run.Edging != FontEdging::Alias;
    m_impl->Finish(outline, paint.Style);
}

void Canvas::DrawSimpleText(std::string_view utf8, float x, float y, const Font& font, const Paint& paint,
                            TextAlign align) {
    if (utf8.empty()) return;
    GlyphRun& run = m_impl->textRun;
    font.FillGlyphRun(utf8, run);
    // Moves the start so that x is the anchor: for a run 80 wide at x 100, centred text starts at
    // 60 and right-aligned text at 20.
    if (align == TextAlign::Center)
        x -= run.Width / 2;
    else if (align == TextAlign::Right)
        x -= run.Width;
    DrawGlyphRun(run, x, y, paint);
}

} // namespace Vantrel::Gfx

namespace Vantrel::Gfx {

namespace {

// Turns each recorded command back into the canvas call that made it. std::visit needs an overload
// for every kind of command, so a new kind does not compile until it is handled here.
struct Replayer {
    Canvas& canvas;

    void operator()(const Recording::Save&) { canvas.Save(); }
    void operator()(const Recording::SaveLayer& c) { canvas.SaveLayerAlpha(c.Bounds, c.Alpha); }
    void operator()(const Recording::Restore&) { canvas.Restore(); }
    void operator()(const Recording::Translate& c) { canvas.Translate(c.Dx, c.Dy); }
    void operator()(const Recording::Scale& c) { canvas.Scale(c.Sx, c.Sy); }
    void operator()(const Recording::Concat& c) { canvas.Concat(c.M); }
    void operator()(const Recording::SetMatrix& c) { canvas.SetMatrix(c.M); }
    void operator()(const Recording::ResetMatrix&) { canvas.ResetMatrix(); }
    void operator()(const Recording::ClipRect& c) { canvas.ClipRect(c.R, c.Antialias); }
    void operator()(const Recording::ClipRoundRect& c) { canvas.ClipRoundRect(c.R, c.Antialias); }
    void operator()(const Recording::ClipPath& c) { canvas.ClipPath(c.P, c.Antialias); }
    void operator()(const Recording::Clear& c) { canvas.Clear(c.C); }
    void operator()(const Recording::DrawColor& c) { canvas.DrawColor(c.C, c.Mode); }
    void operator()(const Recording::DrawPaint& c) { canvas.DrawPaint(c.P); }
    void operator()(const Recording::DrawRect& c) { canvas.DrawRect(c.R, c.P); }
    void operator()(const Recording::DrawRoundRect& c) { canvas.DrawRoundRect(c.R, c.P); }
    void operator()(const Recording::DrawOval& c) { canvas.DrawOval(c.R, c.P); }
    void operator()(const Recording::DrawCircle& c) { canvas.DrawCircle(c.Cx, c.Cy, c.Radius, c.P); }
    void operator()(const Recording::DrawLine& c) { canvas.DrawLine(c.X0, c.Y0, c.X1, c.Y1, c.P); }
    void operator()(const Recording::DrawPath& c) { canvas.DrawPath(c.Shape, c.P); }
    void operator()(const Recording::DrawPoints& c) { canvas.DrawPoints(c.Mode, c.Points, c.P); }
    void operator()(const Recording::DrawImage& c) {
        // Enters below DrawImageRect, because the level and factor were settled when the call was
        // recorded.
        canvas.GetImpl().DrawImageLevel(c.Level.Get(), c.Factor, c.Src, c.Dst, c.Sampling,
                                        c.P ? &*c.P : nullptr);
    }
    void operator()(const Recording::DrawGlyphRun& c) { canvas.DrawGlyphRun(c.Run, c.X, c.Y, c.P); }
};

} // namespace

void Recording::Add(Command&& call, std::optional<Rect> touches) {
    const std::size_t index = Entries.size();
    // The kind of the call is read before it is moved into the list; afterwards the moved-from
    // command should not be consulted.
    const bool opens = std::holds_alternative<Save>(call) || std::holds_alternative<SaveLayer>(call);
    const bool closes = std::holds_alternative<Restore>(call);
    const bool covers = std::holds_alternative<Clear>(call) || std::holds_alternative<DrawColor>(call) ||
                        std::holds_alternative<DrawPaint>(call);
    Entries.push_back({std::move(call), touches});
    if (opens) {
        // Opens a block at this entry. What is drawn inside gathers in it until the matching
        // Restore writes the result back to the entry.
        m_open.push_back({index, std::nullopt, false});
        return;
    }
    if (m_open.empty()) return;
    if (closes) {
        Open block = m_open.back();
        m_open.pop_back();
        Entry& save = Entries[block.Index];
        save.BlockEnd = index;
        // A block with a call that covers the whole clip gets no bounds, so it is never skipped.
        // One that drew nothing gets an empty rectangle.
        if (!block.Whole) save.BlockTouches = block.Touches.value_or(Rect{});
        // The enclosing block draws whatever this one drew.
        if (!m_open.empty()) {
            Open& outer = m_open.back();
            // Without passing this outward, a clear inside an inner block would be lost when a
            // band skips the outer one.
            outer.Whole = outer.Whole || block.Whole;
            if (block.Touches) outer.Touches = outer.Touches ? outer.Touches->Union(*block.Touches) : *block.Touches;
        }
        return;
    }
    // Transforms and clips have neither bounds nor cover anything, so they leave the block's
    // extent as it was.
    Open& top = m_open.back();
    if (touches)
        top.Touches = top.Touches ? top.Touches->Union(*touches) : *touches;
    else if (covers)
        top.Whole = true;
}

void Recording::Empty() {
    Entries.clear();
    // The open blocks hold indexes into Entries and must go with them.
    m_open.clear();
}

void Replay(const Recording& recording, Canvas& canvas, const Rect& band) {
    Replayer replayer{canvas};
    const auto& entries = recording.Entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // A whole block that misses the band is passed over. With Save at 0, a clip at 1, a draw
        // at 2 and Restore at 3, i becomes 3 and the loop goes on at 4. Save and Restore are left
        // out together, so the canvas's save count stays balanced.
        if (entry.BlockEnd > i && entry.BlockTouches && !entry.BlockTouches->Intersects(band)) {
            i = entry.BlockEnd;
            continue;
        }
        // Only drawing calls carry bounds, and leaving one out changes no state. Saves, transforms
        // and clips have none, so they are replayed even where nothing is drawn, keeping later
        // calls in the right place.
        if (entry.Touches && !entry.Touches->Intersects(band)) continue;
        std::visit(replayer, entry.Call);
    }
}

} // namespace Vantrel::Gfx
