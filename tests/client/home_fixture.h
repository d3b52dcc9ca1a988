#pragma once

// Shared pieces of the home window's tests: the client started in-process on
// the fake platform and logged in, and an answerer for the modal questions
// that the home window and its pages ask.

#include "start_fixture.h"

#include "CModalTipDialog.h"
#include "shell/CHomePage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

namespace hometest {

// Answers every modal tip dialog with the given object name as soon as it
// shows, confirming or cancelling, and keeps the texts it was asked.
class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    DialogAnswerer(const char *objectName, bool confirm)
        : m_name(QString::fromLatin1(objectName))
        , m_confirm(confirm)
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::look);
        m_timer.start(10);
    }
    void setConfirm(bool confirm) { m_confirm = confirm; }
    QStringList questions;

private slots:
    void look()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Lumafold::CModalTipDialog *>(w);
            if (!dialog || dialog->objectName() != m_name || !dialog->isVisible() || m_answered.contains(dialog))
                continue;
            m_answered.append(dialog);
            questions.append(dialog->contentText());
            QPushButton *button = m_confirm ? dialog->GetConfirmBtn() : dialog->GetCancelBtn();
            QPointer<Lumafold::CModalTipDialog> guard(dialog);
            QTimer::singleShot(0, button, [this, button, guard]() {
                button->click();
                // The same dialog may be shown again for the next question.
                m_answered.removeAll(guard);
            });
        }
    }

private:
    QString m_name;
    bool m_confirm;
    QTimer m_timer;
    QList<QPointer<Lumafold::CModalTipDialog>> m_answered;
};

// The primary screen at another size for the span of a test (a new
// resolution); the size it had comes back at the end.
class ScopedScreenGeometry
{
public:
    explicit ScopedScreenGeometry(const QRect &geometry)
        : m_screen(QGuiApplication::primaryScreen())
        , m_geometry(m_screen->geometry())
        , m_area(m_screen->availableGeometry())
    {
        change(geometry, geometry);
    }
    ~ScopedScreenGeometry() { change(m_geometry, m_area); }
    ScopedScreenGeometry(const ScopedScreenGeometry &) = delete;
    ScopedScreenGeometry &operator=(const ScopedScreenGeometry &) = delete;
    QScreen *screen() const { return m_screen; }

private:
    void change(const QRect &geometry, const QRect &area)
    {
        QWindowSystemInterface::handleScreenGeometryChange(m_screen, geometry, area);
        QWindowSystemInterface::flushWindowSystemEvents();
    }

    QScreen *m_screen;
    QRect m_geometry;
    QRect m_area;
};

// The client logged in on the fake platform; options written before the
// login (the home window reads them when it builds itself).
class HomeFixture : public starttest::StartFixture
{
protected:
    void startAndLogin(int idleCycleMs = 0, int idleCycles = 0);
    CHomePage *home() const { return m_startup->homePage(); }
    QStackedWidget *stack() const { return homeChild<QStackedWidget>("stackedWidget"); }
    template <typename T>
    T *homeChild(const char *name) const
    {
        return home()->findChild<T *>(QString::fromLatin1(name));
    }
};

} // namespace hometest
