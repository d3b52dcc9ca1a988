/*
 * Writes a view line for each operation and also keeps the last kind and a running number of
 * cancels, both of which resetContent leaves as they are.
 */
#include "standins/CDataSetCreateWithPicPackge.h"

CDataSetCreateWithPicPackge::CDataSetCreateWithPicPackge(QWidget *parent)
    : StandInPage(QString::fromUtf8("创建数据集"), parent)
{
}

void CDataSetCreateWithPicPackge::resetContent()
{
    setViewText(QStringLiteral("reset"));
}

void CDataSetCreateWithPicPackge::setDataSetKind(int kind)
{
    m_kind = kind;
    setViewText(QStringLiteral("kind %1").arg(kind));
}

void CDataSetCreateWithPicPackge::showWithAlreadySet(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
}

void CDataSetCreateWithPicPackge::slotsClickCancelBtn()
{
    // Count and text change before the signal, so a directly connected slot already sees them.
    ++m_cancelCount;
    setViewText(QStringLiteral("cancel"));
    emit signalCancelBtnClicked();
}
