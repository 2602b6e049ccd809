#pragma once
// Helpers shared by the files that build the designer's form.

#include <QFont>
#include <QWidget>

namespace wmform {

// Text sizes of the form: a size in pixels (points at 72 dpi), or the
// platform's standard or small control font.
constexpr int kSystem = 0;
constexpr int kSmallSystem = -1;

enum Style : int { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

inline void styleControl(QWidget *control, const QString &name, int textSize, int style = Plain)
{
    control->setObjectName(name);
    QFont f = control->font();
    if (textSize == kSmallSystem)
        f.setPixelSize(11);
    else if (textSize > 0)
        f.setPixelSize(textSize);
    f.setBold(style & Bold);
    f.setItalic(style & Italic);
    f.setUnderline(style & Underline);
    control->setFont(f);
}

// The placement codes 0 to 8 in code order.
inline QStringList placementNames()
{
    return { QStringLiteral("Upper Left"), QStringLiteral("Middle Left"), QStringLiteral("Lower Left"),
        QStringLiteral("Upper Center"), QStringLiteral("Middle Center"), QStringLiteral("Lower Center"),
        QStringLiteral("Upper Right"), QStringLiteral("Middle Right"), QStringLiteral("Lower Right") };
}

// The scale choices 1 to 5 (choice 0 has a caption of its own per pop-up).
inline QStringList scaleNames(const QString &noScale)
{
    return { noScale, QStringLiteral("25% of Picture"), QStringLiteral("50% of Picture"),
        QStringLiteral("75% of Picture"), QStringLiteral("85% of Picture"),
        QStringLiteral("100% of Picture") };
}

} // namespace wmform
