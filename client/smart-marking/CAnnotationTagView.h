#pragma once

#include <QWidget>

class QLabel;
namespace Lumafold {
class CCheckBox;
}

// One label row of the pre-annotation page: a check box with the label's
// name and the mark "重复" for a name the data set already has.
class CAnnotationTagView : public QWidget
{
    Q_OBJECT
public:
    explicit CAnnotationTagView(QWidget *parent = nullptr);

    // An empty text leaves the old one.
    void setText(const QString &text);
    QString text() const;
    void setRepeatVisible(bool visible);
    bool isRepeatVisible() const;
    Qt::CheckState checkState() const;
    void setCheckState(int state);
    Lumafold::CCheckBox *checkBox() const { return m_checkBox; }

signals:
    void stateChanged(int state);
    void signalCheckBoxclicked(bool checked);
    void signalCheckBoxclicked();

private:
    Lumafold::CCheckBox *m_checkBox = nullptr;
    QLabel *m_repeatLabel = nullptr;
};
