#pragma once

// A strip that holds the one tag label of a video.

#include <QWidget>

class CTagLabel;

class CVideoShowTagWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CVideoShowTagWidget(QWidget *parent = nullptr);

    CTagLabel *tagLabel() const { return m_label; }

private:
    CTagLabel *m_label = nullptr;
};
