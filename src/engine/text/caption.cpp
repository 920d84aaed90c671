/*
 * Lays out a caption for one frame size, shrinks it until it fits, and bakes text and outline into
 * a premultiplied overlay that is blended onto pictures. BoxIn and DrawOn both get that overlay
 * from OverlayFor, which keeps just the latest size, so alternating between sizes renders again at
 * each change. The text shaper is made on first need and kept across sizes.
 */
#include "engine/text/caption.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/text/text_shaper.h"

namespace {

constexpr int kSmallestSizePx = 6;

// Grows with the text, rounded to the nearest sixteenth: 40 px gives 48 / 16 = 3, and small sizes
// still get 1.
int OutlineRadius(int sizePx) {
    return std::max(1, (sizePx + 8) / 16);
}

// The outline takes the other end of the scale from the text: dark under light text, light
// under dark.
RgbColor OutlineFor(RgbColor c) {
    // Integer luma with weights that add up to 1000, hence the scaled threshold. Pure red gives
    // 299 * 255 = 76245, below 128000, so it counts as dark and gets a white outline.
    const bool light = 299 * c.r + 587 * c.g + 114 * c.b >= 128 * 1000;
    return light ? RgbColor{0, 0, 0} : RgbColor{255, 255, 255};
}

// Product of two 0..255 values scaled back to 0..255 and rounded to nearest; multiplying by 255
// returns the other value unchanged.
uint8_t Mul(int a, int b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// The bounds start inverted so that the first glyph sets them all. Width and Height test Empty
// first, because subtracting the starting values would overflow.
struct Rendered {
    std::vector<GlyphImage> Images;
    int Left = INT_MAX, Top = INT_MAX, Right = INT_MIN, Bottom = INT_MIN; // with the outline
    int Lines = 0;
    bool Empty() const { return Images.empty(); }
    int Width() const { return Empty() ? 0 : Right - Left; }
    int Height() const { return Empty() ? 0 : Bottom - Top; }
};

// Glyphs that Render turns down, such as spaces, add neither an image nor any extent. The bounds
// grow by the outline radius on every side, which leaves the room the outline needs later.
Rendered RenderAt(TextShaper& shaper, const std::u32string& text, int sizePx, double maxWidth) {
    Rendered r;
    const TextLayout layout = shaper.Lay(text, sizePx, maxWidth);
    r.Lines = static_cast<int>(layout.LineWidths.size());
    const int radius = OutlineRadius(sizePx);
    for (const PlacedGlyph& glyph : layout.Glyphs) {
        GlyphImage image;
        if (!shaper.Render(glyph, sizePx, image)) continue;
        r.Left = std::min(r.Left, image.Left - radius);
        r.Top = std::min(r.Top, image.Top - radius);
        r.Right = std::max(r.Right, image.Left + image.Width + radius);
        r.Bottom = std::max(r.Bottom, image.Top + image.Height + radius);
        r.Images.push_back(std::move(image));
    }
    return r;
}

} // namespace

struct TCaption::Overlay {
    int FrameWidth = -1, FrameHeight = -1;
    CaptionBox Box;
    std::vector<uint8_t> Bgra; // premultiplied, Box.Width x Box.Height
    // Each row's first and past-the-last covered pixel, so that a frame's blend skips the rest.
    std::vector<std::pair<int, int>> Spans;
};

TCaption::TCaption(CaptionStyle style) : style_(std::move(style)) {}
TCaption::~TCaption() = default;

// The reference holds until a call with another size replaces the overlay.
const TCaption::Overlay& TCaption::OverlayFor(int width, int height) {
    if (overlay_ && overlay_->FrameWidth == width && overlay_->FrameHeight == height)
        return *overlay_;
    // Stored before any work, so the early returns below leave an empty box cached for this size
    // and later frames do not lay out the text again.
    overlay_ = std::make_unique<Overlay>();
    overlay_->FrameWidth = width;
    overlay_->FrameHeight = height;
    const std::u32string text = DecodeUtf8(style_.Text);
    if (width <= 0 || height <= 0 || text.find_first_not_of(U" \n") == std::u32string::npos)
        return *overlay_;
    if (!shaper_) shaper_ = std::make_unique<TextShaper>();

    // Smaller until the whole text fits the frame: a caption is never cut.
    const int margin = std::max(2, std::min(width, height) / 40);
    // With no size asked, a 480-pixel-high frame starts at 40, and very low frames start at 8.
    int size =
        style_.SizePx > 0 ? std::min(style_.SizePx, kCaptionMaxSizePx) : std::max(8, height / 12);
    Rendered r;
    for (;;) {
        const int radius = OutlineRadius(size);
        // The wrap width leaves out margin and outline on both sides. For 640 x 480 at size 40
        // that is 640 - 2 * (12 + 3) = 610.
        r = RenderAt(*shaper_, text, size, width - 2.0 * (margin + radius));
        const bool fits = r.Width() <= width - 2 * margin && r.Height() <= height - 2 * margin;
        // The smallest size ends the loop whether or not the text fits, so the search is finite.
        if (fits || size <= kSmallestSizePx) break;
        // Drops about a tenth each round: 40, 36, 32. The text is laid out anew each time, since a
        // smaller size may wrap into fewer lines.
        size = std::max(kSmallestSizePx, std::min(size - 1, size * 9 / 10));
    }
    if (r.Empty()) return *overlay_;

    CaptionBox& box = overlay_->Box;
    box.Width = r.Width();
    box.Height = r.Height();
    box.Lines = r.Lines;
    box.SizePx = size;
    // Glyph positions count from the frame's middle, so r.Left is normally negative. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    box.X = std::clamp(width / 2 + r.Left, 0, std::max(0, width - box.Width));
    box.Y = style_.Position == CaptionPosition::Top ? margin : height - margin - box.Height;
    box.Y = std::clamp(box.Y, 0, std::max(0, height - box.Height));

    // The text's own layer first, then the outline under it: the layer's coverage widened by
    // the radius.
    const int w = box.Width, h = box.Height;
    std::vector<uint8_t> fill(static_cast<size_t>(w) * h * 4, 0);
    const RgbColor c = style_.Colour;
    for (const GlyphImage& image : r.Images) {
        for (int y = 0; y < image.Height; ++y) {
            const int oy = image.Top - r.Top + y;
            for (int x = 0; x < image.Width; ++x) {
                // Glyph coordinates become box coordinates; the bounds took in every image, so the
                // writes stay inside fill.
                const int ox = image.Left - r.Left + x;
                uint8_t src[4];
                // Colour glyphs bring their own premultiplied BGRA and ignore the caption's
                // colour; the others are coverage that tints it.
                if (image.Colour) {
                    std::copy_n(&image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 4], 4,
                                src);
                } else {
                    const uint8_t a = image.Pixels[static_cast<size_t>(y) * image.Width + x];
                    src[0] = Mul(c.b, a);
                    src[1] = Mul(c.g, a);
                    src[2] = Mul(c.r, a);
                    src[3] = a;
                }
                if (src[3] == 0) continue;
                uint8_t* dst = &fill[(static_cast<size_t>(oy) * w + ox) * 4];
                // Source-over on premultiplied values, so overlapping glyphs blend instead of
                // overwriting each other.
                for (int k = 0; k < 4; ++k)
                    dst[k] = static_cast<uint8_t>(src[k] + Mul(dst[k], 255 - src[3]));
            }
        }
    }
    const int radius = OutlineRadius(size);
    // Offsets within the radius. The extra radius in the test rounds the shape out: at 3 the limit
    // is 12, so (3, 1) is in and (3, 2) is out.
    std::vector<std::pair<int, int>> disc;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius) disc.emplace_back(dx, dy);
    const RgbColor o = OutlineFor(c);
    overlay_->Bgra.assign(fill.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The strongest text coverage within the disc becomes the outline's coverage, which
            // keeps the text's soft edges.
            uint8_t edge = 0;
            for (auto [dx, dy] : disc) {
                const int sx = x + dx, sy = y + dy;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    edge = std::max(edge, fill[(static_cast<size_t>(sy) * w + sx) * 4 + 3]);
            }
            const uint8_t* f = &fill[(static_cast<size_t>(y) * w + x) * 4];
            uint8_t* out = &overlay_->Bgra[(static_cast<size_t>(y) * w + x) * 4];
            // The outline shows only through what the text leaves open: edge 255 under text
            // coverage 100 adds 155, for a total of 255.
            const uint8_t under = Mul(edge, 255 - f[3]);
            out[0] = static_cast<uint8_t>(f[0] + Mul(o.b, under));
            out[1] = static_cast<uint8_t>(f[1] + Mul(o.g, under));
            out[2] = static_cast<uint8_t>(f[2] + Mul(o.r, under));
            out[3] = static_cast<uint8_t>(f[3] + under);
        }
    }
    // A row without coverage ends as {w, w}, an empty span that DrawOn skips.
    overlay_->Spans.assign(static_cast<size_t>(h), {0, 0});
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &overlay_->Bgra[static_cast<size_t>(y) * w * 4];
        int first = 0, last = w;
        while (first < w && row[first * 4 + 3] == 0) ++first;
        while (last > first && row[(last - 1) * 4 + 3] == 0) --last;
        overlay_->Spans[static_cast<size_t>(y)] = {first, last};
    }
    return *overlay_;
}

// Prepares the same overlay DrawOn uses, so asking for the box first costs no second rendering at
// that size.
CaptionBox TCaption::BoxIn(int width, int height) {
    return OverlayFor(width, height).Box;
}

void TCaption::DrawOn(Bitmap& picture) {
    if (picture.format() != PixelFormat::Bgr24 && picture.format() != PixelFormat::Bgra32) return;
    const Overlay& overlay = OverlayFor(picture.width(), picture.height());
    const CaptionBox& box = overlay.Box;
    const int step = picture.bytesPerPixel();
    for (int y = 0; y < box.Height; ++y) {
        const int py = box.Y + y;
        if (py < 0 || py >= picture.height()) continue;
        // Clipped to the picture, though a box always fits one of the size it was made for.
        const int from = std::max(overlay.Spans[static_cast<size_t>(y)].first, -box.X);
        // Spans count from the box's left edge, so the picture's edges are shifted by box.X before
        // comparing.
        const int to =
            std::min(overlay.Spans[static_cast<size_t>(y)].second, picture.width() - box.X);
        if (from >= to) continue;
        const uint8_t* src = &overlay.Bgra[(static_cast<size_t>(y) * box.Width + from) * 4];
        uint8_t* p = picture.row(py) + static_cast<ptrdiff_t>(box.X + from) * step;
        for (int x = from; x < to; ++x, src += 4, p += step) {
            if (src[3] == 0) continue;
            // Only the three colour bytes are blended; a 32-bit picture keeps its alpha.
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(src[k] + Mul(p[k], 255 - src[3]));
        }
    }
}

// Uses a shaper of its own, so no TCaption is needed or affected.
std::vector<ShapedGlyph> ShapeCaptionLine(const std::string& utf8, int sizePx) {
    TextShaper shaper;
    const TextLayout layout = shaper.Lay(DecodeUtf8(utf8), sizePx, 0);
    std::vector<ShapedGlyph> glyphs;
    for (const PlacedGlyph& g : layout.Glyphs)
        glyphs.push_back({shaper.FamilyOf(g.Font), g.Glyph, g.Cluster, g.RightToLeft});
    return glyphs;
}
