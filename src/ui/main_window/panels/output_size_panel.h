#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QObject;
class QSpinBox;
class QWidget;

// The items of the size list.
enum class SizeMode { Original, UserDefined };

// The "Output Size:" group: the size list, the two size fields, the proportion lock and the
// resampling filter list.
class OutputSizePanel {
public:
    explicit OutputSizePanel(QWidget& window);

    SizeMode Mode() const;
    // Shows an item by program: no change is raised.
    void ShowMode(SizeMode mode);

    int Width() const;
    int Height() const;
    // Writes both fields by program: no change is raised, so the other field does not follow.
    void ShowSize(int width, int height);
    void FocusWidth();
    // Key presses in either size field go to the filter first.
    void WatchSizeFields(QObject* filter);

    bool Constrained() const;
    void SetConstrainCaption(const QString& caption);

    // The resampling filter: 0 smooth, 1 sharpen, 2 sawtooth.
    int FilterIndex() const;

    // For wiring and tests.
    QComboBox* ModeList() const { return modeList_; }
    QSpinBox* WidthBox() const { return width_; }
    QSpinBox* HeightBox() const { return height_; }
    QCheckBox* ConstrainBox() const { return constrain_; }
    QComboBox* FilterList() const { return filterList_; }

private:
    QComboBox* modeList_;
    QSpinBox* width_;
    QSpinBox* height_;
    QCheckBox* constrain_;
    QComboBox* filterList_;
};
