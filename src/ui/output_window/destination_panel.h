#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class TZUPButton;
class TZUPImage;

// Where the files go: "Original Image Folder" or "To Folder " with its edit and folder button,
// which are usable only for the second choice.
class DestinationPanel : public QObject {
    Q_OBJECT
public:
    explicit DestinationPanel(QWidget* window);

    bool ToFolder() const;
    void SetToFolder(bool toFolder);
    QString Folder() const;
    void SetFolder(const QString& folder);
    // The folder button: the folder dialog, starting where the edit points.
    void ChooseFolder();

    // For tests and the tab order: the two choices, the edit and the button themselves.
    QRadioButton* OriginalFolderOption() const { return originalFolderOption_; }
    QRadioButton* ToFolderOption() const { return toFolderOption_; }
    QLineEdit* FolderEdit() const { return folderEdit_; }
    QWidget* FolderButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void originalFolderChosen();
    void toFolderChosen();
    void folderEditClicked();

    QWidget* window_;
    QLabel* caption_; // "Destination Folder :"
    QRadioButton* originalFolderOption_;
    QRadioButton* toFolderOption_;
    QLineEdit* folderEdit_;
    TZUPButton* folderButton_;
    TZUPImage* folderButtonFace_; // hidden: the folder button's face
};
