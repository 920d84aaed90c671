#pragma once

#include <iosfwd>
#include <string>

#include "gif/gif_kinds.h"

class TGIFImage;

// Base of everything that is written as a block of the GIF stream.
class TGIFItem {
public:
    explicit TGIFItem(TGIFImage* image) : image_(image) {}
    TGIFItem(const TGIFItem&) = delete;
    TGIFItem& operator=(const TGIFItem&) = delete;
    virtual ~TGIFItem() = default;

    // The owning document; extensions answer through their frame.
    virtual TGIFImage* Image() const { return image_; }
    // The GIF version this item needs.
    virtual TGIFVersion Version() const { return gv87a; }
    // Forwards a non-fatal message to the document's OnWarning.
    virtual void Warning(TGIFSeverity severity, const std::string& message) const;

    virtual void SaveToStream(std::ostream& stream) const = 0;
    // Writes this item alone into a new file that replaces fileName once complete.
    void SaveToFile(const std::string& fileName) const;

protected:
    TGIFImage* image_;
};
