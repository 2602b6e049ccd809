/*
 * Declares the Qt implementation of UiServices: message and prompt boxes, file, folder and colour
 * choosers, menu tracking, modal dialog runs, opening URLs and folders, the clock and the
 * executable's folder. toQtFilter is declared beside it and builds the QFileDialog filter string
 * that the file choosers use.
 */
#pragma once
#include "platform/ui/UiServices.h"

namespace ui {

// The real services: Qt dialogs, the desktop's URL handler, the system clock.
class QtUiServices : public UiServices {
public:
    void showMessage(const QString &text) override;
    PromptAnswer prompt(const PromptSpec &spec) override;
    QString openFile(const QString &title, const QList<FileFilter> &filters) override;
    QStringList openFiles(const QString &title, const QList<FileFilter> &filters) override;
    QString saveFile(const QString &title, const QString &suggestedName,
                     const QList<FileFilter> &filters) override;
    QString selectFolder(const QString &title) override;
    std::optional<QColor> selectColor(const QColor &initial, const QString &title) override;
    QAction *trackMenu(QMenu *menu, const QPoint &globalPos, QAction *atPoint) override;
    bool runDialog(QDialog *dialog) override;
    bool openUrl(const QString &url) override;
    bool openFolder(const QString &path) override;
    QDateTime now() override;
    QString applicationFolder() override;
};

// "Caption (*.a *.b);;Other (*.c)" for QFileDialog.
QString toQtFilter(const QList<FileFilter> &filters);

} // namespace ui
