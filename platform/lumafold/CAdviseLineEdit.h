#pragma once

#include "CLineEdit.h"

namespace Lumafold {

class CSuggestionList;

// A line edit with suggestions: while the user types, a drop-down offers the
// items that contain the text; picking one sets the text.
class CAdviseLineEdit : public CLineEdit
{
    Q_OBJECT
public:
    explicit CAdviseLineEdit(QWidget *parent = nullptr);

    void setMaxItemCount(int count);
    int maxItemCount() const;
    void addItem(const QString &text);
    // All items at once, in place of those there were.
    void setItems(const QStringList &texts);
    void removeItems(int start, int count);
    int itemCount() const;
    QString itemText(int index) const;

    CSuggestionList *suggestionList() const { return m_suggestions; }

private:
    CSuggestionList *m_suggestions = nullptr;
};

} // namespace Lumafold
