#pragma once
// The update check window: asks the maker's server which release and beta versions
// can be downloaded, shows them with their change notes, says whether either is
// newer than the running version, and opens their web pages and downloads.

#include "info/FormPost.h"
#include "info/UpdateQuery.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class UpdateProjectWin : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new one.
    static UpdateProjectWin *instance();
    UpdateProjectWin();

    // Sends the update query (the hidden button's action); the reply is handled
    // when it arrives. A query still waiting is abandoned.
    void PushButton1_Action();

    QLabel *StaticText4 = nullptr;
    QTabWidget *TabPanel1 = nullptr;
    QLabel *VersionText = nullptr;
    QLabel *bVersionText = nullptr;
    QPlainTextEdit *ChangeField = nullptr;
    QPlainTextEdit *bChangeField = nullptr;
    QPushButton *GoButton = nullptr;
    QPushButton *DownloadButton = nullptr;
    QPushButton *bGoButton = nullptr;
    QPushButton *bDownloadButton = nullptr;
    QPushButton *PushButton1 = nullptr; // hidden: pushed from code by the openers
    info::FormPost *TCPSocket1; // the query's connection to the server

    // The last reply and the values taken from it.
    QString UpdateData;
    info::UpdateOffer offer;

private:
    void TCPSocket1_Finished(const info::PostResult &result);
    void ParseUpdateData();
    void buildTab(QWidget *page, bool beta);
};
