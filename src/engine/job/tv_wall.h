#pragma once

#include <cstdint>
#include <string>

#include "core/bitmap.h"
#include "engine/job/output_settings.h"
#include "engine/job/size_refusal.h"

// The TV Wall: one picture with the frames in a grid of equal cells, a gap of Space pixels
// around every cell and at the four edges, on white.
struct MontageSize {
    int64_t Width = 0;
    int64_t Height = 0;
};
// w x C + (C + 1) x s wide and h x R + (R + 1) x s high, in 64 bits.
MontageSize MontageSizeOf(int cellWidth, int cellHeight, int rows, int cols, int space);

// Why a montage of this size cannot be made for the format (None when it can): GIF, TGA and
// PCX hold 65535 pixels a side, JPEG 65500, and the picture must fit in memory.
SizeRefusal MontageRefusal(const MontageSize& size, OutputFormat format);

class TMontage {
public:
    TMontage(int cellWidth, int cellHeight, int rows, int cols, int space);

    // Draws the next frame (at the cell size) into the next cell, left to right and top to
    // bottom; true once the last cell is filled.
    bool Place(const Bitmap& frame);
    bool Full() const { return row_ > rows_; }
    int64_t Placed() const { return placed_; }
    const Bitmap& Picture() const { return picture_; }
    // Top-left corner of the cell in column c and row r, both from 1.
    int CellLeft(int c) const { return space_ + (c - 1) * (cellWidth_ + space_); }
    int CellTop(int r) const { return space_ + (r - 1) * (cellHeight_ + space_); }

private:
    int cellWidth_, cellHeight_, rows_, cols_, space_;
    Bitmap picture_;
    int x_, y_;
    int column_ = 1;
    int row_ = 1;
    int64_t placed_ = 0;
};
