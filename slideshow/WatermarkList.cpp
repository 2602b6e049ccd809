/*
 * Geometry helpers place a row's thumbnail and name, RenderThumbnail draws a setup onto the black
 * square through WaterVars with messages held back, FillRows stores setup texts as row tags, and
 * RowDelegate hands each row's painting to a function in row-local coordinates.
 */
#include "slideshow/WatermarkList.h"
#include "app/core/FolderItem.h"
#include "platform/picture/Graphics.h"
#include "platform/ui/UiServices.h"
#include "slideshow/Controls.h"
#include "wmengine/WaterVars.h"

#include <QPainter>

namespace watermarklist {

namespace {

// The installed UI services with modal messages held back.
class QuietUi : public ui::UiServices {
public:
    // Captures the services installed now and installs itself; the destructor puts the previous
    // ones back, so a QuietUi has to live within a single scope.
    QuietUi()
        : inner(ui::Ui())
    {
        previous = ui::installUi(this);
    }
    ~QuietUi() override { ui::installUi(previous); }

    // Only messages are dropped; every other call reaches the captured services.
    void showMessage(const QString &) override { }
    ui::PromptAnswer prompt(const ui::PromptSpec &spec) override { return inner.prompt(spec); }
    QString openFile(const QString &t, const QList<ui::FileFilter> &f) override
    {
        return inner.openFile(t, f);
    }
    QStringList openFiles(const QString &t, const QList<ui::FileFilter> &f) override
    {
        return inner.openFiles(t, f);
    }
    QString saveFile(const QString &t, const QString &n, const QList<ui::FileFilter> &f) override
    {
        return inner.saveFile(t, n, f);
    }
    QString selectFolder(const QString &t) override { return inner.selectFolder(t); }
    std::optional<QColor> selectColor(const QColor &c, const QString &t) override
    {
        return inner.selectColor(c, t);
    }
    bool openUrl(const QString &u) override { return inner.openUrl(u); }
    bool openFolder(const QString &p) override { return inner.openFolder(p); }
    QDateTime now() override { return inner.now(); }
    QString applicationFolder() override { return inner.applicationFolder(); }
    ui::RunFolder &runFolder() override { return inner.runFolder(); }

private:
    ui::UiServices &inner;
    ui::UiServices *previous = nullptr;
};

} // namespace

PicturePtr CheckerBox(int listWidth)
{
    // A list 200 wide gives a 160-pixel square; the side is never below 1.
    const int side = std::max(1, listWidth - 40);
    return NewPicture(side, side, Qt::black);
}

int ThumbnailLeft(int listWidth, int side)
{
    // Width 200, side 160: (200-160-20)/2 = 10; never left of 10.
    return std::max(10, (listWidth - side - 20) / 2);
}

int NameLeft(int listWidth, int nameLength)
{
    // Assumes about 10 pixels per character: 8 characters in width 200 start at 60.
    return std::max(10, (listWidth - 10 * nameLength) / 2);
}

int NameWrapWidth(int listWidth)
{
    return listWidth - 25;
}

int NameTop(int side, int ascent)
{
    // Ascent 12: side 100 gives max(113, 106) = 113; side 120 pushes it to 126.
    return std::max(kNameBaseline - ascent, kThumbnailTop + side + 1);
}

PicturePtr RenderThumbnail(const QString &setupText, const PicturePtr &base)
{
    if (!base)
        return nullptr;
    // Kept over both the load and the render; any exception from either gives null.
    QuietUi quiet;
    try {
        WaterVars.LoadFromStringXML(setupText);
        return WaterVars.WaterMarkImg(base, FolderItem());
    } catch (...) {
        return nullptr;
    }
}

void FillRows(ListBox &list, const QStringList &names, const QStringList &texts)
{
    list.DeleteAllRows();
    list.setColumnCount(1);
    for (int i = 0; i < names.size(); ++i) {
        const int row = list.AddRow(QString());
        // Every row knows its setup at once, painted or not.
        list.SetCellTag(row, 0, texts.value(i));
    }
}

RowDelegate::RowDelegate(PaintRow paintRow, QObject *parent)
    : QStyledItemDelegate(parent)
    , paintRow(std::move(paintRow))
{
}

void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Without its text, the base delegate paints only background and selection.
    QStyleOptionViewItem plain(option);
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    painter->save();
    painter->setClipRect(option.rect);
    // paintRow draws from (0, 0) inside the clipped row; restore undoes both for the next row.
    painter->translate(option.rect.topLeft());
    paintRow(*painter, QRect(QPoint(0, 0), option.rect.size()), index.row());
    painter->restore();
}

} // namespace watermarklist
