// The cost of the check of a picture's bytes alone: for each file given, the
// check is run RUNS times (default 20) and the shortest and median times are
// printed with its answer.
//
//   picture_gate_bench photo...

#include "platform/picture/gate/PictureGate.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    bool set = false;
    const int runs = qEnvironmentVariableIntValue("RUNS", &set);
    const int times = set ? std::max(1, runs) : 20;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        std::vector<double> ms;
        bool admitted = false;
        for (int r = 0; r < times; ++r) {
            QElapsedTimer t;
            t.start();
            admitted = PictureFileAdmitted(path);
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%s: %s, shortest %.3f ms, median %.3f ms\n", argv[i], admitted ? "admitted" : "refused",
            ms.front(), ms[ms.size() / 2]);
    }
    return 0;
}
