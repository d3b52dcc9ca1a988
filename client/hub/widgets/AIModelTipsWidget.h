#pragma once

#include "CBaseDialogWithBottom.h"

#include <QString>

namespace Lumafold {
class CFrame;
class CLabel;
}  // namespace Lumafold

// An information dialog: an information icon, a title ("信息" until set) and
// a wrapped text, with both bottom buttons of the Lumafold dialog. The data
// set pages show their upload requirements in it.
class AIModelTipsWidget : public Lumafold::CBaseDialogWithBottom
{
    Q_OBJECT

public:
    explicit AIModelTipsWidget(QWidget *parent = nullptr);

    void setTitleText(const QString &text);
    QString titleText() const { return m_titleText; }
    // Sets the text and fits the dialog to it.
    void setContentText(const QString &text);
    QString contentText() const;

private:
    void setInfoIcon();
    // The size that shows the icon, the title and every line of the text.
    void fitToContent();

    Lumafold::CFrame *m_contentFrame = nullptr;
    Lumafold::CLabel *m_iconLabel = nullptr;
    Lumafold::CLabel *m_titleLabel = nullptr;
    Lumafold::CLabel *m_textLabel = nullptr;
    QString m_titleText;
};
