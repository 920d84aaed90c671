#pragma once

#include <optional>
#include <string>

#include "engine/effects/effect.h"
#include "imaging/image_writer.h"
#include "imaging/resample.h"

// The main window's lists and the engine values they stand for.

// The resize filter list; "Sharpen" is chosen at first.
inline constexpr int kFilterCount = 3;
inline constexpr const char* kFilterItems[kFilterCount] = {"Smooth", "Sharpen", "Sawtooth"};
inline constexpr int kDefaultFilterIndex = 1;
// An index outside the list is "Smooth", the list's first.
ResampleFilter FilterOfListIndex(int index);
int ListIndexOf(ResampleFilter filter);

// The effect chooser's twelve effects, numbered as its buttons, and the names the main window
// shows for them.
const char* EffectName(Effect effect);
std::optional<Effect> EffectOfTag(int tag);
// The effect a shown name stands for; a name that is none of the twelve is no effect.
Effect EffectOfName(const std::string& name);

// The capture dialog's file types, in its order; the dialog's filter index is the array's.
struct CaptureType {
    const char* Description;
    const char* Pattern;
    ImageFormat Format;
};
inline constexpr int kCaptureTypeCount = 15;
inline constexpr CaptureType kCaptureTypes[kCaptureTypeCount] = {
    {"JPEG Bitmap (JPG)", "*.jpg", ImageFormat::Jpeg},
    {"CompuServe Bitmap (GIF)", "*.gif", ImageFormat::Gif},
    {"TIFF Bitmap (TIF)", "*.tif", ImageFormat::Tiff},
    {"PaintBrush (PCX)", "*.pcx", ImageFormat::Pcx},
    {"Portable Network Graphics (PNG)", "*.png", ImageFormat::Png},
    {"Windows Bitmap (BMP)", "*.bmp", ImageFormat::Bmp},
    {"OS/2 Bitmap (BMP)", "*.bmp", ImageFormat::Os2Bmp},
    {"Targa Bitmap (TGA)", "*.tga", ImageFormat::Tga},
    {"Portable PixMap (PXM)", "*.pxm", ImageFormat::Pxm},
    {"Portable PixMap (PPM)", "*.ppm", ImageFormat::Ppm},
    {"Portable GreyMap (PGM)", "*.pgm", ImageFormat::Pgm},
    {"Portable Bitmap (PBM)", "*.pbm", ImageFormat::Pbm},
    {"JPEG2000 (JP2)", "*.jp2", ImageFormat::Jp2},
    {"JPEG2000 Code Stream (J2K)", "*.j2k", ImageFormat::J2k},
    {"Multipage PCX (DCX)", "*.dcx", ImageFormat::Dcx},
};
// "TIFF Bitmap (TIF)" is selected when the dialog opens.
inline constexpr int kCaptureDefaultIndex = 2;
// The format of the dialog's filter index; one outside the list is the default type's.
ImageFormat CaptureFormatOfIndex(int index);
