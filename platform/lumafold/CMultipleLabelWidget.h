#pragma once

// A row of closable label chips, each under an id of the caller's. Closing
// a chip removes it from the row and then reports its id.

#include <QMap>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace Lumafold {

class CLabelWidget;

class CMultipleLabelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CMultipleLabelWidget(QWidget *parent = nullptr);

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // An id already present gets the new text and closability.
    void addLabel(const QString &text, int id, bool closable);
    void deleteLabel(int id);
    CLabelWidget *getLabelWidgetPointer(int id) const;
    // False when there is no label with that id.
    bool labelContent(int id, QString &first, QString &second) const;
    // Width the row needs: the labels' widths and the spacing between them.
    int labelWidgetWidth() const;
    int labelCount() const { return m_labels.size(); }

signals:
    void labelClosed(int id);

private:
    void onLabelClosed(CLabelWidget *label);
    void removeLabel(int id);

    QHBoxLayout *m_layout = nullptr;
    QMap<int, QPointer<CLabelWidget>> m_labels;
    bool m_editable = true;
};

} // namespace Lumafold
