#pragma once
// The list of saved watermark setups: one row per setup, drawn as a thumbnail
// (the setup rendered on a black square) with the setup's name under it. The
// row's tag is the setup text.

#include "platform/picture/Picture.h"

#include <QStyledItemDelegate>
#include <functional>

class ListBox;

namespace watermarklist {

inline constexpr int kNameBaseline = 125;
inline constexpr int kThumbnailTop = 5;

// The black base square of the thumbnails for a list of that width.
PicturePtr CheckerBox(int listWidth);

// Where the thumbnail and the name stand in a row of a list of width listWidth.
int ThumbnailLeft(int listWidth, int side);
int NameLeft(int listWidth, int nameLength);
int NameWrapWidth(int listWidth);
// The top of the name's first line for a font of that ascent: its baseline at
// kNameBaseline, moved down where the font's capitals would reach into the
// thumbnail (the name is drawn in the list's text colour, black on black there).
int NameTop(int side, int ascent);

// The setup applied to the current design and drawn on the base square (the
// base stays unmarked). Messages of the setup reader and the renderer are kept
// back: a thumbnail is drawn at every repaint, and a failure would otherwise
// come back every time. Null when nothing could be drawn.
PicturePtr RenderThumbnail(const QString &setupText, const PicturePtr &base);

// Fills the list with one row per saved setup, each row's tag its setup text.
void FillRows(ListBox &list, const QStringList &names, const QStringList &texts);

// Draws the list's rows through a function of the window; the row's own text
// is empty, the delegate draws only the background and selection.
class RowDelegate : public QStyledItemDelegate {
public:
    using PaintRow = std::function<void(QPainter &painter, const QRect &cell, int row)>;
    RowDelegate(PaintRow paintRow, QObject *parent);
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    PaintRow paintRow;
};

} // namespace watermarklist
