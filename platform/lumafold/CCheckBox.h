#pragma once

#include <QCheckBox>
#include <QSizePolicy>

namespace Lumafold {

// A check box with the library look whose width can follow its text.
class CCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CCheckBox(QWidget *parent = nullptr);
    explicit CCheckBox(const QString &text, QWidget *parent = nullptr);

    // On: the width follows the text, up to maxWidth pixels (longer texts are
    // elided). Off: the size given by the form or the caller is kept.
    void setExpand(bool on, int maxWidth);
    // On: in layouts the box takes the width its text needs.
    void setLayoutExpand(bool on);

    // Hides QAbstractButton::setText so that an expanding box follows its text.
    void setText(const QString &text);
    QString text() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyExpand();

    QString m_fullText;
    bool m_expand = false;
    int m_expandMaxWidth = QWIDGETSIZE_MAX;
    bool m_layoutExpand = false;
    QSizePolicy m_policyBeforeLayoutExpand;
};

} // namespace Lumafold
