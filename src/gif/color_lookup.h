#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"

// The 15-bit key of a colour: 5 bits per channel, red lowest.
inline int ColorKey15(int r, int g, int b) {
    return (r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10);
}

// Maps an RGB value to a palette index and gives back the chosen entry's colour.
class TColorLookup {
public:
    explicit TColorLookup(int colors) : Colors(colors) {}
    virtual ~TColorLookup() = default;
    virtual uint8_t Lookup(int r, int g, int b, RgbColor& chosen) = 0;

    // The number of palette entries the lookup can return.
    const int Colors;
};

// Nearest entry of a palette by the sum of absolute differences (first wins on ties), with an
// inverse cache per 15-bit key: every colour of a key gets the answer of the first one asked.
class TFastColorLookup final : public TColorLookup {
public:
    explicit TFastColorLookup(const std::vector<RgbColor>& palette);
    uint8_t Lookup(int r, int g, int b, RgbColor& chosen) override {
        int key = ColorKey15(r, g, b);
        int16_t index = cache_[key];
        if (index < 0) index = cache_[key] = Search(r, g, b);
        chosen = palette_[index];
        return static_cast<uint8_t>(index);
    }

private:
    int16_t Search(int r, int g, int b) const;

    RgbColor palette_[256];
    // The search works on separate channel arrays so that it vectorises.
    alignas(32) int16_t red_[256];
    alignas(32) int16_t green_[256];
    alignas(32) int16_t blue_[256];
    int16_t cache_[32768];
};

// The 216-colour cube: level = (value + 3) / 51 per channel.
class TNetscapeColorLookup final : public TColorLookup {
public:
    TNetscapeColorLookup() : TColorLookup(216) {}
    uint8_t Lookup(int r, int g, int b, RgbColor& chosen) override {
        int lr = (r + 3) / 51, lg = (g + 3) / 51, lb = (b + 3) / 51;
        chosen = RgbColor{static_cast<uint8_t>(51 * lr), static_cast<uint8_t>(51 * lg),
                          static_cast<uint8_t>(51 * lb)};
        return static_cast<uint8_t>(36 * lr + 6 * lg + lb);
    }
};

// Y = (77 * r + 150 * g + 29 * b) >> 8.
class TGrayScaleLookup final : public TColorLookup {
public:
    TGrayScaleLookup() : TColorLookup(256) {}
    uint8_t Lookup(int r, int g, int b, RgbColor& chosen) override {
        uint8_t y = static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
        chosen = RgbColor{y, y, y};
        return y;
    }
};

// White when 77 * r + 150 * g + 29 * b exceeds 32512, else black.
class TMonochromeLookup final : public TColorLookup {
public:
    TMonochromeLookup() : TColorLookup(2) {}
    uint8_t Lookup(int r, int g, int b, RgbColor& chosen) override {
        bool white = 77 * r + 150 * g + 29 * b > 32512;
        uint8_t v = white ? 255 : 0;
        chosen = RgbColor{v, v, v};
        return white ? 1 : 0;
    }
};
