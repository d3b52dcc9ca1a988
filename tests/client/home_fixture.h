#pragma once

// Shared pieces of the home window's tests: the client started in-process on
// the fake platform and logged in, and an answerer for the modal questions
// that the home window and its pages ask.

#include "start_fixture.h"

#include "CModalTipDialog.h"
#include "shell/CHomePage.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>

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
