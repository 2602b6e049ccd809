#include "tests/support/TestTools.h"

#include <QProcess>
#include <QStandardPaths>

namespace testtools {

ToolResult run(const QString &program, const QStringList &args, int timeoutMs)
{
    ToolResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool have(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool makeImage(const QString &path, int width, int height, const QString &spec)
{
    return run(QStringLiteral("convert"),
               {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), spec, path})
        .ok();
}

} // namespace testtools
