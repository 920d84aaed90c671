#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "gif/quantize_frame.h"

// What applies to the whole file: the screen, the global colour table and looping.
struct TGIFStreamSettings {
    int Width = 0;
    int Height = 0;
    std::vector<RgbColor> GlobalPalette; // empty: every frame brings its own
    bool GlobalSorted = false;
    // Bits of the largest colour table in the file, global or local: written as the colour
    // resolution, and the code size of frames that use the global table.
    int TableBits = 8;
    uint8_t BackgroundIndex = 0;
    uint8_t AspectRatio = 0;
    // -1 writes no looping block; 0 repeats forever; else the repetitions after the first play.
    int LoopCount = -1;
    // "GIF89a" when anything needs it (extensions, a sorted table), else "GIF87a".
    bool Gif89a = true;
};

// Where one frame goes and how it is shown.
struct TGIFFrameSettings {
    int Left = 0;
    int Top = 0;
    // Writes the graphic control block with the fields below; without it they mean nothing.
    bool GraphicControl = true;
    int DelayCs = 0; // hundredths of a second, 0 .. 65535
    int Disposal = 0;
    bool UserInput = false;
    bool Transparent = false;
    uint8_t TransparentIndex = 0; // written as it is, also when not transparent
    bool Interlaced = false;
    bool SortedPalette = false; // the frame's own palette is ordered by decreasing use
};

// One frame as the writer takes it.
struct TGIFFrame {
    TIndexedFrame Image;
    TGIFFrameSettings Settings;
};

// Writes a GIF stream from indexed frames: the header (screen, global table, looping block),
// then each frame (graphic control block, descriptor, its own table when its palette is not
// empty, LZW image data), then the trailer. A frame without pixels writes its graphic control
// block alone. Frames can be coded on any thread with Encode and written in order with Put.
class TGIFFrameWriter {
public:
    TGIFFrameWriter(std::ostream& out, TGIFStreamSettings settings);

    // The header, once, before any frame.
    void Start();
    // The bytes of one frame. Pixels must index its palette, or the global table when the
    // palette is empty ("Color not in color table"); a pixel count other than width x height
    // fails with "Invalid image dimensions".
    std::string Encode(const TIndexedFrame& frame, const TGIFFrameSettings& settings) const;
    void Put(const std::string& encoded);
    void Add(const TIndexedFrame& frame, const TGIFFrameSettings& settings) {
        Put(Encode(frame, settings));
    }
    std::string Encode(const TGIFFrame& frame) const { return Encode(frame.Image, frame.Settings); }
    // The trailer.
    void Finish();

private:
    std::ostream& out_;
    TGIFStreamSettings settings_;
};

class TGIFImage;
class TGIFSubImage;

// A document as the writer takes it, for documents whose only extensions are frame 0's looping
// block (first, without a buffer size) and each frame's graphic control block; any other fails
// with std::logic_error rather than be left out. Written this way, the document's bytes are
// those of its own SaveToStream.
TGIFStreamSettings StreamSettingsOf(const TGIFImage& document);
// Takes the frame's pixels out of the document, with its palette and how it is shown.
TGIFFrame TakeFrame(TGIFSubImage& frame);
