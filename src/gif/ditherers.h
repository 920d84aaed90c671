#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gif/color_lookup.h"
#include "gif/gif_kinds.h"

// dkNearest, and the base of the ditherers: the serpentine walk over a row. Does not own the
// lookup.
class TDitherEngine {
public:
    TDitherEngine(int width, TColorLookup& lookup) : width_(width), lookup_(lookup) {}
    virtual ~TDitherEngine() = default;

    // The palette index for the pixel at the current column; moves the column by Direction.
    virtual uint8_t Dither(int r, int g, int b);
    // Reverses the direction and goes to the new row's first column.
    virtual void NextLine();

    int Direction() const { return direction_; }
    int Column() const { return column_; }

protected:
    int width_;
    TColorLookup& lookup_;
    int direction_ = 1;
    int column_ = 0;
};

// Errors in sixteenths: 7 ahead, 3 behind below, 5 below, 1 ahead below.
class TFloydSteinbergDitherer final : public TDitherEngine {
public:
    TFloydSteinbergDitherer(int width, TColorLookup& lookup);
    uint8_t Dither(int r, int g, int b) override;
    void NextLine() override;

private:
    struct Channel {
        std::vector<int32_t> errors; // slot s holds the error for column s - 1
        int32_t carried = 0;
        int32_t below = 0;
        int32_t belowPrevious = 0;
    };
    Channel channels_[3];
    int position_ = 0;
};

// The 5 x 3 family: three rows of errors per channel with two guard entries on either side.
class T5by3Ditherer : public TDitherEngine {
public:
    T5by3Ditherer(int width, TColorLookup& lookup, int divisor);
    uint8_t Dither(int r, int g, int b) override;
    void NextLine() override;

protected:
    // Adds err times the weights of this family around column x (array index x + 2).
    virtual void Spread(int32_t* row0, int32_t* row1, int32_t* row2, int x, int32_t err) = 0;

    struct Channel {
        std::vector<int32_t> rows[3]; // current, next, after
    };
    Channel channels_[3];
    int divisor_;
};

// Stucki's weights in forty-seconds.
class TStuckiDitherer final : public T5by3Ditherer {
public:
    TStuckiDitherer(int width, TColorLookup& lookup) : T5by3Ditherer(width, lookup, 42) {}

protected:
    void Spread(int32_t* row0, int32_t* row1, int32_t* row2, int x, int32_t err) override;
};

// The ditherer of a kind, or null for a kind that is not provided.
std::unique_ptr<TDitherEngine> CreateDitherer(TDitherKind kind, int width, TColorLookup& lookup);
