/*
 * Keeps two size fields in step through one stored ratio. OpenVideo and ChooseSizeMode load the
 * source size and finish in ConstrainClick, which sets the lock and derives the ratio from the
 * clamped fields; the UserChanged methods then use that ratio without altering it, so rounding
 * does not build up.
 */
#include "engine/video/output_size.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "core/text_format.h"
#include "engine/video/video_state.h"

int TOutputSize::ClampSide(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, MaxSide));
}

std::optional<std::string> TOutputSize::OpenVideo(int sourceWidth, int sourceHeight) {
    // This ratio survives only if the click below leaves it alone: with the box unchecked or a
    // height of 0.
    AspectRatio = AspectRatioOf(sourceWidth, sourceHeight);
    Width = ClampSide(sourceWidth);
    Height = ClampSide(sourceHeight);
    return ConstrainClick(Checked);
}

std::optional<std::string> TOutputSize::ChooseSizeMode(int sourceWidth, int sourceHeight) {
    ConstrainOn = false;
    Width = ClampSide(sourceWidth);
    Height = ClampSide(sourceHeight);
    return ConstrainClick(Checked);
}

std::optional<std::string> TOutputSize::ConstrainClick(bool checked) {
    Checked = checked;
    if (!checked) {
        ConstrainOn = false;
        return ConstrainCaption(false, AspectRatio);
    }
    ConstrainOn = true;
    // The lock is already on here, so later edits use the previous ratio.
    if (Height == 0) return std::nullopt;
    AspectRatio = static_cast<double>(Width) / Height;
    return ConstrainCaption(true, AspectRatio);
}

bool TOutputSize::UserChangedWidth(int width) {
    Width = ClampSide(width);
    // A ratio of 0 would divide by zero below; the height edit multiplies, so it needs no such
    // test.
    if (!ConstrainOn || AspectRatio == 0) return false;
    const int height = ClampSide(HeightKeepingProportion(Width, AspectRatio));
    const bool changed = height != Height;
    Height = height;
    return changed;
}

bool TOutputSize::UserChangedHeight(int height) {
    Height = ClampSide(height);
    if (!ConstrainOn) return false;
    const int width = ClampSide(WidthKeepingProportion(Height, AspectRatio));
    const bool changed = width != Width;
    Width = width;
    return changed;
}

int64_t HeightKeepingProportion(int width, double aspectRatio) {
    // At 1920 x 1080, a width of 1280 gives 1280 / 1.7778 = 720.
    return RoundHalfEven(width / aspectRatio);
}

int64_t WidthKeepingProportion(int height, double aspectRatio) {
    return RoundHalfEven(height * aspectRatio);
}

std::string ConstrainCaption(bool locked, double aspectRatio) {
    if (!locked) return "  Constrain Proportion";
    return "  Constrain Proportion  " + FormatNumber2(aspectRatio) + " : 1";
}
