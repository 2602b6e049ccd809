/*
 * Hands out bytes in ticket order under one mutex. acquire takes a ticket and waits until that
 * ticket is served and the bytes fit, or until nothing is held. Each grant and each release wakes
 * all waiters to check again.
 */
#include "slideshow/ByteBudget.h"

#include <algorithm>

ByteBudget::ByteBudget(qint64 limit)
    : limit(limit)
{
}

void ByteBudget::acquire(qint64 bytes)
{
    if (bytes <= 0)
        return;
    std::unique_lock lock(mutex);
    const quint64 ticket = nextTicket++;
    // held == 0 admits a request above the limit when it is alone.
    room.wait(lock, [&] { return ticket == serving && (held == 0 || held + bytes <= limit); });
    ++serving;
    held += bytes;
    peak = std::max(peak, held);
    // The next request may fit beside this one.
    room.notify_all();
}

void ByteBudget::release(qint64 bytes)
{
    if (bytes <= 0)
        return;
    {
        std::lock_guard lock(mutex);
        held -= bytes;
    }
    room.notify_all();
}

qint64 ByteBudget::highWater() const
{
    std::lock_guard lock(mutex);
    return peak;
}

ByteBudget::Hold::Hold(ByteBudget &budget, qint64 bytes)
    : budget(budget)
    , bytes(bytes)
{
    budget.acquire(bytes);
}

ByteBudget::Hold::~Hold()
{
    budget.release(bytes);
}
