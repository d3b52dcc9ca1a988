#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// Finding the controls of a built property page by the description they
// carry (their "name" property), as the page itself reads them back.
namespace PropertyPageProbe {

template <class T>
T *Control(QObject *page, const QString &name)
{
    for (T *child : page->findChildren<T *>()) {
        if (child->property("name").toString() == name)
            return child;
    }
    return nullptr;
}

inline QStringList CheckedValues(QButtonGroup *group)
{
    QStringList values;
    if (!group)
        return values;
    for (QAbstractButton *button : group->buttons()) {
        if (button->isChecked())
            values.append(button->property("name").toString());
    }
    return values;
}

} // namespace PropertyPageProbe
