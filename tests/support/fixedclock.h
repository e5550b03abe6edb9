#pragma once

#include "clock.h"

// A clock that always tells the time it was set to.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now)
        : m_now(std::move(now))
    {}
    void set(QDateTime now) { m_now = std::move(now); }
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};
