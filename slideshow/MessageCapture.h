#pragma once
// Messages held back instead of shown: while a capture is installed, a message
// shown on a thread that opened a Scope goes into that scope's list, so work on
// other threads never opens a dialog and the window's thread can show what was
// said later, in the order it chooses. Everything else passes through to the
// services that were installed before.

#include "platform/ui/UiServices.h"

#include <QStringList>

class MessageCapture : public ui::UiServices {
public:
    MessageCapture();
    ~MessageCapture() override;
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    // Messages shown on this thread while the scope lives go into sink.
    class Scope {
    public:
        explicit Scope(QStringList *sink);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QStringList *previous;
    };

    void showMessage(const QString &text) override;
    ui::PromptAnswer prompt(const ui::PromptSpec &spec) override { return inner->prompt(spec); }
    QString openFile(const QString &title, const QList<ui::FileFilter> &filters) override
    {
        return inner->openFile(title, filters);
    }
    QStringList openFiles(const QString &title, const QList<ui::FileFilter> &filters) override
    {
        return inner->openFiles(title, filters);
    }
    QString saveFile(const QString &title, const QString &name, const QList<ui::FileFilter> &filters) override
    {
        return inner->saveFile(title, name, filters);
    }
    QString selectFolder(const QString &title) override { return inner->selectFolder(title); }
    std::optional<QColor> selectColor(const QColor &initial, const QString &title) override
    {
        return inner->selectColor(initial, title);
    }
    bool openUrl(const QString &url) override { return inner->openUrl(url); }
    bool openFolder(const QString &path) override { return inner->openFolder(path); }
    QDateTime now() override { return inner->now(); }
    QString applicationFolder() override { return inner->applicationFolder(); }
    ui::RunFolder &runFolder() override { return inner->runFolder(); }

private:
    ui::UiServices *inner;
};
