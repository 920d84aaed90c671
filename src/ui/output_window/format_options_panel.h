#pragma once

#include <QObject>

#include "engine/job/output_settings.h"

class BmpOptionsPanel;
class GifOptionsPanel;
class IconOptionsPanel;
class JpegOptionsPanel;
class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;
class TgaOptionsPanel;
class TiffOptionsPanel;

// The format list and the settings group of each format that has one, shown one at a time
// under the list.
class FormatOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit FormatOptionsPanel(QWidget* window);

    // The format list's row, as "Setup.ini" and the settings reader index it.
    int FormatIndex() const;
    void SetFormatIndex(int index);
    void ChooseFormat(OutputFormat format);
    // Hides every group but the chosen format's.
    void ShowChosenGroup();

    GifOptionsPanel& Gif() const { return *gif_; }
    JpegOptionsPanel& Jpeg() const { return *jpeg_; }
    BmpOptionsPanel& Bmp() const { return *bmp_; }
    TgaOptionsPanel& Tga() const { return *tga_; }
    TiffOptionsPanel& Tiff() const { return *tiff_; }
    IconOptionsPanel& Icon() const { return *icon_; }

    // For tests and the tab order: the format list itself.
    QComboBox* FormatList() const { return formatList_; }

signals:
    // The format list shows another format.
    void FormatChanged();

private:
    QGroupBox* groupOfFormat(int format) const;

    QLabel* caption_;           // "Output Format :"
    QLabel* formatListCaption_; // "File Format "
    QComboBox* formatList_;
    // The groups' panels; the window owns them, as Qt children.
    GifOptionsPanel* gif_;
    JpegOptionsPanel* jpeg_;
    BmpOptionsPanel* bmp_;
    TgaOptionsPanel* tga_;
    TiffOptionsPanel* tiff_;
    IconOptionsPanel* icon_;
};
