#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The "Output Size:" group: the two size fields, the proportion lock and its ratio. A change
// the user makes to one field updates the other once; the value written there never updates
// the first in turn, so the field the user edited keeps exactly what was typed.
class TOutputSize {
public:
    static constexpr int MaxSide = 10000; // the fields' range is 0 .. 10000

    int Width = 0;
    int Height = 0;
    bool Checked = true; // CheckBox5
    bool ConstrainOn = true;
    double AspectRatio = 0; // width / height while locked

    // A new video: the fields take the source size, the ratio SourceWidth / SourceHeight (0
    // without a usable height), then the check box's click runs. Returns its caption, if any.
    std::optional<std::string> OpenVideo(int sourceWidth, int sourceHeight);
    // The size list (ComboBox2) picked again: back to the source size, lock re-read.
    std::optional<std::string> ChooseSizeMode(int sourceWidth, int sourceHeight);
    // CheckBox5Click. Locking takes the ratio of the two current fields; a height of 0 leaves
    // the ratio and the caption as they were (nothing returned then).
    std::optional<std::string> ConstrainClick(bool checked);
    // The user changed the width (or height): true when the other field changed with it.
    bool UserChangedWidth(int width);
    bool UserChangedHeight(int height);

    static int ClampSide(long long value);
};

// The other side that keeps the proportion aspectRatio (width / height), rounded half to even.
int64_t HeightKeepingProportion(int width, double aspectRatio);
int64_t WidthKeepingProportion(int height, double aspectRatio);

// "  Constrain Proportion  1.33 : 1" while locked, "  Constrain Proportion" otherwise.
std::string ConstrainCaption(bool locked, double aspectRatio);
