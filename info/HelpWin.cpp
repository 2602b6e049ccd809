/*
 * Builds the help window: a topic list on the left, a text box for the chosen topic, the support
 * address with a clickable MailLink laid over it, and a Close button that only hides the window.
 * Choosing a row runs TopicsBox_Change, which finds the selected row and passes its index to
 * LoadTopicInfo; that looks the index up in TopicText, which is filled from HelpTopicTexts at
 * construction. Each of these steps runs inside guarded, so an exception becomes a message box
 * instead of escaping the slot. Widgets sit at fixed pixel positions, and applyLayout stretches
 * the divider, the list and the text box with the window on every resize.
 */
#include "info/HelpWin.h"

#include "info/HelpTopics.h"
#include "info/WebLinks.h"
#include "info/WindowTools.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

using namespace info;

namespace {

// Every failure in a help operation ends in that operation's message.
template <class Call> void guarded(const char *message, Call call)
{
    // catch (...) also takes exceptions that are not std::exception. The exception itself is
    // dropped and only the fixed message for the operation is shown.
    try {
        call();
    } catch (...) {
        ui::Ui().showMessage(QString::fromLatin1(message));
    }
}

// The click area over the support address.
class MailLink : public QWidget {
public:
    explicit MailLink(HelpWin *help)
        : help(help)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press keeps it from travelling on to the parent window.
        event->accept();
        help->Canvas1_MouseDown();
    }

private:
    HelpWin *help;
};

const QString kSelectTopic = QStringLiteral(" Select the topic from the left to get more help");
const QString kNoMatches = QStringLiteral("No matches found. Please try again");

} // namespace

HelpWin *HelpWin::instance()
{
    // The QPointer turns null when the window is destroyed.
    static QPointer<HelpWin> window;
    return singleWindow(window);
}

// TopicText is filled before LoadTopicNames runs, so row indices and text indices agree from the
// start.
HelpWin::HelpWin()
    : TopicText(HelpTopicTexts())
{
    setWindowTitle(QStringLiteral("Trelvane Help"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    setPixelFont(this, 12);
    // Large enough for the close button, the address and a readable text area.
    setMinimumSize(590, 240);
    resize(677, 423);

    TopicsBox = place(this, new QTreeWidget, "TopicsBox", QRect(7, 13, 155, 388));
    TopicsBox->setHeaderLabels({ QStringLiteral("Topics") });
    TopicsBox->setRootIsDecorated(false);
    TopicsBox->setSelectionMode(QAbstractItemView::SingleSelection);
    TopicsBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TopicsBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Line1 = place(this, new QFrame, "Line1", QRect(167, -1, 1, 425));
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Plain);
    ContentField = place(this, new QTextEdit, "ContentField", QRect(172, 50, 502, 358));
    ContentField->setAcceptRichText(false);
    ContentField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StaticText2 = place(this, staticText(QStringLiteral("For Additional Help:\nEmail"), true), "StaticText2",
        QRect(337, 8, 144, 34));
    StaticText3 = place(this, staticText(kSupportEmail), "StaticText3", QRect(384, 24, 175, 18));
    QPalette red = StaticText3->palette();
    red.setColor(QPalette::WindowText, QColor(24, 34, 205));
    StaticText3->setPalette(red);
    // The link rectangle (375..559 across, 24..43 down) covers the address label (384..559,
    // 24..42). Because the link is created after the label, it is stacked above it and receives
    // the clicks.
    Canvas1 = place(this, new MailLink(this), "Canvas1", QRect(375, 24, 184, 19));
    Canvas1->setToolTip(QStringLiteral("Write an e-mail to support"));
    PushButton1 = place(this, new QPushButton(QStringLiteral("Close")), "PushButton1", QRect(504, 2, 69, 22));

    connect(TopicsBox, &QTreeWidget::itemSelectionChanged, this, &HelpWin::TopicsBox_Change);
    connect(PushButton1, &QPushButton::clicked, this, &HelpWin::PushButton1_Action);
    addCloseKeys(this, [this] { PushButton1_Action(); });

    LoadTopicNames();
    // With the initial size of 677 x 423, this gives a text box of 502 x 358 and a list height of
    // 388, the same as the rectangles placed above.
    applyLayout();
    ContentField->setPlainText(kSelectTopic);
}

void HelpWin::LoadTopicNames()
{
    guarded("Error in LoadTopicNames", [this] {
        topics = HelpTopicTitles();
        for (const QString &title : topics)
            new QTreeWidgetItem(TopicsBox, QStringList { title });
    });
}

void HelpWin::LoadTopicInfo(int i)
{
    guarded("Error in LoadTopicInfo", [this, i] {
        ContentField->clear();
        QString text = TopicText.value(i);
        // value() returns an empty string for an index outside the list, so an out-of-range row
        // also shows kNoMatches. A text of one blank is treated as empty.
        if (text.isEmpty() || text == QLatin1String(" "))
            text = kNoMatches;
        ContentField->setPlainText(text);
    });
}

void HelpWin::TopicsBox_Change()
{
    guarded("Error in Topicsbox in help", [this] {
        // When the selection is cleared, the loop finds nothing and the first topic is shown.
        // topLevelItem can return null, and that case is checked.
        int topic = 0;
        for (int row = 0; row < topics.size(); ++row) {
            QTreeWidgetItem *item = TopicsBox->topLevelItem(row);
            if (item && item->isSelected()) {
                topic = row;
                break;
            }
        }
        LoadTopicInfo(topic);
    });
}

void HelpWin::PushButton1_Action()
{
    // Hiding keeps the widget, its selected row and its text, so instance() returns the window as
    // it was left.
    hide();
}

void HelpWin::Canvas1_MouseDown()
{
    OpenMailTo(kSupportEmail);
}

void HelpWin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void HelpWin::applyLayout()
{
    const int w = width();
    const int h = height();
    Line1->setGeometry(167, -1, 1, h + 1);
    // The text box keeps a 175-pixel left margin and 65 pixels of height for the header area above
    // it.
    ContentField->resize(w - 175, h - 65);
    TopicsBox->resize(155, h - 35);
}
