/*
 * Draws small vector icons into whatever box the caller gives, in the caller's ink, except for the
 * logo, which brings its own colours. Each function first creates a Grid, which maps 16 x 16 units
 * onto the box, then builds paths in those units and fills or strokes them. When the Grid goes out
 * of scope the painter's transform, pen and brush return to what they were, so icons can be drawn
 * in the middle of other painting. Apart from the logo, they leave antialiasing to the caller.
 */
#include "skin/icons.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "skin/paint_kit.h"

namespace skin::icons {
namespace {

// Shapes are laid out on a 16 x 16 grid and scaled to the box.
struct Grid {
    QPainter& p;
    // Translating before scaling keeps the offset in the caller's units. For a 14 x 14 box at (11,
    // 5) the scale is 0.875, and grid point (8, 8) lands on (18, 12). A box that is not square
    // stretches the icon.
    Grid(QPainter& painter, const QRectF& box) : p(painter) {
        p.save();
        p.translate(box.topLeft());
        p.scale(box.width() / 16.0, box.height() / 16.0);
    }
    // Also undoes pen and brush changes made since the constructor, which is why the icons set
    // them freely. The Grid must be a named local: a temporary would restore the painter before
    // anything is drawn.
    ~Grid() { p.restore(); }
};

// With no pen the shape ends exactly at its path. Pen and brush stay changed afterwards, so a
// stroke drawn after a fill has to set its own pen.
void Fill(QPainter& p, const QPainterPath& path, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(path);
}

QPen Line(const QColor& ink, qreal width) {
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath Triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

} // namespace

void Play(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    Fill(p, Triangle({4, 2}, {14, 8}, {4, 14}), ink);
}

void Pause(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath path;
    path.addRoundedRect(QRectF(3.5, 2.5, 3.5, 11), 0.8, 0.8);
    path.addRoundedRect(QRectF(9, 2.5, 3.5, 11), 0.8, 0.8);
    Fill(p, path, ink);
}

void Stop(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath path;
    path.addRoundedRect(QRectF(3, 3, 10, 10), 1.2, 1.2);
    Fill(p, path, ink);
}

void Previous(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath path = Triangle({13, 2.5}, {4.5, 8}, {13, 13.5});
    path.addRoundedRect(QRectF(2, 2.5, 2.5, 11), 0.6, 0.6);
    Fill(p, path, ink);
}

// Previous mirrored about x = 8, each x becoming 16 - x: the bar at 2..4.5 moves to 11.5..14, and
// the triangle's tip again touches it.
void Next(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath path = Triangle({3, 2.5}, {11.5, 8}, {3, 13.5});
    path.addRoundedRect(QRectF(11.5, 2.5, 2.5, 11), 0.6, 0.6);
    Fill(p, path, ink);
}

void Camera(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath body;
    body.addRoundedRect(QRectF(1, 4.5, 14, 9.5), 1.6, 1.6);
    body.addRoundedRect(QRectF(5, 2.5, 6, 3), 0.8, 0.8);
    QPainterPath lens;
    lens.addEllipse(QPointF(8, 9.25), 3.2, 3.2);
    QPainterPath inner;
    inner.addEllipse(QPointF(8, 9.25), 1.8, 1.8);
    // Cutting out the radius 3.2 lens and adding back the radius 1.8 disc leaves a clear ring 1.4
    // units wide.
    Fill(p, body.subtracted(lens).united(inner), ink);
}

void Folder(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath path;
    path.moveTo(1, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(15, 5);
    path.lineTo(15, 13.5);
    path.lineTo(1, 13.5);
    path.closeSubpath();
    Fill(p, path, ink);
    p.setPen(QPen(kit::WithAlpha(Qt::white, 90), 0.8));
    p.drawLine(QPointF(1.6, 6.6), QPointF(14.4, 6.6));
}

void FolderOpen(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath back;
    back.moveTo(1, 3);
    back.lineTo(5.5, 3);
    back.lineTo(7, 4.5);
    back.lineTo(13, 4.5);
    back.lineTo(13, 7);
    back.lineTo(1, 7);
    back.closeSubpath();
    // The back is translucent and stops at y = 7, half a unit above the front, so the two never
    // overlap and no darker band appears.
    Fill(p, back, kit::WithAlpha(ink, 150));
    QPainterPath front;
    front.moveTo(3, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13, 13.5);
    front.lineTo(1, 13.5);
    front.lineTo(1, 7.5);
    front.closeSubpath();
    Fill(p, front, ink);
}

void Film(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(1, 2, 14, 12), 1.5, 1.5);
    QPainterPath holes;
    // The holes start at x = 2.3, 5.5, 8.7 and 11.9, the last ending at 13.5, inside the strip's
    // edge at 15. They do not touch the window cut out below, so one subtraction removes them all.
    for (int i = 0; i < 4; ++i) {
        holes.addRect(QRectF(2.3 + i * 3.2, 3, 1.6, 1.6));
        holes.addRect(QRectF(2.3 + i * 3.2, 11.4, 1.6, 1.6));
    }
    holes.addRoundedRect(QRectF(3, 5.5, 10, 5), 0.6, 0.6);
    Fill(p, strip.subtracted(holes), ink);
    Fill(p, Triangle({6.8, 6.4}, {10, 8}, {6.8, 9.6}), ink);
}

void Menu(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    // The pen width is in grid units and scales with the box: 1.6 becomes 1.4 pixels in a 14-pixel
    // box.
    p.setPen(Line(ink, 1.6));
    for (qreal y : {4.0, 8.0, 12.0}) p.drawLine(QPointF(3, y), QPointF(13, y));
}

void SocialF(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    QPainterPath f;
    f.moveTo(11.5, 4.6);
    f.lineTo(10.2, 4.6);
    f.cubicTo(9.5, 4.6, 9.3, 5.0, 9.3, 5.6);
    f.lineTo(9.3, 7.0);
    f.lineTo(11.4, 7.0);
    f.lineTo(11.1, 9.0);
    f.lineTo(9.3, 9.0);
    // The stem runs down to 14.5, the tile's bottom edge, so the cut-out is open at the bottom.
    f.lineTo(9.3, 14.5);
    f.lineTo(7.1, 14.5);
    f.lineTo(7.1, 9.0);
    f.lineTo(5.7, 9.0);
    f.lineTo(5.7, 7.0);
    f.lineTo(7.1, 7.0);
    f.lineTo(7.1, 5.4);
    f.cubicTo(7.1, 3.6, 8.2, 2.6, 10.0, 2.6);
    f.lineTo(11.5, 2.6);
    f.closeSubpath();
    Fill(p, tile.subtracted(f), ink);
}

void Minimize(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    p.setPen(Line(ink, 1.6));
    p.drawLine(QPointF(4, 11), QPointF(12, 11));
}

void Cross(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    p.setPen(Line(ink, 1.6));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
}

void Help(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    p.setPen(Line(ink, 1.3));
    // Without this a brush left set by the caller would fill the ring and the open hook.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
    QPainterPath hook;
    hook.moveTo(5.9, 6.3);
    hook.cubicTo(5.9, 3.6, 10.2, 3.6, 10.2, 6.1);
    hook.cubicTo(10.2, 7.8, 8, 7.8, 8, 9.6);
    p.setPen(Line(ink, 1.5));
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(8, 11.9), 1.0, 1.0);
}

void Home(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath roof = Triangle({8, 1.5}, {15, 8}, {1, 8});
    QPainterPath walls;
    walls.addRect(QRectF(3, 7, 10, 7.5));
    QPainterPath door;
    door.addRect(QRectF(6.6, 9.5, 2.8, 5));
    // Roof and walls overlap between y = 7 and 8. Uniting them keeps that band solid; put into one
    // path, the default odd-even rule would leave it empty.
    Fill(p, roof.united(walls).subtracted(door), ink);
}

void Sparkle(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    auto star = [](QPointF c, qreal r) {
        QPainterPath path;
        path.moveTo(c.x(), c.y() - r);
        // Using the centre as control point bends each side inward; its midpoint lies only r / 4
        // from the centre on each axis, 1.5 units for the large star.
        path.quadTo(c, QPointF(c.x() + r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() + r));
        path.quadTo(c, QPointF(c.x() - r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() - r));
        return path;
    };
    QPainterPath path = star({6.5, 9}, 6);
    path.addPath(star({12.5, 3.5}, 3));
    Fill(p, path, ink);
}

void Info(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 7.5, 7.5);
    QPainterPath mark;
    mark.addEllipse(QPointF(8, 4.6), 1.15, 1.15);
    mark.addRoundedRect(QRectF(6.95, 6.6, 2.1, 6), 0.8, 0.8);
    Fill(p, disc.subtracted(mark), ink);
}

void Error(QPainter& p, const QRectF& box, const QColor& ink) {
    Grid g(p, box);
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 7.5, 7.5);
    // The cross as an outline, cut out of the disc.
    QPainterPathStroker stroker;
    // Subtraction works on areas, so the two lines are first widened into bars 2.1 units thick.
    stroker.setWidth(2.1);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath cross;
    cross.moveTo(5.2, 5.2);
    cross.lineTo(10.8, 10.8);
    cross.moveTo(10.8, 5.2);
    cross.lineTo(5.2, 10.8);
    Fill(p, disc.subtracted(stroker.createStroke(cross)), ink);
}

void Logo(QPainter& p, const QRectF& box) {
    p.save();
    // Set after the save, so the hint does not leak to the caller.
    p.setRenderHint(QPainter::Antialiasing);
    Grid g(p, box);
    QLinearGradient tileFill(0, 0, 16, 16);
    tileFill.setColorAt(0, kit::kAccentLight);
    tileFill.setColorAt(1, kit::kAccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(tileFill);
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3.6, 3.6);
    // A frame of film folding over like a page: the "flip" of the name.
    QPainterPath frame;
    frame.moveTo(3.5, 3.5);
    frame.lineTo(9.5, 3.5);
    frame.lineTo(12.5, 6.5);
    frame.lineTo(12.5, 12.5);
    frame.lineTo(3.5, 12.5);
    frame.closeSubpath();
    Fill(p, frame, Qt::white);
    Fill(p, Triangle({9.5, 3.5}, {12.5, 6.5}, {9.5, 6.5}),
         kit::Mix(kit::kAccentLight, Qt::white, 0.4));
    Fill(p, Triangle({6.3, 6.5}, {10, 8.6}, {6.3, 10.7}), kit::kAccentDark);
    // Pops the state saved by Grid; Grid's destructor then pops the one saved at the top, so saves
    // and restores still match. Anything drawn after this line would no longer be on the grid.
    p.restore();
}

} // namespace skin::icons
