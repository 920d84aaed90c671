/*
 * Reads, writes, checks and applies crop rectangles, and converts them between the display, the
 * shown picture and the stored picture. The conversions go through Scale and work on edges, taking
 * width and height as differences afterwards, so rounding does not let the two sides drift apart.
 * An empty crop means the whole picture and passes through CheckCrop, ScaleCrop and CropPicture as
 * such.
 */
#include "engine/video/crop.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/rounding.h"

namespace {

// A run of digits at text[at], as an int; advances at past it.
bool ReadNumber(const std::string& text, size_t& at, int& value) {
    const size_t start = at;
    long long n = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        n = n * 10 + (text[at++] - '0');
        // Stops long before n could overflow; 1000000 is still accepted.
        if (n > 1000000) return false;
    }
    value = static_cast<int>(n);
    return at > start;
}

int Scale(int value, int from, int to) {
    if (from <= 0) return value;
    return static_cast<int>(RoundHalfEven(static_cast<double>(value) * to / from));
}

} // namespace

std::optional<CropRect> ParseCrop(const std::string& text) {
    CropRect crop;
    size_t at = 0;
    auto expect = [&](char c) {
        // Lowercasing the input lets "640X360+0+0" read as well.
        if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) != c)
            return false;
        ++at;
        return true;
    };
    // The order of the tests is the grammar, as each one moves at forward. The last two refuse
    // trailing text and a zero width or height.
    if (!ReadNumber(text, at, crop.Width) || !expect('x') || !ReadNumber(text, at, crop.Height) ||
        !expect('+') || !ReadNumber(text, at, crop.X) || !expect('+') ||
        !ReadNumber(text, at, crop.Y) || at != text.size() || crop.Empty())
        return std::nullopt;
    return crop;
}

std::string CropText(const CropRect& crop) {
    return std::to_string(crop.Width) + "x" + std::to_string(crop.Height) + "+" +
           std::to_string(crop.X) + "+" + std::to_string(crop.Y);
}

CropRefusal CheckCrop(const CropRect& crop, int pictureWidth, int pictureHeight) {
    if (crop.Empty()) return {};
    // Summed in 64 bits so that a large offset plus size cannot wrap round and pass.
    if (crop.X >= 0 && crop.Y >= 0 && int64_t{crop.X} + crop.Width <= pictureWidth &&
        int64_t{crop.Y} + crop.Height <= pictureHeight)
        return {};
    return {CropProblem::Outside, crop, pictureWidth, pictureHeight};
}

CropRect ScaleCrop(const CropRect& crop, int shownWidth, int shownHeight, int pictureWidth,
                   int pictureHeight) {
    if (crop.Empty()) return crop;
    // Stopping at pictureWidth - 1 leaves room for the right edge's lower bound of left + 1. From
    // 1920 to 480, X = 100 and Width = 1 give edges 25 and 25, and the right one is raised to 26.
    const int left = std::clamp(Scale(crop.X, shownWidth, pictureWidth), 0, pictureWidth - 1);
    const int top = std::clamp(Scale(crop.Y, shownHeight, pictureHeight), 0, pictureHeight - 1);
    const int right =
        std::clamp(Scale(crop.X + crop.Width, shownWidth, pictureWidth), left + 1, pictureWidth);
    const int bottom =
        std::clamp(Scale(crop.Y + crop.Height, shownHeight, pictureHeight), top + 1, pictureHeight);
    return {left, top, right - left, bottom - top};
}

Bitmap CropPicture(const Bitmap& picture, const CropRect& crop) {
    if (crop.Empty()) return picture;
    return picture.copyRect(crop.X, crop.Y, crop.Width, crop.Height);
}

CropRect CropFromDisplay(const CropRect& fit, int shownWidth, int shownHeight, int x0, int y0,
                         int x1, int y1) {
    if (fit.Empty() || shownWidth <= 0 || shownHeight <= 0) return {};
    auto toX = [&](int x) {
        return std::clamp(Scale(x - fit.X, fit.Width, shownWidth), 0, shownWidth);
    };
    auto toY = [&](int y) {
        return std::clamp(Scale(y - fit.Y, fit.Height, shownHeight), 0, shownHeight);
    };
    // With fit.X = 10, fit.Width = 100 and shownWidth = 200, a drag from x = 60 to 5 maps to 100
    // and -10, the latter clamped to 0, so left is 0 and right 100. A drag without extent comes
    // back empty.
    const int left = std::min(toX(x0), toX(x1)), right = std::max(toX(x0), toX(x1));
    const int top = std::min(toY(y0), toY(y1)), bottom = std::max(toY(y0), toY(y1));
    return {left, top, right - left, bottom - top};
}

CropRect DisplayOfCrop(const CropRect& fit, int shownWidth, int shownHeight, const CropRect& crop) {
    if (crop.Empty() || shownWidth <= 0 || shownHeight <= 0) return {};
    // The inverse mapping, without clamping: a crop reaching past the picture reaches past fit
    // too.
    const int left = fit.X + Scale(crop.X, shownWidth, fit.Width);
    const int top = fit.Y + Scale(crop.Y, shownHeight, fit.Height);
    const int right = fit.X + Scale(crop.X + crop.Width, shownWidth, fit.Width);
    const int bottom = fit.Y + Scale(crop.Y + crop.Height, shownHeight, fit.Height);
    return {left, top, right - left, bottom - top};
}
