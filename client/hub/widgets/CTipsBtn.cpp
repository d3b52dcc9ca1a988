/*
 * Turns a plain click into BtnClicked, carrying the index last set.
 */
#include "hub/widgets/CTipsBtn.h"

CTipsBtn::CTipsBtn(QWidget *parent)
    : Lumafold::CIconPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &CTipsBtn::signClick);
}

void CTipsBtn::signClick()
{
    emit BtnClicked(m_index);
}
