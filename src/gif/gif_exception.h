/*
 * Defines how failures are reported: an exception that carries its text, a separate one for a
 * pixel buffer that could not be allocated, and the shared message texts. The two types have only
 * std::exception in common, so a handler for GIFException does not catch GIFOutOfMemory.
 */
#pragma once

#include <new>
#include <stdexcept>
#include <string>

// Every failure of the GIF encoder; the message texts are fixed English phrases.
class GIFException : public std::runtime_error {
public:
    explicit GIFException(const std::string& message) : std::runtime_error(message) {}
};

// The one failure that callers may want to tell apart: the pixel buffer of a reduced bitmap
// could not be allocated.
class GIFOutOfMemory : public std::bad_alloc {
public:
    // Returns a literal, so reporting the shortage needs no further memory.
    const char* what() const noexcept override { return "Failed to allocate memory for GIF DIB"; }
};

inline constexpr const char* sGIFUnsupportedClass = "Object type not supported for operation";
inline constexpr const char* sGIFUnsupportedVersion = "Unsupported GIF version";
inline constexpr const char* sGIFTooManyColors = "Color table overflow";
// Thrown by the colour map, but only a warning when a transparent index is out of range.
inline constexpr const char* sGIFBadColorIndex = "Invalid color index";
inline constexpr const char* sGIFEmptyColorMap = "Color table is empty";
inline constexpr const char* sGIFBadPixelCoordinates = "Invalid pixel coordinates";
inline constexpr const char* sGIFScreenBadWidth = "Image width too small for contained frames";
inline constexpr const char* sGIFScreenBadHeight = "Image height too small for contained frames";
inline constexpr const char* sGIFScreenSize = "Image exceeds Logical Screen size";
inline constexpr const char* sGIFBadColor = "Color not in color table";
inline constexpr const char* sGIFInvalidStream = "Invalid stream operation";
inline constexpr const char* sGIFUnsupportedPixelFormat = "Unsupported PixelFormat";
inline constexpr const char* sGIFInvalidDimensions = "Invalid image dimensions";
inline constexpr const char* sGIFNoDIB = "Image has no DIB";
inline constexpr const char* sGIFInvalidReduction = "Invalid reduction method";
inline constexpr const char* sGIFInvalidDither = "Invalid dither method";
inline constexpr const char* sGIFStreamWriteError = "Stream write error";
// Not the text of GIFOutOfMemory, whose what() returns its own literal.
inline constexpr const char* sGIFOutOfMemory = "Out of memory";
