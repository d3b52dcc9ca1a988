#pragma once

#include <QWidget>

class QLabel;

// Shown by a picture or video list in place of its thumbnails when there is
// nothing to list: a placeholder picture, a title and a one-line hint.
class EmptyReLoadPictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyReLoadPictureWidget(QWidget *parent = nullptr);

    // Title and hint for the kind of list (the application type of the data set).
    void setEmptyState(int kind);
    void setTipText(const QString &text);

    QString titleText() const;
    QString tipText() const;

private:
    QLabel *m_title = nullptr;
    QLabel *m_tip = nullptr;
};
