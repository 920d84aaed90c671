#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"

// Pictures kept in an unnamed file of the temporary folder until they can be written in
// another order than they came (reverse, boomerang), so memory does not grow with the count.
// No stop or crash leaves the file behind. Failures throw FileError with the system's reason.
class PictureSpool {
public:
    PictureSpool();
    ~PictureSpool();
    PictureSpool(const PictureSpool&) = delete;
    PictureSpool& operator=(const PictureSpool&) = delete;

    // Direct-colour pictures; an empty one stands for a picture that could not be made.
    void Put(const Bitmap& picture);
    Bitmap Get(int64_t index) const;
    int64_t Count() const { return static_cast<int64_t>(places_.size()); }

private:
    struct Place {
        int64_t Offset = 0;
        int Width = 0;
        int Height = 0;
        PixelFormat Format = PixelFormat::Bgr24;
    };
    int fd_ = -1;
    int64_t end_ = 0;
    std::vector<Place> places_;
};
