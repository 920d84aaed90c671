/*
 * Builds the timeline bar, the range markers and the time edits on the window, and translates
 * between those widgets and the values the player works with. PaintFill composes the bar in an
 * off-screen image and hands it to the picture box. SetMarkers moves the markers and derives the
 * range bar from the same positions. The Marker enumerator picks the start or end set of widgets
 * throughout, and IsMarker and FieldOf do the reverse, from a widget to what it stands for.
 */
#include "ui/main_window/panels/timeline_panel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "controls/picture_box.h"
#include "skin/skin.h"
#include "ui/main_window/panels/panel_layout.h"

namespace {

// Makes one two-digit field, with a colon label before it if asked for.
QLineEdit* timeEdit(QWidget* parent, int left, bool colonBefore) {
    auto* edit = new QLineEdit(QStringLiteral("00"), parent);
    edit->setMaxLength(2);
    edit->setGeometry(left, 443, 18, 17);
    edit->setAlignment(Qt::AlignCenter);
    // Two digits fill the 18-pixel edit; the skin's padding would hide one.
    edit->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    // The time edits offer no context menu.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    if (colonBefore) {
        auto* colon = new QLabel(QStringLiteral(":"), parent);
        colon->setAlignment(Qt::AlignCenter);
        // The colon fills the 7 pixels between neighbouring edits: the first ends at 304 + 18 =
        // 322 and the next starts at 329.
        colon->setGeometry(left - 7, 443, 7, 17);
    }
    return edit;
}

} // namespace

// picture_ is made from background_, which works because background_ is declared before it in the
// class; members are initialised in declaration order.
TimelinePanel::TimelinePanel(QWidget& window)
    : background_(skin::Timeline()), fill_(skin::TimelineFill()),
      picture_(std::make_unique<QImage>(background_)) {
    QWidget* const parent = &window;
    bar_ = new TPictureBox(parent);
    bar_->setGeometry(273, 426, 219, 15);
    bar_->setPicture(background_);

    startMarker_ = new QFrame(parent);
    startMarker_->setGeometry(273, 407, 11, 18);
    startMarker_->setToolTip(QStringLiteral("Start"));
    // The image is a child of the frame and covers it completely. Moving the frame carries the
    // image along, but the mouse meets the image first, which is why IsMarker accepts both
    // objects.
    startMarkerImage_ = new TPictureBox(startMarker_);
    startMarkerImage_->setGeometry(0, 0, 11, 18);
    startMarkerImage_->setPicture(skin::StartMarker());
    startMarkerImage_->setToolTip(QStringLiteral("Start"));
    endMarker_ = new QFrame(parent);
    endMarker_->setGeometry(480, 407, 11, 18);
    endMarker_->setToolTip(QStringLiteral("End"));
    endMarkerImage_ = new TPictureBox(endMarker_);
    endMarkerImage_->setGeometry(0, 0, 11, 18);
    endMarkerImage_->setPicture(skin::EndMarker());
    endMarkerImage_->setToolTip(QStringLiteral("End"));
    rangeBar_ = new TPictureBox(parent);
    rangeBar_->setGeometry(284, 414, 195, 4);
    rangeBar_->setPicture(skin::RangeBar());
    // The bar runs to the end marker's right edge; the markers stay on top of it.
    startMarker_->raise();
    endMarker_->raise();

    // Made in reading order, which Tab follows: each button before its trio.
    startButton_ = panel_layout::flatButton(parent, QStringLiteral("Start"),
                                            QStringLiteral("Set Start"), QRect(273, 443, 30, 16));
    startEdits_[0] = timeEdit(parent, 304, false);
    startEdits_[1] = timeEdit(parent, 329, true);
    startEdits_[2] = timeEdit(parent, 354, true);
    endButton_ = panel_layout::flatButton(parent, QStringLiteral("End"), QStringLiteral("Set End"),
                                          QRect(391, 443, 30, 16));
    endEdits_[0] = timeEdit(parent, 422, false);
    endEdits_[1] = timeEdit(parent, 447, true);
    endEdits_[2] = timeEdit(parent, 472, true);
}

void TimelinePanel::PaintFill(int columns) {
    if (!picture_) return;
    QImage& scratch = *picture_;
    // Starts from a clean background each time, so a fill shorter than the last leaves no old
    // columns behind. Zero or negative columns show the empty bar.
    scratch = background_.copy();
    if (columns > 0) {
        QPainter painter(&scratch);
        // One-pixel columns side by side from the track's left end; 3 columns cover
        // kTimelineTrackLeft to kTimelineTrackLeft + 2. The painter clips whatever runs past the
        // image.
        for (int i = 0; i < columns; ++i) painter.drawImage(kTimelineTrackLeft + i, 0, fill_);
    }
    // The painter has gone out of scope by now, so the image is no longer being drawn on when it
    // is handed over.
    bar_->setPicture(scratch);
}

void TimelinePanel::ReleasePicture() {
    picture_.reset();
}

// The frames' own x coordinates are the record of the marker positions; no second copy has to be
// kept in step.
MarkerPositions TimelinePanel::Markers() const {
    return MarkerPositions{startMarker_->x(), endMarker_->x()};
}

// Only x changes; each widget keeps its row. The positions are taken as given, so limits and the
// order of start and end are up to the caller.
void TimelinePanel::SetMarkers(const MarkerPositions& markers) {
    startMarker_->move(markers.StartLeft, startMarker_->y());
    endMarker_->move(markers.EndLeft, endMarker_->y());
    const RangeBar bar = RangeBarOf(markers);
    rangeBar_->setGeometry(bar.Left, rangeBar_->y(), bar.Width, rangeBar_->height());
}

void TimelinePanel::ShowRangeBar() {
    rangeBar_->show();
}

// `which` is written only when the result is true.
bool TimelinePanel::IsMarker(const QObject* object, Marker& which) const {
    if (object == startMarker_ || object == startMarkerImage_) {
        which = Marker::Start;
        return true;
    }
    if (object == endMarker_ || object == endMarkerImage_) {
        which = Marker::End;
        return true;
    }
    return false;
}

// Returns the text as it stands, in the order hours, minutes, seconds. A field may be empty or
// hold a single digit while the user is typing.
TimeTrio TimelinePanel::Trio(Marker trio) const {
    QLineEdit* const* edits = trio == Marker::Start ? startEdits_ : endEdits_;
    TimeTrio text;
    for (int i = 0; i < 3; ++i) text[i] = edits[i]->text().toStdString();
    return text;
}

// setText raises textChanged for each edit whose text differs, so a listener can see a
// half-written trio. TPreview raises its EditGuard around this call for that reason.
void TimelinePanel::SetTrio(Marker trio, const TimeTrio& text) {
    QLineEdit* const* edits = trio == Marker::Start ? startEdits_ : endEdits_;
    for (int i = 0; i < 3; ++i) edits[i]->setText(QString::fromStdString(text[i]));
}

void TimelinePanel::SetField(Marker trio, TimeField field, const QString& text) {
    TimeEdit(trio, field)->setText(text);
}

// The index in the edit arrays is the TimeField value, so index 1 of either array is Minutes. The
// outputs stay untouched when the object is none of the edits.
bool TimelinePanel::FieldOf(const QObject* edit, Marker& trio, TimeField& field) const {
    for (int i = 0; i < 3; ++i) {
        if (edit == startEdits_[i] || edit == endEdits_[i]) {
            trio = edit == startEdits_[i] ? Marker::Start : Marker::End;
            field = static_cast<TimeField>(i);
            return true;
        }
    }
    return false;
}

QFrame* TimelinePanel::MarkerFrame(Marker which) const {
    return which == Marker::Start ? startMarker_ : endMarker_;
}

TPictureBox* TimelinePanel::MarkerImage(Marker which) const {
    return which == Marker::Start ? startMarkerImage_ : endMarkerImage_;
}

QWidget* TimelinePanel::RangeBarImage() const {
    return rangeBar_;
}

QToolButton* TimelinePanel::FrameButton(Marker which) const {
    return which == Marker::Start ? startButton_ : endButton_;
}

// The field indexes the array directly, so it has to be one of the three enumerators.
QLineEdit* TimelinePanel::TimeEdit(Marker trio, TimeField field) const {
    return (trio == Marker::Start ? startEdits_ : endEdits_)[static_cast<int>(field)];
}
