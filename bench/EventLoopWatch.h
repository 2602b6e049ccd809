#pragma once
// How long the window's event loop went without a turn while something ran: a
// timer that should fire every 5 ms notes the longest gap between its turns and
// the most CPU time the window's thread spent between two of them.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

class EventLoopWatch {
public:
    EventLoopWatch()
    {
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 stall = sinceTick.restart();
            const qint64 cpu = threadCpuMs();
            mostCpu = std::max(mostCpu, cpu - cpuAtTick);
            cpuAtTick = cpu;
            if (stall > longest) {
                longest = stall;
                longestEnd = clock.elapsed();
            }
        });
    }

    void start()
    {
        cpuAtTick = threadCpuMs();
        clock.start();
        sinceTick.start();
        tick.start();
    }
    void stop() { tick.stop(); }

    qint64 elapsedMs() const { return clock.elapsed(); }
    qint64 longestStallMs() const { return longest; }
    qint64 longestStallEndMs() const { return longestEnd; } // since start()
    qint64 mostCpuBetweenTurnsMs() const { return mostCpu; }

private:
    static qint64 threadCpuMs()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    QTimer tick;
    QElapsedTimer clock, sinceTick;
    qint64 longest = 0, longestEnd = 0, mostCpu = 0, cpuAtTick = 0;
};
