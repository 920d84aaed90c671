/*
 * Checks that the frame-by-frame writer produces the same bytes as saving a whole document. Each
 * case builds a document, saves it directly, then feeds its settings and frames to TGIFFrameWriter
 * and compares the two streams. A second test covers input that has to be refused with an
 * exception.
 */
#include <functional>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "gif/gif_exception.h"
#include "gif/gif_image.h"
#include "gif/gif_writer.h"
#include "gif/optimize_frames.h"
#include "gif_test_util.h"
#include "support/gif_reader.h"

namespace {

// Draws a red block of 11 x 9 pixels that moves right with shift, over a gradient whose blue also
// depends on shift. Equal shifts therefore give identical pictures, while different ones change
// the background too.
Bitmap Pattern(int width, int height, int shift) {
    Bitmap b(width, height, PixelFormat::Bgr24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y,
                       x > 8 + shift && x < 20 + shift && y > 4 && y < 14
                           ? RgbColor{250, 20, 20}
                           : RgbColor{uint8_t(x * 9), uint8_t(y * 11), uint8_t(shift * 40)});
    return b;
}

// The frame's list owns the control. The returned reference lets the caller set more on it after
// it has been added.
TGIFGraphicControlExtension& AddControl(TGIFSubImage& frame, uint16_t delay) {
    auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
    control->SetDelay(delay);
    return *frame.Extensions.Add(std::move(control));
}

void AddLoop(TGIFSubImage& frame, uint16_t loops) {
    auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
    loop->Loops = loops;
    frame.Extensions.Add(std::move(loop));
}

// One writer serves the whole document: the settings are collected up front, Start comes before
// the first frame, frames go in document order, and Finish has to run before the stream is read.
Bytes WithFrameWriter(TGIFImage& document) {
    std::ostringstream out;
    TGIFFrameWriter writer(out, StreamSettingsOf(document));
    writer.Start();
    for (int i = 0; i < document.Count(); ++i)
        writer.Put(writer.Encode(TakeFrame(document.Images(i))));
    writer.Finish();
    return ToBytes(out.str());
}

Bytes WithDocument(TGIFImage& document) {
    std::ostringstream out;
    document.SaveToStream(out);
    return ToBytes(out.str());
}

} // namespace

// Every kind of frame the animation writes: a global table or tables of their own (sorted or
// not, of several sizes), offsets, transparency, disposals, user input, a frame of no pixels
// that only carries its time, with and without looping, 87a and 89a, and what the optimizer
// makes of real frames. Written from indices and settings, each gives the document's bytes.
TEST(FrameWriter, WritesWhatTheDocumentWrites) {
    // Each builder receives an empty document and fills it completely.
    std::vector<std::pair<const char*, std::function<void(TGIFImage&)>>> documents = {
        {"own tables, no extensions, one marked interlaced",
         [](TGIFImage& d) {
             d.AddFrame(Pattern(30, 20, 0));
             d.ReductionKind = rkWindows20;
             d.AddFrame(Pattern(30, 20, 1));
             d.Images(1).SetInterlaced(true); // not written so with a table of its own
         }},
        {"sorted own table, two colours",
         [](TGIFImage& d) {
             d.ReductionKind = rkMonochrome;
             d.AddFrame(Pattern(17, 9, 0));
             // Cutting the table to two entries works only because the monochrome frame uses no
             // index above 1; a higher one would be refused when written.
             d.Images(0).ColorMap.SetCount(2);
             d.Images(0).ColorMap.Sorted = true;
         }},
        {"global table, offsets, transparency, disposal, empty frame",
         [](TGIFImage& d) {
             d.Header.ColorMap.ImportPalette(
                 {{0, 0, 0}, {9, 9, 9}, {200, 0, 0}, {0, 0, 200}, {1, 2, 3}});
             d.Header.ColorMap.Sorted = true;
             d.Header.BackgroundColorIndex = 2;
             for (int i = 0; i < 3; ++i) {
                 auto frame = std::make_unique<TGIFSubImage>(&d);
                 frame->SetBounds(i * 3, i, 12 - i * 2, 8 - i);
                 // The step differs per frame but stays within the five global colours: the third
                 // frame runs 0, 3, 1, 4, 2.
                 for (size_t p = 0; p < frame->Pixels.size(); ++p)
                     frame->Pixels[p] = static_cast<uint8_t>((p * (i + 1)) % 5);
                 d.AddFrame(std::move(frame));
             }
             AddLoop(d.Images(0), 3);
             AddControl(d.Images(0), 7);
             // 65535 is the largest delay that fits the 16-bit field.
             TGIFGraphicControlExtension& second = AddControl(d.Images(1), 65535);
             second.SetTransparent(true);
             second.SetTransparentColorIndex(4);
             second.SetDisposal(2);
             second.SetUserInput(true);
             AddControl(d.Images(2), 0).SetDisposal(1);
             // No bounds are set, so this frame has no pixels and carries only its delay of 30
             // hundredths of a second.
             auto bare = std::make_unique<TGIFSubImage>(&d);
             AddControl(*bare, 30);
             d.AddFrame(std::move(bare));
         }},
        {"interlaced frame of the global table",
         [](TGIFImage& d) {
             d.Header.ColorMap.ImportPalette({{0, 0, 0}, {255, 255, 255}, {3, 3, 3}});
             auto frame = std::make_unique<TGIFSubImage>(&d);
             // With 19 rows, all four interlace passes have work and the height is no multiple of
             // 8: they take 3, 2, 5 and 9 rows.
             frame->SetBounds(0, 0, 7, 19);
             for (size_t p = 0; p < frame->Pixels.size(); ++p)
                 frame->Pixels[p] = static_cast<uint8_t>(p % 3);
             frame->SetInterlaced(true);
             d.AddFrame(std::move(frame));
         }},
        {"optimised animation",
         [](TGIFImage& d) {
             d.DitherKind = dkFloydSteinberg;
             // The shifts are 0, 1, 1, 3, so the second and third pictures are identical and the
             // optimizer has an unchanged frame to merge.
             for (int i = 0; i < 4; ++i) d.AddFrame(Pattern(40, 24, i == 2 ? 1 : i));
             AddLoop(d.Images(0), 0);
             // The controls are added after the loop, because StreamSettingsOf refuses a loop that
             // follows a control.
             for (int i = 0; i < d.Count(); ++i) AddControl(d.Images(i), 10);
             OptimizeFrames(d, {osCrop, osMergeUnchanged, osCleanup, osColorMaps}, rkNone,
                            dkNearest, 8);
         }},
    };
    for (const auto& [name, build] : documents) {
        SCOPED_TRACE(name);
        TGIFImage document;
        build(document);
        const Bytes expected = WithDocument(document);
        EXPECT_TRUE(SameBytes(expected, WithFrameWriter(document)));
        // Equal bytes alone would also pass if both writers made the same mistake, so giflib has
        // to accept the file as well.
        EXPECT_TRUE(static_cast<bool>(DecodeGif(expected))); // giflib reads it
    }
}

TEST(FrameWriter, RefusesWhatItCannotWrite) {
    std::ostringstream out;
    TGIFFrameWriter writer(out, TGIFStreamSettings{});
    // The third pixel is 2, but the palette holds only colours 0 and 1.
    TIndexedFrame frame{2, 2, {0, 1, 2, 1}, {{0, 0, 0}, {1, 1, 1}}};
    try {
        writer.Encode(frame, {});
        ADD_FAILURE() << "an index past the palette was written";
    } catch (const GIFException& e) {
        EXPECT_STREQ("Color not in color table", e.what());
    }
    // Three pixels remain for a 2 x 2 frame, and the bad index is still among them. The message
    // expected below therefore also shows that the size is checked before the colours.
    frame.Pixels.pop_back();
    try {
        writer.Encode(frame, {});
        ADD_FAILURE() << "a short frame was written";
    } catch (const GIFException& e) {
        EXPECT_STREQ("Invalid image dimensions", e.what());
    }

    // A block the settings cannot carry is refused rather than dropped.
    TGIFImage document;
    document.AddFrame(Pattern(4, 4, 0));
    AddControl(document.Images(0), 5);
    AddLoop(document.Images(0), 0); // after the graphic control: not where the writer puts it
    EXPECT_THROW(StreamSettingsOf(document), std::logic_error);
}
