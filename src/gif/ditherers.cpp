/*
 * Turns a dither kind into the matching row walker over the virtual lookup, which must outlive the
 * returned object.
 */
#include "gif/ditherers.h"

std::unique_ptr<TDitherEngine> CreateDitherer(TDitherKind kind, int width, TColorLookup& lookup) {
    switch (kind) {
    case dkNearest: return std::make_unique<TDitherEngine>(width, lookup);
    case dkFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(width, lookup);
    case dkStucki: return std::make_unique<TStuckiDitherer>(width, lookup);
    default: return nullptr;
    }
}
