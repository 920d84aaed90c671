#pragma once

#include <cstdint>

// Settings of a document that the colour reduction reads; the numeric values are fixed.
enum TReductionKind : int32_t {
    rkNone = 0,
    rkWindows20 = 1,
    rkWindows256 = 2,
    rkWindowsGray4 = 3,
    rkMonochrome = 4,
    rkGrayScale256 = 5,
    rkNetscape216 = 6,
    rkQuantize = 7,
    rkQuantizeWindows = 8,
    rkCustomPalette = 9,
};

enum TDitherKind : int32_t {
    dkNearest = 0,
    dkFloydSteinberg = 1,
    dkStucki = 2,
    dkSierra = 3,
    dkJaJuNi = 4,
    dkSteveArche = 5,
    dkBurkes = 6,
};

enum TCompressionKind : int32_t { ckLZW = 0, ckRLE = 1 };

// 0 means "no version": a document without frames.
enum TGIFVersion : int32_t { gvUnknown = 0, gv87a = 1, gv89a = 2 };

enum TProgressStage : int32_t { psStarting = 0, psRunning = 1, psEnding = 2 };

enum TGIFSeverity : int32_t { gsInfo = 0, gsWarning = 1, gsError = 2 };
