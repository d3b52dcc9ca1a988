#pragma once

#include "CLineEdit.h"

class QPushButton;

namespace Lumafold {

class CIconPushButton;
class CSuggestionList;

// A search box: the line edit itself receives the keys. It has a search
// button, a clear button shown while it holds text, and, in drop mode 5, a
// drop-down list that offers the items containing the typed text.
//
// Signals: signalSearchText when the user picks a drop-down entry (the line
// holds the entry's text by then); signalSearch on Return or Enter, with the
// index of the item equal to the text or -1; signalClearClicked after the
// clear button emptied the line; SignalSearchButtonClicked only on a click of
// the search button. Enter emits neither SignalSearchButtonClicked nor
// SignalEnterClicked: screens emit those themselves from their key filters.
class CSearchLine : public CLineEdit
{
    Q_OBJECT
public:
    explicit CSearchLine(QWidget *parent = nullptr);

    QPushButton *searchButton() const;
    void HideSearchBtn(bool hide);
    // The line edit that receives the keys: this one.
    QLineEdit *lineEdit();

    // 0: no drop-down; 5 (or any other non-zero mode): the typed text
    // filters the items in a drop-down.
    void setDropMode(int mode);
    int dropMode() const { return m_dropMode; }
    void setMaxItemCount(int count);
    int maxItemCount() const;
    void addItem(const QString &text);
    // All items at once, in place of those there were.
    void setItems(const QStringList &texts);
    void removeItems(int start, int count);
    int itemCount() const;
    QString itemText(int index) const;

    CSuggestionList *suggestionList() const { return m_suggestions; }

signals:
    void signalSearchText(const QString &text);
    void signalSearch(int index);
    void signalClearClicked();
    void SignalSearchButtonClicked();
    void SignalEnterClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayoutButtons();

    CIconPushButton *m_searchButton = nullptr;
    CIconPushButton *m_clearButton = nullptr;
    CSuggestionList *m_suggestions = nullptr;
    int m_dropMode = 0;
};

} // namespace Lumafold
