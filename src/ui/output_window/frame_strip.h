#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "engine/job/frame_list.h"
#include "engine/text/caption.h"

// The strip of selected thumbnails, one every 100 pixels, inside the output window's scroll box.
// The selected entries are one run, so the k-th thumbnail is entry FirstSelected + k; a paint
// draws only the thumbnails its rectangle touches, however long the strip.
class TFrameStrip : public QWidget {
    Q_OBJECT
public:
    explicit TFrameStrip(QWidget* parent = nullptr);

    void SetFrameList(const TFrameList* list) { list_ = list; }
    // Width 100 x SelectedCount (at least 1 pixel, so the scroll box keeps a child to scroll).
    void FitToSelection();

    // The entries the last paint drew, for checking that a paint stays small.
    int64_t LastPaintedCount() const { return lastPainted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TFrameList* list_ = nullptr;
    int64_t lastPainted_ = 0;
};

// The preview: one thumbnail at (0, 0), kept until the next one replaces it.
class TFramePreview : public QWidget {
    Q_OBJECT
public:
    explicit TFramePreview(QWidget* parent = nullptr);

    void ShowThumbnail(const Bitmap& thumbnail);
    const QImage& Shown() const { return shown_; }
    // The caption drawn over every thumbnail shown, sized for the thumbnail; none without text.
    // The thumbnail on show is drawn again with it.
    void SetCaption(const CaptionStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage shown_;
    Bitmap thumbnail_; // as given, without the caption
    std::unique_ptr<TCaption> caption_;
};

// A 24-bit thumbnail as an image that shares its pixels; valid while the bitmap lives.
QImage ThumbnailImage(const Bitmap& thumbnail);
