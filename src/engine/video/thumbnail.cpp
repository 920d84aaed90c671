#include "engine/video/thumbnail.h"

#include "engine/video/bilinear_scale.h"

void DrawThumbnail(Bitmap& canvas, const Bitmap& bitmap) {
    canvas.draw(ScaleBilinear(bitmap, kThumbnailPictureWidth, kThumbnailPictureHeight), 1, 1);
}

bool GrabThumbnail(TVideoSource& source, FrameEntry& record, bool useCurrent) {
    if (!useCurrent && !source.ReadNextFrame()) return false;
    source.SetOutputBits(32);
    Bitmap picture;
    source.CopyPictureTo(picture); // a failed copy leaves a black picture, drawn all the same
    DrawThumbnail(record.Thumbnail, picture);
    return true;
}
