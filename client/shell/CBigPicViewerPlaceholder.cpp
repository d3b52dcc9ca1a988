/*
 * Builds a frameless window that stays top-level even with a parent.
 */
#include "CBigPicViewerPlaceholder.h"

CBigPicViewerPlaceholder::CBigPicViewerPlaceholder(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CPlayVideoWidget"));
}
