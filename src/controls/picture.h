#pragma once

#include <QImage>
#include <QPicture>
#include <QSize>
#include <stdexcept>
#include <variant>

// Raised when a control is asked for something its current state cannot give.
class EInvalidOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a control shows: nothing, a bitmap, or another graphic (a recorded vector drawing).
// Only a bitmap can be drawn into.
class TPicture {
public:
    TPicture() = default;
    TPicture(QImage bitmap) { setBitmap(std::move(bitmap)); }
    TPicture(QPicture graphic) { setGraphic(std::move(graphic)); }

    bool empty() const { return width() <= 0 || height() <= 0; }
    bool isBitmap() const { return std::holds_alternative<QImage>(graphic_); }
    int width() const;
    int height() const;

    void clear() { graphic_ = std::monostate{}; }
    void setBitmap(QImage bitmap);
    void setGraphic(QPicture graphic) { graphic_ = std::move(graphic); }

    // The bitmap to draw into; throws EInvalidOperation when the picture holds another graphic.
    // An empty picture first becomes a black bitmap of sizeIfEmpty.
    QImage& bitmapCanvas(QSize sizeIfEmpty);

    // The picture as pixels, whatever it holds (null when empty).
    QImage toImage() const;

private:
    std::variant<std::monostate, QImage, QPicture> graphic_;
};
