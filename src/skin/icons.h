#pragma once

// Vector icons drawn into a square box in one ink colour. Internal to src/skin.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace skin::icons {

void Play(QPainter& p, const QRectF& box, const QColor& ink);
void Pause(QPainter& p, const QRectF& box, const QColor& ink);
void Stop(QPainter& p, const QRectF& box, const QColor& ink);
void Previous(QPainter& p, const QRectF& box, const QColor& ink);
void Next(QPainter& p, const QRectF& box, const QColor& ink);
void Camera(QPainter& p, const QRectF& box, const QColor& ink);
void Folder(QPainter& p, const QRectF& box, const QColor& ink);
void FolderOpen(QPainter& p, const QRectF& box, const QColor& ink);
void Film(QPainter& p, const QRectF& box, const QColor& ink);
void Menu(QPainter& p, const QRectF& box, const QColor& ink);
void SocialF(QPainter& p, const QRectF& box, const QColor& ink);
void Minimize(QPainter& p, const QRectF& box, const QColor& ink);
void Cross(QPainter& p, const QRectF& box, const QColor& ink);
void Help(QPainter& p, const QRectF& box, const QColor& ink);
void Home(QPainter& p, const QRectF& box, const QColor& ink);
void Sparkle(QPainter& p, const QRectF& box, const QColor& ink);
void Info(QPainter& p, const QRectF& box, const QColor& ink);
void Error(QPainter& p, const QRectF& box, const QColor& ink);

// The program's mark: a rounded accent tile with a film frame turning into a page.
void Logo(QPainter& p, const QRectF& box);

} // namespace skin::icons
