#pragma once

#include <optional>
#include <string>

#include "core/bitmap.h"

// A rectangle of the upright picture, in the pixels of its display size (what the main window
// shows and JobSettings calls SourceWidth x SourceHeight). An empty one keeps the whole picture.
struct CropRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    friend bool operator==(const CropRect&, const CropRect&) = default;
};

// "WxH+X+Y", all four decimal and non-negative, W and H above 0; nothing when it does not read.
std::optional<CropRect> ParseCrop(const std::string& text);
std::string CropText(const CropRect& crop);

// Why a crop cannot cut a picture, with what a front end needs to say so.
enum class CropProblem {
    None,
    Outside, // the crop does not lie inside the PictureWidth x PictureHeight picture
};

struct CropRefusal {
    CropProblem Problem = CropProblem::None;
    CropRect Crop;
    int PictureWidth = 0;
    int PictureHeight = 0;

    explicit operator bool() const { return Problem != CropProblem::None; }
};

// Whether the crop can cut a picture of this size: it must lie inside.
CropRefusal CheckCrop(const CropRect& crop, int pictureWidth, int pictureHeight);

// The crop in the pixels of a picture stored at another size than it is shown at (pixels that
// are not square, or a stream that changed size): each edge scaled, at least one pixel kept.
CropRect ScaleCrop(const CropRect& crop, int shownWidth, int shownHeight, int pictureWidth,
                   int pictureHeight);

// The part of the picture inside the crop (the picture itself for an empty crop).
Bitmap CropPicture(const Bitmap& picture, const CropRect& crop);

// The window's side: `fit` is where the whole shownWidth x shownHeight picture is drawn on the
// display. A drag between two display points becomes a crop of the picture, clamped to it and
// normalised whichever way it went; the crop comes back as its display rectangle.
CropRect CropFromDisplay(const CropRect& fit, int shownWidth, int shownHeight, int x0, int y0,
                         int x1, int y1);
CropRect DisplayOfCrop(const CropRect& fit, int shownWidth, int shownHeight, const CropRect& crop);
