/*
 * Turns a topic number into a manual page and opens it: showHelpUI asks topicUrl, which asks
 * chapterName. An unknown topic becomes an empty string, then an empty URL, which ends the call
 * silently.
 */
#include "hub/AIHelpDlg.h"

#include "hub/ClientConstants.h"

#include "hub/CWebLinks.h"
#include "Tarnet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The position is the topic number, and the text serves as both folder name and file name of the
// page.
const char *const kChapters[AIHelpDlg::kTopicCount] = {
    "分类模型", "检测模型", "混合模型", "标注工具", "常见问题",
    "图像文字识别模型", "多标签分类", "视频分类", "视频行为分析", "图像比对模型",
};

} // namespace

AIHelpDlg::AIHelpDlg()
    : QDialog(nullptr)
{
}

QString AIHelpDlg::chapterName(int topic)
{
    if (topic < 0 || topic >= kTopicCount)
        return QString();
    return QString::fromUtf8(kChapters[topic]);
}

QUrl AIHelpDlg::topicUrl(int topic)
{
    const QString chapter = chapterName(topic);
    if (chapter.isEmpty())
        return QUrl();
    // The chapter goes in twice: topic 1 gives doc/用户手册/检测模型/检测模型.html below the working folder.
    const QString page = QStringLiteral("%1/doc/用户手册/%2/%2.html").arg(QDir::currentPath(), chapter);
    return QUrl::fromLocalFile(page);
}

void AIHelpDlg::showHelpUI(int topic)
{
    const QUrl url = topicUrl(topic);
    if (url.isEmpty())
        return;
    if (!QFileInfo::exists(url.toLocalFile()))
        TARNET_LOG(TARNET_WARN, kModule, "the manual page is missing: %s", url.toLocalFile().toUtf8().constData());
    // The window the user asked from carries the note when no browser starts.
    CWebLinks::openOrShowAddress(url, QString::fromUtf8("无法打开帮助文档"), QApplication::activeWindow());
}
