/*
 * Collects one background and a list of foreground pictures, submits them to the data center as
 * pairs and shows the regions that the core reports for each foreground. Upload, drop and replace
 * actions end in setBackground or setForegroundPictures, and pairs leave only when both sides
 * exist. Results come back through SlotContrastCheckResult, which parses them into m_results by
 * foreground path; SlotChangePGPicture reads them from there when the user pages. m_currentIndex
 * is the zero-based position in m_foregroundPaths of the picture shown, or -1 for none.
 */
#include "CImageContrastSelectPicture.h"
#include "ui_CImageContrastSelectPicture.h"

#include "model-check-results/CheckResultPrompts.h"
#include "model-check-results/CheckResultsResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "media-viewer/CShowPictureWidget.h"

#include "CIconTextPushButton.h"
#include "TalveroCore.h"

#include <QFileDialog>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// A confidence as an integer: numbers rounded, integer texts converted,
// anything else 0.
int confidenceOf(const QJsonValue &value)
{
    // The number 955.4 becomes 955 and the text "955" gives 955, but the text "95.5" gives 0,
    // because toInt takes whole numbers only.
    if (value.isDouble())
        return qRound(value.toDouble());
    if (value.isString())
        return value.toString().toInt();
    return 0;
}

// A coordinate given as a text of a decimal number; anything else 0.
float coordinateOf(const QJsonObject &rect, const char *name)
{
    const QJsonValue value = rect.value(QLatin1String(name));
    return value.isString() ? value.toString().toFloat() : 0.0f;
}

} // namespace

CImageContrastSelectPicture::CImageContrastSelectPicture(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CImageContrastSelectPicture)
{
    // The core's result reaches the page through a queued connection.
    qRegisterMetaType<_ContrastCheckResult_>("ContrastCheckResult");
    initCheckResultsResources();
    m_ui->setupUi(this);
    initPage();
}

CImageContrastSelectPicture::~CImageContrastSelectPicture() = default;

CShowPictureWidget *CImageContrastSelectPicture::backgroundView() const
{
    return m_ui->page_2;
}

CShowPictureWidget *CImageContrastSelectPicture::foregroundView() const
{
    return m_ui->page_4;
}

ShareWidget::PCFilePreviewWidget *CImageContrastSelectPicture::previewStrip() const
{
    return m_ui->PicSelectWidget;
}

void CImageContrastSelectPicture::initPage()
{
    const struct
    {
        Lumafold::CIconTextPushButton *button;
        const char *icon;
    } buttons[] = {{m_ui->replaceBGBtn, ":/picture/Resources/picture/common_switch.png"},
                   {m_ui->uploadPGBtn, ":/picture/Resources/picture/common_upload.svg"},
                   {m_ui->clearPGBtn, ":/picture/Resources/picture/Delete.svg"}};
    for (const auto &entry : buttons) {
        entry.button->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        entry.button->setIconSize(QSize(24, 24));
        entry.button->showHoverCursor(true);
    }

    m_ui->PicSelectWidget->setItemSize(82, 42, 8);
    m_ui->PicSelectWidget->setDefaultPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_vedio_B_s.png")));
    // A picture that cannot be loaded gives a null pixmap, which must not be passed on to the
    // strip.
    const QPixmap failed(QStringLiteral(":/picture/Resources/picture/default_fail_s.png"));
    if (!failed.isNull())
        m_ui->PicSelectWidget->setFailedPixmap(failed, QString());

    m_ui->page_2->setToolsVisible(false, false, false);
    m_ui->page_4->setToolsVisible(true, true, false);
    m_ui->page_4->setMarkType(3);
    m_ui->page_4->setZoomBarEnabled(false);

    m_ui->stackedWidget->setCurrentIndex(0);
    m_ui->stackedWidget_2->setCurrentIndex(0);

    connect(m_ui->page, &CUploadPicture::signalMouseButtonPress, this, &CImageContrastSelectPicture::SlotUploadBGPicture);
    connect(m_ui->page, &CUploadPicture::signalFilePathChoose, this, &CImageContrastSelectPicture::SlotDropBGPicture);
    connect(m_ui->replaceBGBtn, &QPushButton::clicked, this, &CImageContrastSelectPicture::SlotClickChangeBGPicture);
    connect(m_ui->page_3, &CUploadPicture::signalMouseButtonPress, this, &CImageContrastSelectPicture::SlotUploadPGPicture);
    connect(m_ui->page_3, &CUploadPicture::signalFilePathChoose, this, &CImageContrastSelectPicture::SlotDropPGPicture);
    connect(m_ui->uploadPGBtn, &QPushButton::clicked, this, &CImageContrastSelectPicture::SlotClickUploadPGPicture);
    connect(m_ui->clearPGBtn, &QPushButton::clicked, this, &CImageContrastSelectPicture::SlotClickClearPGPicture);
    connect(m_ui->PicSelectWidget, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &CImageContrastSelectPicture::SlotChangePGPicture);
    connect(m_ui->page_4, &CShowPictureWidget::signalCatPrePic, this, &CImageContrastSelectPicture::SlotCatPrePic);
    connect(m_ui->page_4, &CShowPictureWidget::signalCatNextPic, this, &CImageContrastSelectPicture::SlotCatNextPic);
    // Each scene page listens to the same core signal, and SlotContrastCheckResult picks out the
    // results that belong to it. Without a core the page is built all the same, but no result
    // reaches it.
    if (TalveroCore *core = CDataCenter::instance()->getCore()) {
        connect(core, &TalveroCore::checkContrastResult, this, &CImageContrastSelectPicture::SlotContrastCheckResult);
    }
    resetPage();
}

void CImageContrastSelectPicture::resetPage()
{
    m_foregroundPaths.clear();
    m_results.clear();
    m_currentIndex = -1;
    showBackgroundView(false);
    showForegroundView(false);
}

void CImageContrastSelectPicture::showBackgroundView(bool shown)
{
    m_ui->stackedWidget->setCurrentIndex(shown ? 1 : 0);
    if (shown)
        m_ui->page_2->reloadPicture();
    m_ui->replaceBGBtn->setVisible(shown);
}

void CImageContrastSelectPicture::showForegroundView(bool shown)
{
    m_ui->stackedWidget_2->setCurrentIndex(shown ? 1 : 0);
    if (shown)
        m_ui->page_4->reloadPicture();
    m_ui->uploadPGBtn->setVisible(shown);
    m_ui->clearPGBtn->setVisible(shown);
    m_ui->PicSelectWidget->setVisible(shown);
}

void CImageContrastSelectPicture::showResultRegions(const std::vector<ResultRegion> &regions)
{
    m_ui->page_4->setSelectedRegions(regions);
}

QStringList CImageContrastSelectPicture::choosePictures()
{
    QString pictureFilter;
    QString videoFilter;
    CDataCenter::instance()->getPicVideoFliter(pictureFilter, videoFilter);
    const QString caption = tr("选择图片文件");
    return m_fileChooser ? m_fileChooser(caption, pictureFilter)
                         : QFileDialog::getOpenFileNames(this, caption, QString(), pictureFilter);
}

// The scene number and background path stored here are what SlotContrastCheckResult later compares
// in a result, so the scene number has to be set before the first pair is sent; until then it is
// -1.
_ContrastCheckPicture_ CImageContrastSelectPicture::pairOf(const std::string &foreground) const
{
    _ContrastCheckPicture_ pair;
    pair.taskNum = m_sceneNumber;
    pair.bgPicPath = m_backgroundPath;
    pair.fgPicPath = foreground;
    return pair;
}

void CImageContrastSelectPicture::submitAllPairs()
{
    std::vector<_ContrastCheckPicture_> pairs;
    pairs.reserve(m_foregroundPaths.size());
    for (const std::string &foreground : m_foregroundPaths)
        pairs.push_back(pairOf(foreground));
    // Only this scene's pending pairs are replaced; the other scenes' stay.
    CDataCenter *center = CDataCenter::instance();
    // Withdrawing comes first: in the other order the pairs just added, which carry the same scene
    // number, would be withdrawn as well.
    center->clearCheckTask(m_sceneNumber);
    center->addContrastCheckList(pairs);
}

// Stores and shows the background but submits nothing, so that each caller can decide whether the
// present foregrounds are to be compared with it. From this moment results for the former
// background no longer match m_backgroundPath and are dropped.
void CImageContrastSelectPicture::setBackground(const QString &path)
{
    m_backgroundPath = path.toStdString();
    m_ui->page_2->setPicturePath(m_backgroundPath);
    showBackgroundView(true);
}

void CImageContrastSelectPicture::SlotUploadBGPicture()
{
    const QStringList chosen = choosePictures();
    if (!chosen.isEmpty())
        SlotDropBGPicture(chosen.mid(0, 1));
}

void CImageContrastSelectPicture::SlotDropBGPicture(QStringList FilePathList)
{
    if (FilePathList.isEmpty())
        return;
    setBackground(FilePathList.first());
    // Foregrounds chosen before the background have been waiting without being submitted; this
    // sends them all.
    if (!m_foregroundPaths.empty())
        submitAllPairs();
}

void CImageContrastSelectPicture::SlotClickChangeBGPicture()
{
    if (!CheckResultPrompts::askQuestion(this, tr("确认更换背景图"),
                                         tr("更换背景图会清空当前所有校验结果和前景图，是否继续操作？")))
        return;
    const QStringList chosen = choosePictures();
    // A cancelled dialog or the same picture again leaves the foregrounds and results as they are,
    // even though the question was confirmed.
    if (chosen.isEmpty() || chosen.first().isEmpty() || chosen.first().toStdString() == m_backgroundPath)
        return;
    setBackground(chosen.first());
    // Clearing the foregrounds also withdraws this scene's pending pairs, which still name the old
    // background. As setBackground submits nothing, the old foregrounds are never paired with the
    // new picture here.
    SlotClickClearPGPicture();
}

// Replaces the whole foreground list, shows its first picture and submits the pairs if there is a
// background. An empty list, as from a cancelled dialog, ends with no foregrounds and submits
// nothing. Of a longer list only the first 200 are kept, so 250 paths lose their last 50 without a
// notice.
void CImageContrastSelectPicture::setForegroundPictures(const QStringList &paths)
{
    m_foregroundPaths.clear();
    if (paths.isEmpty())
        return;
    for (const QString &path : paths.mid(0, kMaxForegroundPictures))
        m_foregroundPaths.push_back(path.toStdString());
    ShareWidget::PCFilePreviewWidget *strip = m_ui->PicSelectWidget;
    strip->clearFiles();
    strip->addFileItems(static_cast<int>(m_foregroundPaths.size()));
    for (const std::string &path : m_foregroundPaths)
        strip->addFilePath(QString::fromStdString(path));
    strip->setCurrentFile(0);
    // SlotChangePGPicture ignores a change to the index already current. Without this reset, an
    // m_currentIndex of 0 would keep the first picture of the new list from being shown.
    m_currentIndex = -1;
    SlotChangePGPicture(-1, 1);
    showForegroundView(true);
    if (!m_backgroundPath.empty())
        submitAllPairs();
}

void CImageContrastSelectPicture::SlotUploadPGPicture()
{
    m_foregroundPaths.clear();
    setForegroundPictures(choosePictures());
}

void CImageContrastSelectPicture::SlotDropPGPicture(QStringList FilePathList)
{
    setForegroundPictures(FilePathList);
}

void CImageContrastSelectPicture::SlotClickUploadPGPicture()
{
    const QStringList chosen = choosePictures();
    if (chosen.isEmpty())
        return;
    // The limit holds for the old and new pictures together, and a choice that exceeds it is
    // refused as a whole: with 195 present, 5 more are accepted, while 6 more add none.
    if (chosen.size() + static_cast<int>(m_foregroundPaths.size()) > kMaxForegroundPictures) {
        CheckResultPrompts::showNotice(this, tr("上传图片失败"), tr("无法上传图片 图片已满200张，请清空后再试"));
        return;
    }
    // Only the added pictures are collected, so a running check goes on and earlier pairs are not
    // sent again. The picture shown stays the same, as new ones join at the end.
    std::vector<_ContrastCheckPicture_> pairs;
    for (const QString &path : chosen) {
        m_foregroundPaths.push_back(path.toStdString());
        m_ui->PicSelectWidget->appendFile(path);
        pairs.push_back(pairOf(path.toStdString()));
    }
    // Without a background the pairs wait for it: setting it sends them all.
    if (!m_backgroundPath.empty())
        CDataCenter::instance()->addContrastCheckList(pairs);
}

// Empties the foreground side and withdraws this scene's pending pairs; the background stays. The
// index goes back to -1 together with the list, since other methods use it to look into
// m_foregroundPaths.
void CImageContrastSelectPicture::SlotClickClearPGPicture()
{
    m_results.clear();
    m_currentIndex = -1;
    m_foregroundPaths.clear();
    showForegroundView(false);
    CDataCenter::instance()->clearCheckTask(m_sceneNumber);
}

// Takes one-based positions as the strip's signal gives them: icurindex 3 shows the picture at
// index 2. A position outside the list or equal to the current one changes nothing, so a repeated
// call for the same picture does no harm.
void CImageContrastSelectPicture::SlotChangePGPicture(int ipreindex, int icurindex)
{
    Q_UNUSED(ipreindex);
    const int index = icurindex - 1;
    if (index == m_currentIndex || index < 0 || index >= static_cast<int>(m_foregroundPaths.size()))
        return;
    m_currentIndex = index;
    const std::string &path = m_foregroundPaths[static_cast<size_t>(index)];
    m_ui->page_4->setPicturePath(path);
    const auto stored = m_results.find(path);
    // A picture without a result yet gets an empty list, which takes the previous picture's
    // regions off the view.
    showResultRegions(stored == m_results.end() ? std::vector<ResultRegion>() : stored->second);
}

void CImageContrastSelectPicture::SlotCatPrePic()
{
    if (m_currentIndex <= 0)
        return;
    // The index is copied first because moving the strip can change m_currentIndex through
    // signalCurPageChanged. The strip counts from 0 here and the slot from 1: from index 4,
    // setCurrentFile gets 3 and the slot gets 4, which it turns into 3 again.
    const int index = m_currentIndex;
    m_ui->PicSelectWidget->setCurrentFile(index - 1);
    SlotChangePGPicture(index + 1, index);
}

void CImageContrastSelectPicture::SlotCatNextPic()
{
    // The last picture has no successor: with five pictures, paging stops at index 4.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_foregroundPaths.size()) - 1)
        return;
    const int index = m_currentIndex;
    m_ui->PicSelectWidget->setCurrentFile(index + 1);
    SlotChangePGPicture(index + 1, index + 2);
}

void CImageContrastSelectPicture::SlotContrastCheckResult(ContrastCheckResult stContrastCheckResult)
{
    // Results of other scenes and of a replaced background are not ours.
    if (stContrastCheckResult.taskNum != m_sceneNumber || stContrastCheckResult.bgPicPath != m_backgroundPath)
        return;
    // Results are kept by path, so a later one for the same foreground replaces the earlier, and a
    // text that cannot be parsed leaves an empty list.
    std::vector<ResultRegion> &stored = m_results[stContrastCheckResult.fgPicPath];
    stored = parseContrastResult(stContrastCheckResult.result);
    // Results arrive for any foreground of the scene, while only the picture on view may be
    // redrawn. The others wait in m_results until SlotChangePGPicture shows them.
    if (m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_foregroundPaths.size())
        && m_foregroundPaths[static_cast<size_t>(m_currentIndex)] == stContrastCheckResult.fgPicPath) {
        showResultRegions(stored);
    }
}

// Reads data.results[0].events.alertInfo and makes one region of each alert's target; results
// after the first are not read. In Qt a missing or mistyped level turns into an empty object or
// array, so the lookups need no check of their own and end in an empty list. An alert without
// confidence or rect still yields a region, with 0% and all corners at 0.
std::vector<ResultRegion> CImageContrastSelectPicture::parseContrastResult(const std::string &resultJson)
{
    std::vector<ResultRegion> regions;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(resultJson), &error);
    if (error.error != QJsonParseError::NoError || document.isNull() || !document.isObject())
        return regions;
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (!data.isObject())
        return regions;
    const QJsonArray results = data.toObject().value(QStringLiteral("results")).toArray();
    if (results.isEmpty())
        return regions;
    const QJsonValue alerts =
        results.at(0).toObject().value(QStringLiteral("events")).toObject().value(QStringLiteral("alertInfo"));
    if (!alerts.isArray())
        return regions;
    for (const QJsonValue &alert : alerts.toArray()) {
        const QJsonObject target = alert.toObject().value(QStringLiteral("target")).toObject();
        const int confidence = confidenceOf(target.value(QStringLiteral("confidence")));
        const QJsonObject rect =
            target.value(QStringLiteral("region")).toObject().value(QStringLiteral("rect")).toObject();
        const float x = coordinateOf(rect, "x");
        const float y = coordinateOf(rect, "y");
        const float w = coordinateOf(rect, "w");
        const float h = coordinateOf(rect, "h");
        ResultRegion region;
        // The confidence counts tenths of a percent: 955 is shown as 95.5% and 950 as 95%, since
        // the 'g' format drops trailing zeros.
        region.text = tr("置信度%1%2")
                          .arg(QString::number(confidence / 10.0, 'g', 6), QStringLiteral("%"))
                          .toStdString();
        // The corners run around the rectangle from (x, y): x 0.1, y 0.2, w 0.3 and h 0.4 give
        // (0.1, 0.2), (0.4, 0.2), (0.4, 0.6) and (0.1, 0.6).
        region.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        regions.push_back(region);
    }
    return regions;
}
