#include "hub/widgets/CPicSelectBtn.h"

#include "hub/ClientConstants.h"

#include "Tarnet.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

CPicSelectBtn::CPicSelectBtn(QWidget *parent)
    : QWidget(parent)
{
    m_playLabel = new QLabel(this);
    m_playLabel->setObjectName(QStringLiteral("picSelectLabel"));
    m_playLabel->setGeometry(rect());
}

int CPicSelectBtn::showPicture(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly)) {
        m_playLabel->setPixmap(QPixmap());
        return 0;
    }
    const QByteArray data = file.readAll();
    file.close();
    QImage image;
    if (!image.loadFromData(data))
        return -1;
    const QImage scaled = image.scaled(m_playLabel->size(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
    m_playLabel->setPixmap(QPixmap::fromImage(scaled));
    return 1;
}

bool CPicSelectBtn::setPicPath(std::string path)
{
    if (!m_playLabel) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] m_playLabel is nullptr", "CPicSelectBtn::setPicPath", 57);
        return false;
    }
    const int result = showPicture(path);
    if (result == 0) {
        m_picPath = path;
        tarnetLog(TARNET_DEBUG, kModule, "[%s line=%d] open picture is falied,pic path is: [%s]",
                  "CPicSelectBtn::setPicPath", 52, path.c_str());
        return false;
    }
    if (result < 0)
        return false;  // keeps its path and picture
    m_picPath = path;
    return true;
}

void CPicSelectBtn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_playLabel->setGeometry(rect());
    showPicture(m_picPath);
}

void CPicSelectBtn::paintEvent(QPaintEvent * /*event*/)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CPicSelectBtn::mousePressEvent(QMouseEvent *event)
{
    if (!m_picPath.empty())
        emit sigSelectPic(m_nIndex);
    QWidget::mousePressEvent(event);
}
