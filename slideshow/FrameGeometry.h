#pragma once
// Where a picture goes in a movie frame or a preview square. Plain arithmetic,
// shared by the frames and the previews so that both agree to the pixel.

#include <QRect>
#include <QSize>

// The size of a w x h picture fitted into an n x n square, aspect kept: the
// longer side becomes n; smaller pictures are enlarged.
QSize FitIntoSquare(int w, int h, int n);

// The rectangle in which a w x h picture is drawn when it is fitted into a
// frame of width x height (reals, as read from the size fields) and centred.
QRect FitIntoFrame(double width, double height, int w, int h);

// The same centring inside an n x n square.
QRect FitIntoSquareCentred(int w, int h, int n);
