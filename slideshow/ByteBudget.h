#pragma once
// Bytes that threads share out among themselves, each holding some for a
// while: a thread asks for what it needs and waits until that fits beside
// what the others hold, in the order the requests came (so a large request is
// not passed over for ever by small ones). A request alone always goes,
// however large: one huge picture is still made, on its own.

#include <QtGlobal>
#include <condition_variable>
#include <mutex>

class ByteBudget {
public:
    explicit ByteBudget(qint64 limit);

    // Waits for room, then holds bytes until release. Nothing is asked for 0.
    void acquire(qint64 bytes);
    void release(qint64 bytes);

    // The most bytes held at once so far.
    qint64 highWater() const;

    // Holds bytes for its own lifetime.
    class Hold {
    public:
        Hold(ByteBudget &budget, qint64 bytes);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        ByteBudget &budget;
        qint64 bytes;
    };

private:
    const qint64 limit;
    mutable std::mutex mutex;
    std::condition_variable room;
    qint64 held = 0;
    qint64 peak = 0;
    quint64 nextTicket = 0; // handed to the next request
    quint64 serving = 0; // the request whose turn it is
};
