/*
 * Works out a grid's pixel size in 64 bits, checks it against the output format and the machine's
 * memory, then draws frames cell by cell on white. TMontage narrows the size to int for its
 * bitmap, so MontageRefusal has to accept the size before a montage is built.
 */
#include "engine/job/tv_wall.h"

#include <climits>
#include <cstdint>

#include <unistd.h>

// Gaps outnumber cells by one each way: 3 columns of 100 with a space of 5 give 300 + 20 = 320.
MontageSize MontageSizeOf(int cellWidth, int cellHeight, int rows, int cols, int space) {
    MontageSize m;
    m.Width = int64_t{cellWidth} * cols + (int64_t{cols} + 1) * space;
    m.Height = int64_t{cellHeight} * rows + (int64_t{rows} + 1) * space;
    return m;
}

namespace {

int64_t SideLimit(OutputFormat format) {
    switch (format) {
    case OutputFormat::AnimatedGif:
    case OutputFormat::StillGif:
    case OutputFormat::Tga:
    case OutputFormat::Pcx: return 65535;
    case OutputFormat::Jpeg: return 65500;
    default: return INT_MAX / 4; // what one picture's rows can address
    }
}

// Falls back to 4 GiB when the system reports no usable figure.
int64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? int64_t{pages} * size : int64_t{4} << 30;
}

} // namespace

SizeRefusal MontageRefusal(const MontageSize& size, OutputFormat format) {
    SizeRefusal refusal;
    refusal.Width = size.Width;
    refusal.Height = size.Height;
    refusal.Format = format;
    // Checked first: bounded sides keep the row arithmetic below within 64 bits.
    const int64_t limit = SideLimit(format);
    if (size.Width > limit || size.Height > limit) {
        refusal.Problem = SizeProblem::WallSide;
        refusal.SideLimit = limit;
        return refusal;
    }
    // A bitmap file's header holds its size in 32 bits; the montage is written at 24 bits.
    if (format == OutputFormat::Bmp) {
        // 54 bytes of headers, then rows padded to 4 bytes: a width of 5 takes 15, stored as 16.
        // The product is a double, so it cannot wrap.
        const double fileBytes = 54.0 + static_cast<double>((size.Width * 3 + 3) / 4 * 4) *
                                            static_cast<double>(size.Height);
        if (fileBytes > static_cast<double>(UINT32_MAX)) {
            refusal.Problem = SizeProblem::WallBmpFile;
            return refusal;
        }
    }
    // The writers may need a converted copy beside the picture: keep to half the memory.
    const double bytes = static_cast<double>(size.Width) * static_cast<double>(size.Height) * 3;
    if (bytes > PhysicalMemory() / 2.0) {
        refusal.Problem = SizeProblem::WallMemory;
        refusal.Bytes = bytes;
        return refusal;
    }
    return {};
}

TMontage::TMontage(int cellWidth, int cellHeight, int rows, int cols, int space)
    : cellWidth_(cellWidth), cellHeight_(cellHeight), rows_(rows), cols_(cols), space_(space),
      x_(space), y_(space) {
    const MontageSize size = MontageSizeOf(cellWidth, cellHeight, rows, cols, space);
    picture_ = Bitmap(static_cast<int>(size.Width), static_cast<int>(size.Height));
    picture_.fill(RgbColor{255, 255, 255});
}

bool TMontage::Place(const Bitmap& frame) {
    // A full wall ignores further frames and still answers true.
    if (Full()) return true;
    picture_.draw(frame, x_, y_);
    ++placed_;
    x_ += cellWidth_ + space_;
    // Filling the last row's last column moves row_ past rows_, which is what Full tests.
    if (++column_ > cols_) {
        column_ = 1;
        ++row_;
        x_ = space_;
        y_ += cellHeight_ + space_;
    }
    return Full();
}
