#include "tags/TagDeleteQuestion.h"

#include <QCoreApplication>
#include <QString>

QString tagDeleteQuestion(const QString &tagName)
{
    // A row not yet given a name has none to show.
    if (tagName.isEmpty())
        return QCoreApplication::translate("TagDeleteQuestion",
                                           "删除标签将同时删除该数据集下对应的全部标注，确定删除吗？");
    return QCoreApplication::translate("TagDeleteQuestion",
                                       "删除标签“%1”将同时删除该数据集下对应的全部标注，确定删除吗？")
        .arg(tagName);
}
