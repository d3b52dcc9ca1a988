/*
 * Shows a list of tag names on a fixed pool of labels that the constructor creates once and later
 * lists reuse. setLabels() breaks names into lines with wrapName(), stacks the labels downwards,
 * sizes the widget to them and selects the first. After that a label's clickTag signal drives
 * setCurrentIndex(), which moves the highlight and reports the index. Both paths share
 * m_currentIndex, where -1 means no selection.
 */
#include "media-viewer/CShowLabel.h"

#include "media-viewer/CTagLabel.h"

#include <QFontMetrics>

namespace {

const char kNormalStyle[] = "QLabel{color:white;background-color:rgb(63, 63, 63)};";
const char kHighlightStyle[] = "QLabel{color:white;background-color:rgb(228, 166, 0)};";

// Bytes of the UTF-8 character that starts with lead; a stray byte is one.
size_t characterLength(unsigned char lead)
{
    // The lead byte's range decides: 0xE4 starts a three-byte character, while a continuation byte
    // such as 0x80 falls through to 1, so the caller still moves forward.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

CShowLabel::CShowLabel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 0));
    setPalette(pal);
    m_font.setFamily(QStringLiteral("Microsoft YaHei UI"));
    m_font.setPointSize(8);
    for (int i = 0; i < kLabelCount; ++i) {
        auto *label = new CTagLabel(this);
        label->setStyleSheet(QString::fromLatin1(kNormalStyle));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setIndex(i);
        label->setFont(m_font);
        connect(label, &CTagLabel::clickTag, this, &CShowLabel::setCurrentIndex);
        m_labels.push_back(label);
    }
}

CTagLabel *CShowLabel::label(int index) const
{
    return index >= 0 && index < kLabelCount ? m_labels[static_cast<size_t>(index)] : nullptr;
}

void CShowLabel::setHighlighted(int index, bool highlighted)
{
    if (CTagLabel *tag = label(index))
        tag->setStyleSheet(QString::fromLatin1(highlighted ? kHighlightStyle : kNormalStyle));
}

QString CShowLabel::wrapName(const std::string &name, int available, int *lines, int *counted) const
{
    const QFontMetrics metrics(m_font);
    QString text;
    QString line;
    int count = 0;
    int breaks = 0;
    // Whole characters only: a multi-byte character is never split.
    for (size_t at = 0; at < name.size();) {
        // Cut to the bytes that remain, so a name ending in the middle of a character is not read
        // past its end.
        const size_t length = std::min(characterLength(static_cast<unsigned char>(name[at])), name.size() - at);
        const QString character = QString::fromUtf8(name.data() + at, static_cast<int>(length));
        at += length;
        const QString before = line;
        line += character;
        ++count;
        // Four pixels of padding are allowed per counted character. On a first line with 100
        // available, ten characters measuring 62 give 62 + 40 = 102, so the break falls before the
        // tenth. A line's first character stays however wide it is.
        if (!before.isEmpty() && metrics.boundingRect(line).width() + 4 * count > available) {
            text += before + QStringLiteral("\r\n");
            ++breaks;
            line = character;
            count = 0;
        }
    }
    text += line;
    *lines = breaks + (line.isEmpty() ? 0 : 1);
    *counted = count;
    return text;
}

void CShowLabel::setLabels(const std::vector<std::string> &names)
{
    // Wrapping uses the width at the time of the call, so the column needs its final width before
    // the names are set.
    const int w = width();
    const int available = w - 5;
    setHighlighted(m_currentIndex, false);
    m_currentIndex = -1;

    const QFontMetrics metrics(m_font);
    const int digitHeight = metrics.boundingRect(QStringLiteral("2")).height();
    int y = 5;
    int placed = 0;
    for (; placed < static_cast<int>(names.size()) && placed < kLabelCount; ++placed) {
        int lines = 0;
        int counted = 0;
        const QString text = wrapName(names[static_cast<size_t>(placed)], available, &lines, &counted);
        CTagLabel *tag = m_labels[static_cast<size_t>(placed)];
        if (lines <= 1)
            tag->setGeometry(0, y, metrics.boundingRect(text).width() + 4 * counted + 12, digitHeight + 8);
        else
            tag->setGeometry(0, y, w, (digitHeight + 8) * lines);
        tag->setText(text);
        tag->show();
        y += (metrics.lineSpacing() + 4) * lines + 10;
    }
    // Even an empty name moves y on by 10, so y is still 5 only when no label was placed.
    if (y <= 5) {
        hide();
    } else {
        setMinimumSize(w, y);
        show();
    }
    if (placed > 0) {
        setHighlighted(0, true);
        // Set before the signal so that a slot reading currentIndex() sees 0. Unlike
        // setCurrentIndex(), this reports 0 even if it was selected before, because the names are
        // new.
        m_currentIndex = 0;
        emit slectLabelIndex(0);
    }
    for (int i = placed; i < kLabelCount; ++i)
        m_labels[static_cast<size_t>(i)]->hide();
}

void CShowLabel::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    setHighlighted(m_currentIndex, false);
    m_currentIndex = index;
    setHighlighted(index, true);
    emit slectLabelIndex(m_currentIndex);
}

void CShowLabel::buildTagPath(QString &text, const _MarkLabel_ &tag)
{
    text = QString::fromStdString(tag.labelName);
    if (tag.labelItems.empty())
        return;
    const _MarkLabelItem_ &entry = tag.labelItems.front();
    // Empty parts leave no stray separator: "a", "" and "c" give "a>c".
    for (const std::string &part : {entry.labelSetName, entry.labelItemName}) {
        const QString name = QString::fromStdString(part);
        if (text.isEmpty())
            text = name;
        else if (!name.isEmpty())
            text += QLatin1Char('>') + name;
    }
}
