#pragma once
// The About window: the logo, a short description, two other products of the
// maker with a button each that opens its web page, and Close. It places itself
// above the middle of the screen; a press on its surface closes it.

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class About : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new one.
    static About *instance();
    About();

    void CloseButton1_Action();
    void BRQButton_Action();
    void FNLButton_Action();
    // Places the window (run once when it is created).
    void Event_Open();

    QLabel *StaticTextx = nullptr;
    QLabel *Canvas1 = nullptr;
    QPushButton *CloseButton1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *BRQButton = nullptr;
    QPushButton *FNLButton = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

namespace info {
extern const QString kPalvexPage;
extern const QString kFerrowPage;
}
