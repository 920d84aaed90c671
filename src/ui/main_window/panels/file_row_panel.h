#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLineEdit;
class QWidget;
class TPictureBox;
class TZUPButton;

// The file row and the display under it: the "Load Video" button, the read-only path field
// (its hint shows while it is empty) and the black display the pictures are drawn on.
class FileRowPanel {
public:
    explicit FileRowPanel(QWidget& window);

    QString PathText() const;
    QColor PathColour() const;
    void ShowPath(const QString& text, const QColor& colour);

    bool OpenEnabled() const;
    void SetOpenEnabled(bool enabled);
    void SetDisplayCursor(Qt::CursorShape shape);

    TPictureBox* Display() const { return display_; }
    // For wiring and tests.
    TZUPButton* OpenButton() const { return openButton_; }
    QLineEdit* PathField() const { return path_; }

private:
    TZUPButton* openButton_;
    QLineEdit* path_;
    QFrame* displayFrame_;
    TPictureBox* display_;
};
