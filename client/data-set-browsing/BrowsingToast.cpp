#include "data-set-browsing/BrowsingToast.h"

#include "CNomalMessage.h"

#include <QString>
#include <QWidget>

void showBrowsingToast(QWidget *page, QWidget *area, const QString &text, int state)
{
    // One toast a page: a new message replaces the last one, shown or not
    // (a parented toast only hides when its time is up).
    const QString name = QStringLiteral("browsingToast");
    delete page->findChild<Lumafold::CNomalMessage *>(name, Qt::FindDirectChildrenOnly);
    auto *message = new Lumafold::CNomalMessage(page);
    message->setObjectName(name);
    message->setFixedSize(320, 48);
    const QPoint top = area->mapToGlobal(QPoint(area->width() / 2, 0));
    message->move(top.x() - 160, top.y());
    message->setMsgText(QStringLiteral("%1").arg(text));
    message->setState(state);
    if (state == 0)
        message->setTimeOut(800);
    message->show();
}
