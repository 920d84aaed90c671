#pragma once

#include <stdexcept>
#include <string>

// The one error the image layer throws: reading a picture's settings wrong, a codec refusing
// it, or the disk refusing the bytes.
class ImageError : public std::runtime_error {
public:
    explicit ImageError(const std::string& message) : std::runtime_error(message) {}
};
