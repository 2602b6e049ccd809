#pragma once
// The feedback form: name, e-mail address, country, type and comment, posted to
// the maker's server. Only a 2xx answer counts as received; on any failure the
// form stays open with its text.

#include "info/FeedbackForm.h"
#include "info/FormPost.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FeedbackWin : public QWidget {
    Q_OBJECT
public:
    // The open form, or a new one with empty fields and "Feature Request" chosen.
    static FeedbackWin *instance();
    FeedbackWin();

    // Close: ends the form, discarding what was typed.
    void PushButton1_Action();
    // Submit: checks the e-mail address and posts the feedback.
    void PushButton2_Action();

    // What the form holds.
    info::FeedbackEntry entry() const;

    QLineEdit *nameField = nullptr;
    QLineEdit *EmailField = nullptr;
    QLineEdit *Countryfield = nullptr;
    QComboBox *TypePop = nullptr;
    QPlainTextEdit *CommentField = nullptr;
    QPushButton *PushButton1 = nullptr; // Close
    QPushButton *PushButton2 = nullptr; // Submit
    QLabel *StaticText4 = nullptr;
    info::FormPost *HTTPSocket1; // the submission's connection to the server

private:
    void HTTPSocket1_Finished(const info::PostResult &result);
};
