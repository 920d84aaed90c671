#pragma once

#include <QDialog>

class QLabel;
class TPictureBox;
class TZUPButton;

// The about box: version and the maker's home page.
class Tabout_form : public QDialog {
    Q_OBJECT
public:
    explicit Tabout_form(QWidget* parent = nullptr);

    TPictureBox* Image1;    // background
    TZUPButton* ZUPButton2; // close
    QLabel* Label1;         // version
    QLabel* Label2;         // "Learn more information please visit"
    QLabel* Label3;         // the home-page link

    void Image1MouseDown();
    void ZUPButton2Click();
    void Label3Click();
};
