#pragma once
// The built-in help: topic titles on the left, the chosen topic's text on the
// right, and a link that starts an e-mail to the maker's support address.

#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;

class HelpWin : public QWidget {
    Q_OBJECT
public:
    // The open help window, or a new one.
    static HelpWin *instance();
    HelpWin();

    // Fills `topics` and the list.
    void LoadTopicNames();
    // Shows the text of topic i ("No matches found. Please try again" for an empty one).
    void LoadTopicInfo(int i);
    // The selection changed: shows the first selected topic, topic 0 when none is selected.
    void TopicsBox_Change();
    // Close hides the window; it comes back as it was.
    void PushButton1_Action();
    // Starts a new e-mail to the support address.
    void Canvas1_MouseDown();

    QStringList topics;
    QStringList TopicText; // the text of each topic, by list row

    QTreeWidget *TopicsBox = nullptr;
    QFrame *Line1 = nullptr;
    QTextEdit *ContentField = nullptr;
    QLabel *StaticText2 = nullptr;
    QLabel *StaticText3 = nullptr;
    QWidget *Canvas1 = nullptr;
    QPushButton *PushButton1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyLayout();
};
