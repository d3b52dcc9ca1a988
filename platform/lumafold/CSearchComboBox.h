#pragma once

#include "CBaseComboBox.h"

namespace Lumafold {

// A combo box whose entries can be searched by typing (when editable) and
// whose text a clear button empties.
class CSearchComboBox : public CBaseComboBox
{
    Q_OBJECT
public:
    explicit CSearchComboBox(QWidget *parent = nullptr);

    // Editable: typing filters the entries (matching anywhere in their text).
    void setEditable(bool editable);
    void setPlaceholder(const QString &text);
    QString placeholder() const { return m_placeholder; }
    // A clear button inside the box; a click empties the current text, which
    // emits currentTextChanged("").
    void setClearEnable(bool on);
    bool clearEnabled() const { return m_clearEnabled; }

private:
    void applyLineEditSettings();

    QString m_placeholder;
    bool m_clearEnabled = false;
};

} // namespace Lumafold
