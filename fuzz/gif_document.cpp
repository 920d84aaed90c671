// A GIF document built from the input (frames, colour maps, extensions, optimizer steps), saved,
// and read back by giflib. An ordinary document must save and show, after the optimizer and the
// colour-map merge, the same pictures in the same order as before them. An unusual one (disposal
// 2 or 3, pixels outside their map, odd sizes) may fail with a GIFException, never otherwise.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "fuzz_input.h"
#include "gif/gif_image.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"
#include "support/gif_reader.h"

namespace {

// 64 colours, so that frames share some and maps hold repeats, and the merged map always fits.
RgbColor Color(FuzzInput& in) {
    const int c = in.Byte() % 64;
    return RgbColor{static_cast<uint8_t>((c & 3) * 85), static_cast<uint8_t>((c >> 2 & 3) * 85),
                    static_cast<uint8_t>((c >> 4) * 85)};
}

void FillMap(FuzzInput& in, TGIFColorMap& map, int count) {
    std::vector<RgbColor> colors(count);
    for (RgbColor& c : colors) c = Color(in);
    map.ImportPalette(colors);
}

void AddExtensions(FuzzInput& in, TGIFSubImage& frame, bool unusual) {
    const int count = in.Int(0, 3);
    for (int i = 0; i < count; ++i) {
        switch (in.Int(0, 4)) {
        case 0: {
            // GIF allows one graphic control block per frame; a second one only in an unusual
            // document (the model then mirrors the transparency of whichever was set last).
            if (frame.GraphicControl && !unusual) break;
            auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
            control->SetDelay(in.Word() % 500);
            control->SetDisposal(unusual ? in.Int(0, 7) : in.Int(0, 1));
            control->SetUserInput(in.Bool());
            if (in.Bool()) {
                control->SetTransparent(true);
                control->SetTransparentColorIndex(in.Byte());
            }
            frame.Extensions.Add(std::move(control));
            break;
        }
        case 1: {
            auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
            loop->Loops = in.Word();
            loop->BufferSize = in.Bool() ? in.Word() : 0;
            frame.Extensions.Add(std::move(loop));
            break;
        }
        case 2: {
            auto comment = std::make_unique<TGIFCommentExtension>(&frame);
            comment->Text = {in.Text(600), in.Text(8)};
            frame.Extensions.Add(std::move(comment));
            break;
        }
        case 3: {
            auto text = std::make_unique<TGIFTextExtension>(&frame);
            text->Left = in.Word();
            text->Text = {in.Text(300)};
            frame.Extensions.Add(std::move(text));
            break;
        }
        default: {
            auto unknown = std::make_unique<TGIFUnknownAppExtension>(&frame);
            for (char& c : unknown->Identifier) c = static_cast<char>(in.Byte());
            std::string block = in.Text(300);
            unknown->Blocks.push_back(std::vector<uint8_t>(block.begin(), block.end()));
            frame.Extensions.Add(std::move(unknown));
            break;
        }
        }
    }
}

// Builds the document; answers whether it is an unusual one.
bool Build(FuzzInput& in, TGIFImage& image) {
    const bool unusual = in.Int(0, 7) == 0;
    if (in.Bool()) FillMap(in, image.Header.ColorMap, in.Int(1, 256));
    const int frames = in.Int(1, 6);
    for (int f = 0; f < frames; ++f) {
        auto frame = std::make_unique<TGIFSubImage>(&image);
        // Every frame of an ordinary document covers the first one's screen, as the converter's do.
        const int width = f == 0 || unusual ? in.Int(1, 24) : image.Width();
        const int height = f == 0 || unusual ? in.Int(1, 24) : image.Height();
        frame->SetBounds(unusual ? in.Int(0, 8) : 0, unusual ? in.Int(0, 8) : 0, width, height);
        if (image.Header.ColorMap.Empty() || in.Bool())
            FillMap(in, frame->ColorMap, in.Int(1, 256));
        const int colors = frame->ActiveColorMap().Count();
        for (uint8_t& p : frame->Pixels)
            p = static_cast<uint8_t>(unusual ? in.Byte() : in.Byte() % colors);
        if (unusual && in.Int(0, 15) == 0) frame->Pixels.resize(in.Int(0, 600));
        AddExtensions(in, *frame, unusual);
        image.AddFrame(std::move(frame));
    }
    return unusual;
}

std::vector<uint8_t> Saved(TGIFImage& image) {
    std::ostringstream out;
    image.SaveToStream(out);
    const std::string bytes = out.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The pictures a viewer shows, from the empty screen on, each change once.
std::vector<Bitmap> Shown(const std::vector<uint8_t>& bytes) {
    DecodedGif decoded = DecodeGif(bytes);
    if (!decoded || !decoded.error.empty()) FuzzFailure("giflib reads our GIF: " + decoded.error);
    std::vector<Bitmap> shown{Bitmap(decoded->SWidth, decoded->SHeight)};
    for (Bitmap& picture : decoded.pictures)
        if (shown.empty() || !(shown.back() == picture)) shown.push_back(std::move(picture));
    return shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    TGIFImage image;
    bool unusual = false;
    try {
        unusual = Build(in, image);
    } catch (const GIFException&) {
        return 0; // a size past the format's limits
    }
    const TOptimizeSteps steps = TOptimizeSteps::FromValue(in.Byte());
    const bool merge = in.Bool();

    try {
        std::vector<Bitmap> before;
        if (!unusual) before = Shown(Saved(image));
        OptimizeFrames(image, steps, rkNone, dkNearest, 8);
        if (merge) MergeColorMaps(image);
        if (image.Empty()) return 0; // nothing was ever shown

        const std::vector<uint8_t> after = Saved(image);
        if (unusual) return 0;
        if (Shown(after) != before) FuzzFailure("the optimized document shows other pictures");
    } catch (const GIFException& e) {
        if (!unusual) FuzzFailure(std::string("an ordinary document failed: ") + e.what());
    }
    return 0;
}
