#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "gif/color_lookup.h"
#include "gif/gif_kinds.h"

// The ditherers are templates over the lookup so that colour reduction can call a concrete
// (final) lookup without a virtual call per pixel; the T... names use any TColorLookup.

// dkNearest, and the base of the ditherers: the serpentine walk over a row. Does not own the
// lookup.
template <class Lookup> class TDitherEngineOf {
public:
    TDitherEngineOf(int width, Lookup& lookup) : width_(width), lookup_(lookup) {}
    virtual ~TDitherEngineOf() = default;

    // The palette index for the pixel at the current column; moves the column by Direction.
    virtual uint8_t Dither(int r, int g, int b) {
        RgbColor chosen;
        uint8_t index = lookup_.Lookup(r, g, b, chosen);
        column_ += direction_;
        return index;
    }
    // Reverses the direction and goes to the new row's first column.
    virtual void NextLine() {
        direction_ = -direction_;
        column_ = direction_ == 1 ? 0 : width_ - 1;
    }

    int Direction() const { return direction_; }
    int Column() const { return column_; }

protected:
    static int Clamp255(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

    int width_;
    Lookup& lookup_;
    int direction_ = 1;
    int column_ = 0;
};

// Errors in sixteenths: 7 ahead, 3 behind below, 5 below, 1 ahead below.
template <class Lookup> class TFloydSteinbergDithererOf final : public TDitherEngineOf<Lookup> {
    using Base = TDitherEngineOf<Lookup>;

public:
    TFloydSteinbergDithererOf(int width, Lookup& lookup) : Base(width, lookup) {
        for (Channel& c : channels_) c.errors.assign(static_cast<size_t>(width) + 2, 0);
    }

    uint8_t Dither(int r, int g, int b) final {
        const int d = this->direction_;
        int corrected[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            Channel& c = channels_[i];
            // Truncating division: the errors are signed.
            corrected[i] =
                Base::Clamp255(corrected[i] + (c.carried + c.errors[position_ + d] + 8) / 16);
        }
        RgbColor chosen;
        uint8_t index = this->lookup_.Lookup(corrected[0], corrected[1], corrected[2], chosen);
        const int palette[3] = {chosen.r, chosen.g, chosen.b};
        for (int i = 0; i < 3; ++i) {
            Channel& c = channels_[i];
            int32_t err = corrected[i] - palette[i];
            c.errors[position_] = c.belowPrevious + 3 * err;
            c.belowPrevious = c.below + 5 * err;
            c.below = err;
            c.carried = 7 * err;
        }
        position_ += d;
        this->column_ += d;
        return index;
    }

    void NextLine() final {
        for (Channel& c : channels_) {
            c.errors[position_] = c.belowPrevious;
            c.carried = c.below = c.belowPrevious = 0;
        }
        Base::NextLine();
        position_ = this->direction_ == 1 ? 0 : this->width_ + 1;
    }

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

// The 5 x 3 family: three rows of errors per channel (current, next, after) with two guard
// entries on either side; column x is entry x + 2. Weights receives the rows, the column entry,
// the direction and the error.
template <class Lookup, class Weights> class T5by3DithererOf : public TDitherEngineOf<Lookup> {
    using Base = TDitherEngineOf<Lookup>;

public:
    T5by3DithererOf(int width, Lookup& lookup, int divisor)
        : Base(width, lookup), divisor_(divisor) {
        for (Channel& c : channels_)
            for (auto& row : c.rows) row.assign(static_cast<size_t>(width) + 4, 0);
    }

    uint8_t Dither(int r, int g, int b) final {
        const int x = this->column_ + 2;
        const int half = divisor_ / 2;
        int corrected[3] = {r, g, b};
        for (int i = 0; i < 3; ++i)
            corrected[i] =
                Base::Clamp255(corrected[i] + (channels_[i].rows[0][x] + half) / divisor_);
        RgbColor chosen;
        uint8_t index = this->lookup_.Lookup(corrected[0], corrected[1], corrected[2], chosen);
        const int palette[3] = {chosen.r, chosen.g, chosen.b};
        for (int i = 0; i < 3; ++i) {
            int32_t err = corrected[i] - palette[i];
            if (err == 0) continue;
            Channel& c = channels_[i];
            Weights::Spread(c.rows[0].data(), c.rows[1].data(), c.rows[2].data(), x,
                            this->direction_, err);
        }
        this->column_ += this->direction_;
        return index;
    }

    void NextLine() final {
        for (Channel& c : channels_) {
            std::fill(c.rows[0].begin(), c.rows[0].end(), 0);
            std::swap(c.rows[0], c.rows[1]);
            std::swap(c.rows[1], c.rows[2]);
        }
        Base::NextLine();
    }

private:
    struct Channel {
        std::vector<int32_t> rows[3];
    };
    Channel channels_[3];
    int divisor_;
};

// Stucki's weights in forty-seconds, applied with doublings only.
struct TStuckiWeights {
    static void Spread(int32_t* row0, int32_t* row1, int32_t* row2, int x, int d, int32_t err) {
        const int32_t e1 = err, e2 = err * 2, e4 = err * 4, e8 = err * 8;
        row0[x + d] += e8;
        row0[x + 2 * d] += e4;
        row1[x - 2 * d] += e2;
        row1[x - d] += e4;
        row1[x] += e8;
        row1[x + d] += e4;
        row1[x + 2 * d] += e2;
        row2[x - 2 * d] += e1;
        row2[x - d] += e2;
        row2[x] += e4;
        row2[x + d] += e2;
        row2[x + 2 * d] += e1;
    }
};

template <class Lookup>
class TStuckiDithererOf final : public T5by3DithererOf<Lookup, TStuckiWeights> {
public:
    TStuckiDithererOf(int width, Lookup& lookup)
        : T5by3DithererOf<Lookup, TStuckiWeights>(width, lookup, 42) {}
};

using TDitherEngine = TDitherEngineOf<TColorLookup>;
using TFloydSteinbergDitherer = TFloydSteinbergDithererOf<TColorLookup>;
using TStuckiDitherer = TStuckiDithererOf<TColorLookup>;

// The ditherer of a kind, or null for a kind that is not provided.
std::unique_ptr<TDitherEngine> CreateDitherer(TDitherKind kind, int width, TColorLookup& lookup);
