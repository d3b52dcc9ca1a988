#pragma once

#include "FakePlatform.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

// Holds the fake platform's answers on a route and releases the first request
// that waits there from a timer of the GUI thread. When the release happens
// while act() still runs, the GUI thread went on answering its events during
// the action: the request ran off it. Whatever is still held goes at the end.
class HeldAnswer
{
public:
    HeldAnswer(FakePlatform &fake, const std::string &route) : m_fake(fake), m_hold(fake.hold(route))
    {
        m_releaser.setInterval(5);
        QObject::connect(&m_releaser, &QTimer::timeout, [this]() {
            if (m_fake.waitingIn(m_hold) == 0)
                return;
            m_releasedDuringAction = m_acting;
            m_released = true;
            m_releaser.stop();
            m_fake.release(m_hold);
        });
        m_releaser.start();
    }
    ~HeldAnswer()
    {
        if (!m_released)
            m_fake.release(m_hold);
    }
    HeldAnswer(const HeldAnswer &) = delete;
    HeldAnswer &operator=(const HeldAnswer &) = delete;

    void act(const std::function<void()> &action)
    {
        m_acting = true;
        action();
        m_acting = false;
    }
    bool releasedDuringAction() const { return m_releasedDuringAction; }

private:
    FakePlatform &m_fake;
    const int m_hold;
    QTimer m_releaser;
    bool m_acting = false;
    bool m_released = false;
    bool m_releasedDuringAction = false;
};
