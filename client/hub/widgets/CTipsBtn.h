#pragma once

#include "CIconPushButton.h"

// An icon button that reports its clicks with an index, so that one handler
// serves a whole row of such buttons.
class CTipsBtn : public Lumafold::CIconPushButton
{
    Q_OBJECT

public:
    explicit CTipsBtn(QWidget *parent = nullptr);

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

signals:
    void BtnClicked(int Index);

public slots:
    void signClick();

private:
    int m_index = 0;
};
