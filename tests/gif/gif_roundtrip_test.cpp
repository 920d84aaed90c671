// Everything the writer produces is decoded by giflib, an independent reader.
#include <cmath>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "gif/gif_image.h"
#include "gif_test_util.h"
#include "support/gif_reader.h"

namespace {

// One data block as giflib reports it, a function code plus the payload. The defaulted comparison
// lets a test compare two whole lists with one EXPECT_EQ.
struct Block {
    int function;
    Bytes bytes;
    friend bool operator==(const Block&, const Block&) = default;
};

// Lives in the same namespace as Block so that gtest finds it by argument lookup and prints a
// failed comparison readably.
std::ostream& operator<<(std::ostream& os, const Block& b) {
    return os << "{" << b.function << ": " << HexDump(b.bytes) << "}";
}

// Appends data as continuation blocks of at most 255 bytes, because a GIF sub-block stores its
// length in one byte. 600 bytes become 255, 255 and 90. Exactly 255 bytes give one block, and
// empty data gives none.
void AddChunks(std::vector<Block>& blocks, const Bytes& data) {
    for (size_t at = 0; at < data.size(); at += 255)
        blocks.push_back(
            {CONTINUE_EXT_FUNC_CODE,
             Bytes(data.begin() + at, data.begin() + std::min(data.size(), at + 255))});
}

// The extension blocks as giflib reports them: the first data block carries the label, the
// following ones are continuations.
std::vector<Block> ExpectedBlocks(const TGIFSubImage& frame) {
    std::vector<Block> blocks;
    // The result keeps the order of the extensions, so the comparison also catches a writer that
    // reorders them. A type not handled in this chain adds nothing.
    for (const auto& ext : frame.Extensions) {
        if (auto* gce = dynamic_cast<const TGIFGraphicControlExtension*>(ext.get())) {
            // The delay is split low byte first: 300 becomes 44, 1.
            blocks.push_back({GRAPHICS_EXT_FUNC_CODE,
                              {gce->Packed(), uint8_t(gce->Delay()), uint8_t(gce->Delay() >> 8),
                               gce->TransparentColorIndex()}});
        } else if (auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(ext.get())) {
            blocks.push_back({APPLICATION_EXT_FUNC_CODE, ToBytes("NETSCAPE2.0")});
            // The loop count follows a leading 1, low byte first: 1000 loops give 1, 232, 3.
            blocks.push_back(
                {CONTINUE_EXT_FUNC_CODE, {1, uint8_t(loop->Loops), uint8_t(loop->Loops >> 8)}});
        } else if (auto* app = dynamic_cast<const TGIFUnknownAppExtension*>(ext.get())) {
            Bytes id(app->Identifier.begin(), app->Identifier.end());
            id.insert(id.end(), app->Authentication.begin(), app->Authentication.end());
            blocks.push_back({APPLICATION_EXT_FUNC_CODE, id});
            // Each entry is cut up by itself. Two short entries stay two blocks and are not merged
            // into one.
            for (const auto& b : app->Blocks) AddChunks(blocks, b);
        } else if (auto* comment = dynamic_cast<const TGIFCommentExtension*>(ext.get())) {
            // AddChunks marks everything as a continuation, so the position of this comment's
            // first chunk is remembered and relabelled afterwards. The comment must hold at least
            // one non-empty line, or there is no block at that position.
            size_t first = blocks.size();
            for (const auto& line : comment->Text) AddChunks(blocks, ToBytes(line));
            blocks[first].function = COMMENT_EXT_FUNC_CODE;
        } else if (auto* text = dynamic_cast<const TGIFTextExtension*>(ext.get())) {
            // The header is one block of 12 bytes: four 16-bit values, low byte first, then four
            // single bytes. The text itself follows as continuations.
            blocks.push_back(
                {PLAINTEXT_EXT_FUNC_CODE,
                 {uint8_t(text->Left), uint8_t(text->Left >> 8), uint8_t(text->Top),
                  uint8_t(text->Top >> 8), uint8_t(text->GridWidth), uint8_t(text->GridWidth >> 8),
                  uint8_t(text->GridHeight), uint8_t(text->GridHeight >> 8), text->CharWidth,
                  text->CharHeight, text->ForegroundColorIndex, text->BackgroundColorIndex}});
            for (const auto& line : text->Text) AddChunks(blocks, ToBytes(line));
        }
    }
    return blocks;
}

// Copies the payloads out of giflib's memory, so the result does not depend on how long the
// decoded file lives.
std::vector<Block> DecodedBlocks(const SavedImage& image) {
    std::vector<Block> blocks;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& b = image.ExtensionBlocks[i];
        blocks.push_back({b.Function, Bytes(b.Bytes, b.Bytes + b.ByteCount)});
    }
    return blocks;
}

// A GIF colour table has a power of two entries, so the palette is filled up with default colours
// before it is compared with a decoded one. Five colours at 3 bits per pixel become eight entries.
std::vector<RgbColor> Padded(const TGIFColorMap& map) {
    std::vector<RgbColor> colors = map.ExportPalette();
    colors.resize(size_t{1} << map.BitsPerPixel());
    return colors;
}

// Reads through the pointer unchecked, so the map must not be null.
std::vector<RgbColor> Colors(const ColorMapObject* map) {
    std::vector<RgbColor> colors;
    for (int i = 0; i < map->ColorCount; ++i)
        colors.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return colors;
}

// Gives 1 to maxLength lower-case letters and never an empty string, which ExpectedBlocks relies
// on for comments. maxLength must be positive.
std::string RandomText(std::mt19937& rng, int maxLength) {
    std::string s(1 + rng() % maxLength, ' ');
    for (char& c : s) c = static_cast<char>('a' + rng() % 26);
    return s;
}

// Adds each kind of extension by chance, in a fixed order with the loop first and only on the
// first frame. The frame needs a non-empty active colour map beforehand, since the transparent
// index is drawn modulo its size.
void AddRandomExtensions(std::mt19937& rng, TGIFSubImage& frame, bool first) {
    if (first && rng() % 2) {
        auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
        // One draw in three forces 0, which means endless looping and would otherwise turn up once
        // in 65536 draws.
        loop->Loops = static_cast<uint16_t>(rng() % 3 ? rng() % 65536 : 0);
        frame.Extensions.Add(std::move(loop));
    }
    if (rng() % 3) {
        auto gce = std::make_unique<TGIFGraphicControlExtension>(&frame);
        gce->SetDelay(static_cast<uint16_t>(rng() % 65536));
        // Covers the disposal values 0 to 3.
        gce->SetDisposal(rng() % 4);
        gce->SetUserInput(rng() % 2);
        if (rng() % 2) {
            gce->SetTransparent(true);
            gce->SetTransparentColorIndex(rng() % frame.ActiveColorMap().Count());
        }
        frame.Extensions.Add(std::move(gce));
    }
    if (rng() % 4 == 0) {
        auto comment = std::make_unique<TGIFCommentExtension>(&frame);
        // Lines of up to 600 letters go well past the 255-byte limit, so a single line can need
        // three blocks.
        for (int n = 1 + rng() % 3; n > 0; --n) comment->Text.push_back(RandomText(rng, 600));
        frame.Extensions.Add(std::move(comment));
    }
    if (rng() % 6 == 0) {
        auto text = std::make_unique<TGIFTextExtension>(&frame);
        text->Left = static_cast<uint16_t>(rng());
        text->GridWidth = static_cast<uint16_t>(rng());
        text->CharHeight = static_cast<uint8_t>(rng());
        text->BackgroundColorIndex = static_cast<uint8_t>(rng());
        text->Text.push_back(RandomText(rng, 300));
        frame.Extensions.Add(std::move(text));
    }
    if (rng() % 6 == 0) {
        auto app = std::make_unique<TGIFUnknownAppExtension>(&frame);
        app->Identifier = {'L', 'U', 'M', 'A', 'T', 'E', 'S', 'T'};
        app->Authentication = {'1', '.', '0'};
        app->Blocks.push_back(ToBytes(RandomText(rng, 400)));
        frame.Extensions.Add(std::move(app));
    }
}

// Braced initialisers are evaluated from left to right, so the three channels are drawn in a fixed
// order.
void RandomMap(std::mt19937& rng, TGIFColorMap& map, int count) {
    for (int i = 0; i < count; ++i)
        map.Add(RgbColor{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
}

} // namespace

// Each seed builds a document, saves it to memory, decodes it with giflib and compares the two
// field by field. The seed in the trace is enough to rebuild a failing document.
TEST(GiflibRoundTrip, RandomDocumentsDecodeToWhatWasWritten) {
    for (uint32_t seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        TGIFImage image;
        bool global = rng() % 3 == 0;
        if (global) RandomMap(rng, image.Header.ColorMap, 1 + rng() % 256);
        int frames = 1 + rng() % 4;
        for (int f = 0; f < frames; ++f) {
            auto frame = std::make_unique<TGIFSubImage>(&image);
            // Mostly small frames; now and then one large enough to fill the code table.
            int width = seed % 10 == 0 && f == 0 ? 300 : 1 + rng() % 50;
            // The large frame has 60000 pixels, the others at most 2500.
            int height = seed % 10 == 0 && f == 0 ? 200 : 1 + rng() % 50;
            frame->SetBounds(rng() % 20, rng() % 20, width, height);
            // Without a global map every frame needs its own. With one, about half the frames
            // still bring their own, so both sources of colour occur within one file.
            if (!global || rng() % 2) {
                // A quarter of the maps have only 1 to 4 colours, which exercises the smallest
                // tables and code sizes.
                int count = rng() % 4 == 0 ? 1 + rng() % 4 : 1 + rng() % 256;
                RandomMap(rng, frame->ColorMap, count);
            }
            // Must come after the maps are filled: pixel values are drawn below this count, and it
            // is at least 1 because either the frame or the document has colours by now.
            int count = frame->ActiveColorMap().Count();
            for (auto& p : frame->Pixels) p = static_cast<uint8_t>(rng() % count);
            // The extensions have to be added before the frame is moved into the image, which
            // leaves this pointer empty.
            AddRandomExtensions(rng, *frame, f == 0);
            image.AddFrame(std::move(frame));
        }
        std::ostringstream out;
        image.SaveToStream(out);
        Bytes bytes = ToBytes(out.str());
        DecodedGif gif = DecodeGif(bytes);
        // An assertion rather than an expectation, because everything below reads through gif.
        ASSERT_TRUE(gif) << gif.error;
        EXPECT_EQ(image.Version() == gv89a ? ToBytes("GIF89a") : ToBytes("GIF87a"),
                  Bytes(bytes.begin(), bytes.begin() + 6));
        EXPECT_EQ(image.Width(), gif->SWidth);
        EXPECT_EQ(image.Height(), gif->SHeight);
        if (global) {
            ASSERT_TRUE(gif->SColorMap);
            EXPECT_EQ(Padded(image.Header.ColorMap), Colors(gif->SColorMap));
        } else {
            EXPECT_EQ(nullptr, gif->SColorMap);
        }
        ASSERT_EQ(frames, gif->ImageCount);
        for (int f = 0; f < frames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const TGIFSubImage& frame = image.Images(f);
            const SavedImage& decoded = gif->SavedImages[f];
            EXPECT_EQ(frame.Left(), decoded.ImageDesc.Left);
            EXPECT_EQ(frame.Top(), decoded.ImageDesc.Top);
            // The sizes are asserted because the pixel comparison below reads as many bytes from
            // giflib's raster as the written frame has pixels.
            ASSERT_EQ(frame.Width(), decoded.ImageDesc.Width);
            ASSERT_EQ(frame.Height(), decoded.ImageDesc.Height);
            // A frame that relies on the global map must not get a local table in the file.
            if (frame.ColorMap.Empty()) {
                EXPECT_EQ(nullptr, decoded.ImageDesc.ColorMap);
            } else {
                ASSERT_TRUE(decoded.ImageDesc.ColorMap);
                EXPECT_EQ(Padded(frame.ColorMap), Colors(decoded.ImageDesc.ColorMap));
            }
            EXPECT_EQ(frame.Pixels,
                      Bytes(decoded.RasterBits, decoded.RasterBits + frame.Pixels.size()));
            EXPECT_EQ(ExpectedBlocks(frame), DecodedBlocks(decoded));
        }
    }
}

namespace {

// Fills every byte of the buffer from the seed, so nearly every pixel has a colour of its own and
// any reduction has to approximate.
Bitmap NoisePicture(int width, int height, uint32_t seed) {
    std::mt19937 rng(seed);
    Bitmap bitmap(width, height, PixelFormat::Bgr24);
    for (size_t i = 0; i < bitmap.byteSize(); ++i) bitmap.data()[i] = static_cast<uint8_t>(rng());
    return bitmap;
}

// Smooth colour fields with a soft edge and a little grain, like a video frame.
Bitmap NaturalPicture(int width, int height) {
    std::mt19937 rng(17);
    Bitmap bitmap(width, height, PixelFormat::Bgr24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double u = double(x) / width, v = double(y) / height;
            // One offset from -4 to 4 is shared by the three channels of a pixel, so the grain
            // changes its brightness rather than its hue.
            int grain = static_cast<int>(rng() % 9) - 4;
            // The clamp matters for the sine term, which dips to about -10: converted directly to
            // a byte, -10 would become 246.
            auto channel = [&](double value) {
                return static_cast<uint8_t>(std::clamp(int(value) + grain, 0, 255));
            };
            // Position is measured in fractions of the picture, so the radius of about 0.22 spans
            // some 14 pixels across and 11 down at 64 x 48.
            bool disc = (u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4) < 0.05;
            bitmap.setPixel(x, y,
                            {channel(disc ? 230 : 40 + 150 * u),
                             channel(disc ? 180 : 90 + 100 * std::sin(6 * v)),
                             channel(disc ? 60 : 200 - 160 * u * v)});
        }
    return bitmap;
}

} // namespace

TEST(GiflibRoundTrip, EveryReductionAndDitherGivesADecodableFile) {
    const TReductionKind reductions[] = {rkWindows20,  rkWindows256,   rkWindowsGray4,
                                         rkMonochrome, rkGrayScale256, rkNetscape216,
                                         rkQuantize};
    const TDitherKind dithers[] = {dkNearest, dkFloydSteinberg, dkStucki};
    const Bitmap pictures[] = {NoisePicture(37, 23, 4), NaturalPicture(64, 48)};
    for (TReductionKind reduction : reductions)
        for (TDitherKind dither : dithers) {
            SCOPED_TRACE("reduction " + std::to_string(reduction) + " dither " +
                         std::to_string(dither));
            TGIFImage image;
            // AddFrame turns the 24-bit picture into an indexed frame, so both settings have to be
            // in place before it is called.
            image.ReductionKind = reduction;
            image.DitherKind = dither;
            for (const Bitmap& picture : pictures) image.AddFrame(picture);
            std::ostringstream out;
            image.SaveToStream(out);
            DecodedGif gif = DecodeGif(ToBytes(out.str()));
            ASSERT_TRUE(gif);
            ASSERT_EQ(2, gif->ImageCount);
            for (int f = 0; f < 2; ++f) {
                const TGIFSubImage& frame = image.Images(f);
                // The map has 256 entries under every reduction, even the monochrome one. That is
                // already a full table, so the palette is compared without Padded.
                EXPECT_EQ(256, frame.ColorMap.Count());
                EXPECT_EQ(frame.ColorMap.ExportPalette(),
                          Colors(gif->SavedImages[f].ImageDesc.ColorMap));
                EXPECT_EQ(frame.Pixels,
                          Bytes(gif->SavedImages[f].RasterBits,
                                gif->SavedImages[f].RasterBits + frame.Pixels.size()));
            }
        }
}

// With only four colours the quantizer has room for each of them exactly. Error diffusion is
// switched on as the stricter check: a palette entry that was slightly off would leave an error to
// spread into neighbouring pixels.
TEST(GiflibRoundTrip, QuantizedPaletteKeepsAFewColoursExactly) {
    Bitmap picture(40, 30, PixelFormat::Bgr24);
    const RgbColor colors[] = {{12, 200, 99}, {250, 250, 250}, {0, 0, 0}, {128, 64, 32}};
    // Tiles of 7 x 5 pixels cycle through the colours: at x 15, y 12 the sum is 2 + 2, so the
    // index wraps to 0.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.setPixel(x, y, colors[(x / 7 + y / 5) % 4]);
    TGIFImage image;
    image.ReductionKind = rkQuantize;
    image.DitherKind = dkFloydSteinberg;
    image.AddFrame(picture);
    const TGIFSubImage& frame = image.Images(0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(colors[(x / 7 + y / 5) % 4], frame.ColorMap.Colors(frame.Pixel(x, y)));
}
