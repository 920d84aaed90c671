#pragma once

#include <QDialog>

class QLabel;
class TPictureBox;
class TZUPButton;

// The about box: version and the maker's home page.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    TPictureBox* background; // background
    TZUPButton* closeButton; // close
    QLabel* versionLabel;    // version
    QLabel* visitLabel;      // "Learn more information please visit"
    QLabel* homePageLink;    // the home-page link

    void backgroundMouseDown();
    void closeButtonClick();
    void homePageLinkClick();
};
