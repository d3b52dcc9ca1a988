#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Answers every modal message box by the first of the named buttons that it
// has (mnemonic "&" ignored) and keeps "title|text" of each box answered.
struct ModalAnswers
{
    explicit ModalAnswers(const QString &button)
        : ModalAnswers(QStringList{button})
    {
    }
    explicit ModalAnswers(const QStringList &buttons)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, buttons] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == answered)
                return;
            for (const QString &name : buttons) {
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text().remove(QLatin1Char('&')) == name) {
                        answered = box;
                        asked.append(box->windowTitle() + QLatin1Char('|') + box->text());
                        button->click();
                        return;
                    }
                }
            }
        });
        timer.start();
    }
    QTimer timer;
    QStringList asked;
    QPointer<QMessageBox> answered;
};
