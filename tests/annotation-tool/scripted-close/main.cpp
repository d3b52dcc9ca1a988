// The annotation tool with one scripted user: half a second after the main
// window shows, it asks to close the window and answers the question "是",
// saying on standard output what it was asked. Everything else is the tool's
// own start and end.
#include "CalibrateMianWnd.h"
#include "MarquellMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    return MarquellMain(argc, argv, [](CalibrateMianWnd &window) {
        auto *answer = new QTimer(&window);
        answer->setInterval(50);
        QObject::connect(answer, &QTimer::timeout, &window, [answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            std::printf("asked: %s\n", qUtf8Printable(box->text()));
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QStringLiteral("是")) {
                    std::printf("answered: 是\n");
                    std::fflush(stdout);
                    answer->stop();
                    button->click();
                    return;
                }
            }
        });
        answer->start();
        QTimer::singleShot(500, &window, [&window] { window.close(); });
    });
}
