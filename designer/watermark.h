#pragma once
// The watermark designer window. (Placeholder until the designer is built.)

#include <QWidget>

class watermark : public QWidget {
    Q_OBJECT
public:
    static watermark *instance();
    watermark();
};
