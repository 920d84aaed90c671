/*
 * Keeps a colour table in a fixed array in which only the first count_ entries are live. Edits
 * check their range where they take an index or count, change the array and then call Changed,
 * which the global map passes to the whole image and a local map to its one frame, so that cached
 * bitmaps are dropped.
 */
#include "gif/gif_color_map.h"

#include <algorithm>
#include <ostream>

#include "gif/gif_exception.h"
#include "gif/gif_image.h"

// Five entries need 3 bits, as 4 < 5 <= 8; a single entry still takes 1.
int TGIFColorMap::BitsPerPixel() const {
    if (count_ == 0) return 0;
    int bits = 1;
    while ((1 << bits) < count_) ++bits;
    return bits;
}

RgbColor TGIFColorMap::Colors(int index) const {
    if (count_ == 0) throw GIFException(sGIFEmptyColorMap);
    if (index < 0 || index >= count_) throw GIFException(sGIFBadColorIndex);
    return entries_[index];
}

void TGIFColorMap::SetColor(int index, RgbColor color) {
    if (index < 0 || index >= count_) throw GIFException(sGIFBadColorIndex);
    entries_[index] = color;
    Changed();
}

// Only the reported capacity changes, as entries_ has a fixed size: 16 stays 16, 17 gives 32 and
// 33 gives 64.
void TGIFColorMap::Grow(int count) {
    if (count <= capacity_) return;
    capacity_ = count <= 16 ? 16 : std::min(MaxColors, (count + 31) / 32 * 32);
}

int TGIFColorMap::Add(RgbColor color) {
    if (count_ >= MaxColors) throw GIFException(sGIFTooManyColors);
    Grow(count_ + 1);
    entries_[count_] = color;
    Sorted = false;
    Changed();
    return count_++;
}

void TGIFColorMap::Delete(int index) {
    if (index < 0 || index >= count_) throw GIFException(sGIFBadColorIndex);
    // Closes the gap; the former last entry stays in the array behind count_.
    std::copy(entries_.begin() + index + 1, entries_.begin() + count_, entries_.begin() + index);
    --count_;
    Sorted = false;
    Changed();
}

void TGIFColorMap::SetCount(int count) {
    if (count < 0 || count > count_) throw GIFException(sGIFBadColorIndex);
    count_ = count;
    Changed();
}

void TGIFColorMap::Clear() {
    count_ = 0;
    capacity_ = 0;
    Sorted = false;
    Changed();
}

void TGIFColorMap::Assign(const TGIFColorMap& source) {
    // Assigning a map to itself changes nothing, so the bitmaps are kept.
    if (&source == this) return;
    entries_ = source.entries_;
    count_ = source.count_;
    // Capacity is worked out afresh from the copied count, not taken from the source.
    capacity_ = 0;
    Grow(count_);
    Sorted = source.Sorted;
    Changed();
}

void TGIFColorMap::ImportPalette(const std::vector<RgbColor>& palette) {
    count_ = static_cast<int>(std::min<size_t>(palette.size(), MaxColors));
    std::copy(palette.begin(), palette.begin() + count_, entries_.begin());
    Grow(count_);
    Sorted = false;
    Changed();
}

std::vector<RgbColor> TGIFColorMap::ExportPalette() const {
    return std::vector<RgbColor>(entries_.begin(), entries_.begin() + count_);
}

int TGIFColorMap::IndexOf(RgbColor color) const {
    for (int i = 0; i < count_; ++i)
        if (entries_[i] == color) return i;
    return -1;
}

void TGIFColorMap::SaveToStream(std::ostream& stream) const {
    if (count_ == 0) return;
    int padded = 1 << BitsPerPixel();
    // The padding comes from this zeroed buffer, because entries_ may hold old colours past
    // count_. Five colours are written as 8 entries, 24 bytes.
    uint8_t bytes[3 * MaxColors] = {};
    for (int i = 0; i < count_; ++i) {
        bytes[3 * i] = entries_[i].r;
        bytes[3 * i + 1] = entries_[i].g;
        bytes[3 * i + 2] = entries_[i].b;
    }
    stream.write(reinterpret_cast<const char*>(bytes), 3 * padded);
}

void TGIFColorMap::Warning(TGIFSeverity severity, const std::string& message) const {
    if (TGIFImage* image = Image()) image->Warning(nullptr, severity, message);
}

TGIFImage* TGIFGlobalColorMap::Image() const {
    return header_->Image();
}

void TGIFGlobalColorMap::Changed() {
    if (TGIFImage* image = Image()) image->FreeBitmap();
}

TGIFImage* TGIFLocalColorMap::Image() const {
    return subImage_->Image();
}

void TGIFLocalColorMap::Changed() {
    subImage_->FreeBitmap();
}
