/*
 * Checks building GIF documents in memory and writing them. Bitmaps made by small helpers go in
 * through AddFrame or Assign, which turn them into frames with pixels and a colour map; the result
 * is then compared as exact bytes, through the document's own fields, or after decoding it again.
 * Warnings and progress arrive through callbacks that the tests record in lists, and errors as
 * GIFException texts. The document grows its screen and picks the format version from its content,
 * so several tests change a frame and look at the document again.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "gif/gif_image.h"
#include "gif_test_util.h"
#include "support/gif_reader.h"

namespace {

Bitmap Indexed(int width, int height, std::vector<RgbColor> palette, uint8_t fill = 0) {
    Bitmap bitmap(width, height, PixelFormat::Indexed8);
    bitmap.palette() = std::move(palette);
    bitmap.fillIndex(fill);
    return bitmap;
}

// Red rises from 0 to 255 across, green does so downwards and blue stays at 77. max(1, ...) avoids
// a division by zero when a side is one pixel long.
Bitmap Gradient(int width, int height) {
    Bitmap bitmap(width, height, PixelFormat::Bgr24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y,
                            RgbColor{uint8_t(x * 255 / std::max(1, width - 1)),
                                     uint8_t(y * 255 / std::max(1, height - 1)), 77});
    return bitmap;
}

Bytes Save(TGIFImage& image) {
    std::ostringstream out;
    image.SaveToStream(out);
    return ToBytes(out.str());
}

// Adds the converter's extensions: looping on frame 0 first, then a graphic control extension.
void AddAnimationExtensions(TGIFImage& image, uint16_t delay, uint16_t loops) {
    for (int i = 0; i < image.Count(); ++i) {
        TGIFSubImage& frame = image.Images(i);
        // The looping extension is added before the control extension because the frame's
        // extensions are written in list order, and the tests compare those bytes.
        if (i == 0) {
            auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
            loop->Loops = loops;
            frame.Extensions.Add(std::move(loop));
        }
        auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
        control->SetDelay(delay);
        frame.Extensions.Add(std::move(control));
    }
}

// Other exception types escape and fail the test. The text for a run that throws nothing matches
// no expected message, so the comparison fails then too.
std::string ExpectGIFException(const std::function<void()>& run) {
    try {
        run();
    } catch (const GIFException& e) {
        return e.what();
    }
    return "(no exception)";
}

struct WarningLog {
    std::vector<std::string> messages;
    // The handler keeps a pointer to this log, which must stay at its address while the image can
    // still warn.
    void Attach(TGIFImage& image) {
        image.OnWarning = [this](const TGIFItem*, TGIFSeverity, const std::string& m) {
            messages.push_back(m);
        };
    }
};

} // namespace

TEST(GifWriter, OnePixelFrameWithThreeColoursIsWrittenByteForByte) {
    TGIFImage image;
    image.AddFrame(Indexed(1, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    // The image data begins with a minimum code size of 2 and a block of 2 bytes. Codes are 3 bits
    // wide, packed from the low bit: clear 4, pixel 0, end 5. That is 4 + 0 * 8 + 5 * 64 = 324 =
    // 0x0144, written as 0x44 0x01. In the descriptor, 0x81 is the local table flag plus size 1,
    // meaning 2^(1+1) = 4 entries.
    const Bytes expected = {
        'G',  'I',  'F',  '8',  '7',  'a',  0x01, 0x00, 0x01, 0x00, 0x11, 0x00,
        0x00, // screen: no global table, 2 bits
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x81, // local table of 2 bits
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, // padded to 4
        0x02, 0x02, 0x44, 0x01, 0x00,                                           // image data
        0x3B};
    EXPECT_TRUE(SameBytes(expected, Save(image)));
}

TEST(GifWriter, AnimationExtensionsAndVersion) {
    TGIFImage image;
    image.AddFrame(Indexed(2, 2, {{0, 0, 0}, {255, 255, 255}}));
    image.AddFrame(Indexed(2, 2, {{0, 0, 0}, {255, 255, 255}}, 1));
    Bytes plain = Save(image);
    EXPECT_EQ(ToBytes("GIF87a"), Bytes(plain.begin(), plain.begin() + 6));

    AddAnimationExtensions(image, 50, 0);
    Bytes animated = Save(image);
    EXPECT_EQ(ToBytes("GIF89a"), Bytes(animated.begin(), animated.begin() + 6));
    // Frame 0: the 19-byte looping extension, then the graphic control with 0.5 s as 0x32 0x00.
    const Bytes frame0 = {0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S',  'C',  'A',  'P',
                          'E',  '2',  '.',  '0',  0x03, 0x01, 0x00, 0x00, 0x00, 0x21,
                          0xF9, 0x04, 0x00, 0x32, 0x00, 0x00, 0x00, 0x2C};
    // The frame starts at byte 13, after the 6-byte signature and the 7-byte screen descriptor, as
    // there is no global table. 19 bytes of looping, 8 of control and the 0x2C that opens the
    // image descriptor make 28.
    EXPECT_TRUE(SameBytes(frame0, Bytes(animated.begin() + 13, animated.begin() + 13 + 28)));

    // A buffer size adds its own sub-block.
    auto* loop = static_cast<TGIFAppExtNSLoop*>(image.Images(0).Extensions[0]);
    loop->Loops = 3;
    loop->BufferSize = 0x01020304;
    std::ostringstream out;
    loop->SaveToStream(out);
    // Numbers are stored low byte first: 3 loops as 0x03 0x00, the buffer size as 0x04 0x03 0x02
    // 0x01 behind its length 5 and identifier 2.
    const Bytes loopBytes = {0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S',  'C',  'A',
                             'P',  'E',  '2',  '.',  '0',  0x03, 0x01, 0x03, 0x00,
                             0x05, 0x02, 0x04, 0x03, 0x02, 0x01, 0x00};
    EXPECT_TRUE(SameBytes(loopBytes, ToBytes(out.str())));
}

TEST(GifWriter, SortedLocalMapAloneNeeds89a) {
    TGIFImage image;
    image.AddFrame(Indexed(1, 1, {{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(gv87a, image.Version());
    image.Images(0).ColorMap.Sorted = true;
    EXPECT_EQ(gv89a, image.Version());
    Bytes bytes = Save(image);
    // Without extensions the image descriptor follows the 13-byte header directly, and its flags
    // are 9 bytes in. 0xA0 is the local table flag 0x80 plus the sorted flag 0x20.
    EXPECT_EQ(0xA0, bytes[13 + 9]); // local table, sorted, 1 bit
}

TEST(GifWriter, EmptyDocumentWritesNothing) {
    TGIFImage image;
    std::vector<std::pair<TProgressStage, int>> progress;
    image.OnProgress = [&](TProgressStage s, int p, bool, const std::string& m) {
        EXPECT_EQ("Saving...", m);
        progress.push_back({s, p});
        return true;
    };
    std::ostringstream out;
    // Without frames saving throws before the first byte is written, yet the progress callback
    // still gets its closing stage.
    EXPECT_EQ("Unsupported GIF version", ExpectGIFException([&] { image.SaveToStream(out); }));
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ((std::vector<std::pair<TProgressStage, int>>{{psStarting, 0}, {psEnding, 0}}),
              progress);
}

TEST(GifWriter, SavingReportsProgressPerFrame) {
    TGIFImage image;
    for (int i = 0; i < 3; ++i) image.AddFrame(Indexed(4, 4, {{0, 0, 0}, {9, 9, 9}}));
    std::vector<std::pair<TProgressStage, int>> progress;
    image.OnProgress = [&](TProgressStage s, int p, bool, const std::string&) {
        progress.push_back({s, p});
        return true;
    };
    Save(image);
    // After frame n of 3 the percentage is n * 100 / 3 without its fraction.
    EXPECT_EQ(
        (std::vector<std::pair<TProgressStage, int>>{
            {psStarting, 0}, {psRunning, 33}, {psRunning, 66}, {psRunning, 100}, {psEnding, 100}}),
        progress);
}

TEST(GifDocument, ScreenGrowsWithFramesAndWarnsOnlyOnceItHadASize) {
    TGIFImage image;
    WarningLog log;
    log.Attach(image);
    image.ReductionKind = rkGrayScale256;
    image.AddFrame(Gradient(320, 240));
    image.AddFrame(Gradient(320, 240));
    EXPECT_EQ(320, image.Width());
    EXPECT_EQ(240, image.Height());
    EXPECT_TRUE(log.messages.empty());

    // The right edge moves to 10 + 320 = 330, beyond the screen of 320. The document widens itself
    // and warns, whereas growing from no size at all was silent.
    image.Images(1).SetLeft(10);
    EXPECT_EQ(330, image.Width());
    EXPECT_EQ((std::vector<std::string>{"Image width too small for contained frames",
                                        "Image exceeds Logical Screen size"}),
              log.messages);
    // Setting a size that cuts off a frame throws instead: 320 is below 330, and 239 below 240. A
    // larger screen than needed is accepted.
    EXPECT_EQ("Image width too small for contained frames",
              ExpectGIFException([&] { image.SetWidth(320); }));
    EXPECT_EQ("Image height too small for contained frames",
              ExpectGIFException([&] { image.SetHeight(239); }));
    image.SetHeight(300);
    EXPECT_EQ(300, image.Height());
}

TEST(GifDocument, BuildingAFrameReportsConversionProgress) {
    TGIFImage image;
    std::vector<std::pair<TProgressStage, int>> progress;
    image.OnProgress = [&](TProgressStage s, int p, bool, const std::string& m) {
        EXPECT_EQ("Converting...", m);
        progress.push_back({s, p});
        return true;
    };
    image.AddFrame(Gradient(3, 70));
    // The running values are those of rows 0, 32 and 64 out of 70: 32 * 100 / 70 = 45 and 64 * 100
    // / 70 = 91.
    EXPECT_EQ(
        (std::vector<std::pair<TProgressStage, int>>{
            {psStarting, 0}, {psRunning, 0}, {psRunning, 45}, {psRunning, 91}, {psEnding, 100}}),
        progress);
}

TEST(GifDocument, TrueColourWithoutReductionNumbersColoursByAppearance) {
    TGIFImage image;
    image.ReductionKind = rkNone;
    Bitmap picture(3, 1, PixelFormat::Bgr24);
    picture.setPixel(0, 0, {5, 6, 7});
    picture.setPixel(1, 0, {1, 2, 3});
    picture.setPixel(2, 0, {5, 6, 7});
    image.AddFrame(picture);
    const TGIFSubImage& frame = image.Images(0);
    EXPECT_EQ(2, frame.ColorMap.Count());
    EXPECT_EQ((RgbColor{5, 6, 7}), frame.ColorMap.Colors(0));
    EXPECT_EQ((Bytes{0, 1, 0}), frame.Pixels);

    Bitmap many(257, 1, PixelFormat::Bgr24);
    // Red wraps to 0 at x = 256, where green becomes 1, so all 257 colours differ and are one too
    // many for a table.
    for (int x = 0; x < 257; ++x) many.setPixel(x, 0, {uint8_t(x), uint8_t(x >> 8), 0});
    EXPECT_EQ("Color table overflow", ExpectGIFException([&] { image.AddFrame(many); }));
    // The frame that failed was not added.
    EXPECT_EQ(1, image.Count());
}

TEST(GifDocument, MonochromeAssignRoundTrip) {
    TGIFImage image;
    image.ReductionKind = rkMonochrome;
    image.Assign(Gradient(13, 7));
    ASSERT_EQ(1, image.Count());
    const TGIFColorMap& map = image.Images(0).ColorMap;
    // Two entries are in use, but the map is filled up to 256 with black.
    ASSERT_EQ(256, map.Count());
    EXPECT_EQ((RgbColor{0, 0, 0}), map.Colors(0));
    EXPECT_EQ((RgbColor{255, 255, 255}), map.Colors(1));
    for (int i = 2; i < 256; ++i) EXPECT_EQ((RgbColor{0, 0, 0}), map.Colors(i));

    Bitmap back;
    image.AssignTo(back);
    ASSERT_EQ(PixelFormat::Indexed8, back.format());
    ASSERT_EQ(13, back.width());
    ASSERT_EQ(7, back.height());
    EXPECT_EQ(256u, back.palette().size());
    std::set<int> used;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) used.insert(back.index(x, y));
    EXPECT_EQ((std::set<int>{0, 1}), used);

    // Assign clears the document first; settings keep their values.
    image.Assign(Gradient(2, 2));
    EXPECT_EQ(1, image.Count());
    EXPECT_EQ(2, image.Width());
    EXPECT_EQ(rkMonochrome, image.ReductionKind);
}

TEST(GifDocument, GraphicControlFollowsItsFrame) {
    TGIFImage image;
    WarningLog log;
    log.Attach(image);
    image.AddFrame(Indexed(2, 2, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
    TGIFSubImage& frame = image.Images(0);
    auto* control = frame.Extensions.Add(std::make_unique<TGIFGraphicControlExtension>(&frame));
    auto* second = frame.Extensions.Add(std::make_unique<TGIFGraphicControlExtension>(&frame));
    // The frame refers to the first control added; a second one does not replace it.
    EXPECT_EQ(control, frame.GraphicControl);
    control->SetTransparent(true);
    EXPECT_TRUE(frame.Transparent);
    control->SetTransparentColorIndex(3);
    EXPECT_EQ(3, control->TransparentColorIndex());
    EXPECT_TRUE(log.messages.empty());
    control->SetTransparentColorIndex(4);
    // Four colours allow indexes 0 to 3. Index 4 brings a warning and the value 0, not an
    // exception.
    EXPECT_EQ(0, control->TransparentColorIndex());
    EXPECT_EQ((std::vector<std::string>{"Invalid color index"}), log.messages);

    frame.Extensions.Remove(control);
    // Removing the control in use clears the frame's reference and transparency, and the control
    // still in the list does not take over.
    EXPECT_EQ(nullptr, frame.GraphicControl);
    EXPECT_FALSE(frame.Transparent);
    EXPECT_EQ(1, frame.Extensions.Count());
    frame.Extensions.Remove(second);
    EXPECT_EQ(gv87a, image.Version());
}

TEST(GifDocument, ColourMapRulesAndErrors) {
    TGIFImage image;
    TGIFColorMap& map = image.Header.ColorMap;
    EXPECT_EQ("Color table is empty", ExpectGIFException([&] { map.Colors(0); }));
    struct Step {
        int count, capacity, bits;
    };
    // Bits are the smallest number, at least 1, whose power of two holds the count: 17 needs 5, as
    // 16 < 17 <= 32. The map is filled on from row to row, so the counts must ascend.
    const Step steps[] = {{1, 16, 1},  {2, 16, 1},  {3, 16, 2},    {16, 16, 4},
                          {17, 32, 5}, {33, 64, 6}, {129, 160, 8}, {256, 256, 8}};
    for (const Step& s : steps) {
        while (map.Count() < s.count) map.Add(RgbColor{uint8_t(map.Count()), 0, 0});
        EXPECT_EQ(s.capacity, map.Capacity()) << s.count;
        EXPECT_EQ(s.bits, map.BitsPerPixel()) << s.count;
    }
    EXPECT_EQ("Color table overflow", ExpectGIFException([&] { map.Add({}); }));
    EXPECT_EQ("Invalid color index", ExpectGIFException([&] { map.Delete(256); }));
    map.Sorted = true;
    // Deleting drops the sorted flag but keeps the capacity, which Clear then gives back.
    map.Delete(0);
    EXPECT_FALSE(map.Sorted);
    EXPECT_EQ(255, map.Count());
    EXPECT_EQ(256, map.Capacity());
    map.Clear();
    EXPECT_EQ(0, map.Capacity());

    image.AddFrame(Indexed(2, 2, {{0, 0, 0}}));
    EXPECT_EQ("Invalid pixel coordinates",
              ExpectGIFException([&] { image.Images(0).Pixel(2, 0); }));
    EXPECT_EQ("Object type not supported for operation",
              ExpectGIFException([&] { image.AddFrame(std::unique_ptr<TGIFSubImage>()); }));
}

TEST(GifDocument, GlobalMapFramesAndLongComments) {
    TGIFImage image;
    for (int i = 0; i < 5; ++i) image.Header.ColorMap.Add(RgbColor{uint8_t(i * 50), 0, 0});
    auto frame = std::make_unique<TGIFSubImage>(&image);
    frame->SetBounds(0, 0, 2, 1);
    // Index 4 is valid because the frame has no colours of its own and uses the global map of 5.
    frame->Pixels = {4, 1};
    auto* comment = frame->Extensions.Add(std::make_unique<TGIFCommentExtension>(frame.get()));
    comment->Text = {std::string(300, 'x'), "ok"};
    image.AddFrame(std::move(frame));
    Bytes bytes = Save(image);
    // Global table of 3 bits: 8 entries; the frame's descriptor has no local table.
    EXPECT_EQ(0xA2, bytes[10]);
    // The comment follows the 13-byte header and the 8 global entries of 3 bytes.
    const size_t comment0 = 13 + 24;
    EXPECT_TRUE(SameBytes((Bytes{0x21, 0xFE, 255}),
                          Bytes(bytes.begin() + comment0, bytes.begin() + comment0 + 3)));
    // The 300 characters are split at the sub-block limit of 255: after 0x21, 0xFE and the length
    // come 255 of them, then a block with the other 45.
    const size_t next = comment0 + 3 + 255;
    EXPECT_TRUE(
        SameBytes((Bytes{45, 'x', 'x'}), Bytes(bytes.begin() + next, bytes.begin() + next + 3)));
    DecodedGif gif = DecodeGif(bytes);
    ASSERT_TRUE(gif);
    EXPECT_EQ(4, gif->SavedImages[0].RasterBits[0]);
    EXPECT_EQ(nullptr, gif->SavedImages[0].ImageDesc.ColorMap);
}
