#pragma once
// Help, About, feedback and update-check windows. (Placeholders until they are built.)

#include <QWidget>

class HelpWin : public QWidget {
    Q_OBJECT
public:
    static HelpWin *instance();
    HelpWin();
};

class About : public QWidget {
    Q_OBJECT
public:
    static About *instance();
    About();
};

class FeedbackWin : public QWidget {
    Q_OBJECT
public:
    static FeedbackWin *instance();
    FeedbackWin();
};

class UpdateProjectWin : public QWidget {
    Q_OBJECT
public:
    static UpdateProjectWin *instance();
    UpdateProjectWin();
    // Sends the update query; the answer is handled when it arrives.
    void PushButton1_Action();
};
