#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "gif/gif_kinds.h"

class TGIFImage;
class TGIFHeader;
class TGIFSubImage;

// A colour table of at most 256 RGB entries.
class TGIFColorMap {
public:
    static constexpr int MaxColors = 256;

    TGIFColorMap() = default;
    TGIFColorMap(const TGIFColorMap&) = delete;
    TGIFColorMap& operator=(const TGIFColorMap&) = delete;
    virtual ~TGIFColorMap() = default;

    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Allocated entries: 16 up to 16 colours, else a multiple of 32; never shrinks but on Clear.
    int Capacity() const { return capacity_; }
    // Smallest b >= 1 with 2^b >= Count, 0 for an empty map.
    int BitsPerPixel() const;
    int ColorResolution() const { return BitsPerPixel() - 1; }

    // Fails with "Color table is empty" on an empty map and "Invalid color index" outside it.
    RgbColor Colors(int index) const;
    void SetColor(int index, RgbColor color);
    const RgbColor* Data() const { return entries_.data(); }

    // Appends an entry and returns its index; a 257th entry fails with "Color table overflow".
    int Add(RgbColor color);
    // Removes entry index (0..Count-1, else "Invalid color index").
    void Delete(int index);
    // Drops the entries from count on (count <= Count).
    void SetCount(int count);
    void Clear();
    void Assign(const TGIFColorMap& source);
    // Replaces the entries by the first 256 of palette.
    void ImportPalette(const std::vector<RgbColor>& palette);
    std::vector<RgbColor> ExportPalette() const;
    // Index of the first entry equal to color, or -1.
    int IndexOf(RgbColor color) const;

    // Entries are ordered by decreasing use; written as the GIF sort flag. Add and Delete clear it.
    bool Sorted = false;

    // The entries as written: 3 bytes each, padded with zero entries to 2^BitsPerPixel.
    void SaveToStream(std::ostream& stream) const;

    virtual TGIFImage* Image() const = 0;
    virtual void Warning(TGIFSeverity severity, const std::string& message) const;
    // Called after every change of the entries; drops the bitmaps that show them.
    virtual void Changed() = 0;

private:
    void Grow(int count);

    std::array<RgbColor, MaxColors> entries_{};
    int count_ = 0;
    int capacity_ = 0;
};

// The header's map; its images are all frames whose own map is empty.
class TGIFGlobalColorMap final : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFHeader* header) : header_(header) {}
    TGIFHeader* Header() const { return header_; }
    TGIFImage* Image() const override;
    void Changed() override;

private:
    TGIFHeader* header_;
};

// One frame's map; its image is that frame.
class TGIFLocalColorMap final : public TGIFColorMap {
public:
    explicit TGIFLocalColorMap(TGIFSubImage* subImage) : subImage_(subImage) {}
    TGIFSubImage* SubImage() const { return subImage_; }
    TGIFImage* Image() const override;
    void Changed() override;

private:
    TGIFSubImage* subImage_;
};
