#include "gif/ditherers.h"

#include <algorithm>

namespace {

inline int Clamp255(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

} // namespace

uint8_t TDitherEngine::Dither(int r, int g, int b) {
    RgbColor chosen;
    uint8_t index = lookup_.Lookup(r, g, b, chosen);
    column_ += direction_;
    return index;
}

void TDitherEngine::NextLine() {
    direction_ = -direction_;
    column_ = direction_ == 1 ? 0 : width_ - 1;
}

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup& lookup)
    : TDitherEngine(width, lookup) {
    for (Channel& c : channels_) c.errors.assign(static_cast<size_t>(width) + 2, 0);
}

uint8_t TFloydSteinbergDitherer::Dither(int r, int g, int b) {
    const int d = direction_;
    int corrected[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        Channel& c = channels_[i];
        // Truncating division, as the errors are signed.
        corrected[i] = Clamp255(corrected[i] + (c.carried + c.errors[position_ + d] + 8) / 16);
    }
    RgbColor chosen;
    uint8_t index = lookup_.Lookup(corrected[0], corrected[1], corrected[2], chosen);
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
    column_ += d;
    return index;
}

void TFloydSteinbergDitherer::NextLine() {
    for (Channel& c : channels_) {
        c.errors[position_] = c.belowPrevious;
        c.carried = c.below = c.belowPrevious = 0;
    }
    TDitherEngine::NextLine();
    position_ = direction_ == 1 ? 0 : width_ + 1;
}

T5by3Ditherer::T5by3Ditherer(int width, TColorLookup& lookup, int divisor)
    : TDitherEngine(width, lookup), divisor_(divisor) {
    for (Channel& c : channels_)
        for (auto& row : c.rows) row.assign(static_cast<size_t>(width) + 4, 0);
}

uint8_t T5by3Ditherer::Dither(int r, int g, int b) {
    const int x = column_ + 2;
    const int half = divisor_ / 2;
    int corrected[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        corrected[i] = Clamp255(corrected[i] + (channels_[i].rows[0][x] + half) / divisor_);
    RgbColor chosen;
    uint8_t index = lookup_.Lookup(corrected[0], corrected[1], corrected[2], chosen);
    const int palette[3] = {chosen.r, chosen.g, chosen.b};
    for (int i = 0; i < 3; ++i) {
        int32_t err = corrected[i] - palette[i];
        if (err == 0) continue;
        Channel& c = channels_[i];
        Spread(c.rows[0].data(), c.rows[1].data(), c.rows[2].data(), x, err);
    }
    column_ += direction_;
    return index;
}

void T5by3Ditherer::NextLine() {
    for (Channel& c : channels_) {
        std::fill(c.rows[0].begin(), c.rows[0].end(), 0);
        std::swap(c.rows[0], c.rows[1]);
        std::swap(c.rows[1], c.rows[2]);
    }
    TDitherEngine::NextLine();
}

void TStuckiDitherer::Spread(int32_t* row0, int32_t* row1, int32_t* row2, int x, int32_t err) {
    const int d = direction_;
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

std::unique_ptr<TDitherEngine> CreateDitherer(TDitherKind kind, int width, TColorLookup& lookup) {
    switch (kind) {
    case dkNearest: return std::make_unique<TDitherEngine>(width, lookup);
    case dkFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(width, lookup);
    case dkStucki: return std::make_unique<TStuckiDitherer>(width, lookup);
    default: return nullptr;
    }
}
