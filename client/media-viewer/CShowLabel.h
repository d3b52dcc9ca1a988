#pragma once

// A column of up to 64 tag labels: each name on its own label, as wide as
// its text or, when it needs several lines, as wide as the column; one
// label highlighted, following the mouse.

#include "PictureDefine.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class CTagLabel;

class CShowLabel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelCount = 64;

    explicit CShowLabel(QWidget *parent = nullptr);

    // Shows the names (UTF-8), one label each, and highlights the first.
    void setLabels(const std::vector<std::string> &names);
    int currentIndex() const { return m_currentIndex; }
    CTagLabel *label(int index) const;
    // The tag's name, then its first entry's second- and third-level names,
    // joined by ">" where not empty.
    static void buildTagPath(QString &text, const _MarkLabel_ &tag);
    // The name broken into lines joined by "\r\n" for the width available;
    // *lines and *counted (characters of the last line that count for the
    // padding) are set.
    QString wrapName(const std::string &name, int available, int *lines, int *counted) const;

signals:
    void slectLabelIndex(int index);

public slots:
    void setCurrentIndex(int index);

private:
    void setHighlighted(int index, bool highlighted);

    QFont m_font;
    int m_currentIndex = -1;
    std::vector<CTagLabel *> m_labels;
};
