#pragma once

#include <QObject>
#include <QPointer>

class QCompleter;
class QLineEdit;
class QStringListModel;
class QStringList;

namespace Lumafold {

// The drop-down list of the search and suggestion line edits: while the user
// types, it offers the items that contain the text (any case). Picking one
// puts its text into the line edit and then emits picked.
class CSuggestionList : public QObject
{
    Q_OBJECT
public:
    explicit CSuggestionList(QLineEdit *lineEdit);

    // Off: the line edit shows no drop-down.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Rows the drop-down shows at once.
    void setMaxItemCount(int count);
    int maxItemCount() const;

    void addItem(const QString &text);
    // The items replaced by texts, in one change of the list: a list refilled
    // an item at a time tells the drop-down of each item on its own.
    void setItems(const QStringList &texts);
    // Removes count items from start; the range is cut to the items present.
    void removeItems(int start, int count);
    int itemCount() const;
    QString itemText(int index) const;
    // Index of the item equal to text, or -1.
    int indexOf(const QString &text) const;

    QCompleter *completer() const { return m_completer; }
    bool isPopupVisible() const;
    // The drop-down shows with an entry the user moved to: Enter picks it.
    bool isEntryHighlighted() const;

signals:
    void picked(const QString &text);

private:
    QPointer<QLineEdit> m_lineEdit;
    QStringListModel *m_model = nullptr;
    QCompleter *m_completer = nullptr;
    bool m_active = false;
};

} // namespace Lumafold
