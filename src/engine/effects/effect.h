#pragma once

// The twelve colour effects, in the order the effect chooser shows them.
enum class Effect {
    None,
    BlackWhite,
    GrayScale,
    Emboss,
    Invert,
    Blur,
    Sharpen,
    Noise,
    Brighten,
    Red,
    Green,
    Blue,
};
inline constexpr int kEffectCount = 12;
