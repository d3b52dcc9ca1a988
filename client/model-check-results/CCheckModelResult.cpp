/*
 * Builds the page in code and keeps it in step with results that arrive at any time and in any
 * order. Each result is stored in m_results under its picture path; m_curIndex, counted from 0,
 * says which picture is on show, and -1 means none yet. Changing the picture or receiving the
 * result of the current one leads to showPictureResult, which rebuilds the item model, hands it to
 * the side bar and gives the targets to the display. setPictureList starts a new round and resets
 * this state; SlotCheckPicture only adds to it.
 */
#include "model-check-results/CCheckModelResult.h"

#include "model-check-results/CheckResultPrompts.h"
#include "model-check-results/CheckResultsResources.h"
#include "model-check-results/CheckFlowDialogs.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/AILabel.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowPictureWidget.h"
#include "tags/MarkSideBar.h"
#include "tags/MarkSiderSubctrl.h"

#include "CCheckBox.h"
#include "CIconTextPushButton.h"
#include "CLabel.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Works on its own copy of the path, so the lower-casing never reaches the caller: "A.JPG" matches
// ".jpg" while the caller still holds "A.JPG".
bool endsWithPictureSuffix(std::string path)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of a non-ASCII path can be where char is signed.
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char *suffix : {".jpg", ".jpeg", ".png", ".bmp"}) {
        const std::string end(suffix);
        // The length test must come first: the sizes are unsigned, so for a path shorter than the
        // suffix the subtraction would wrap round to a huge offset and compare would throw.
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

// Group rows keep their target numbers as a QList<int>, even for a single target, so that
// addGroupedRows can append further ones.
QList<int> indexList(int index)
{
    return QList<int>{index};
}

} // namespace

// The order matters: the resources are registered before initPage loads its ":/picture" images,
// and buildForm creates the widgets that initPage uses without a null check.
CCheckModelResult::CCheckModelResult(QWidget *parent)
    : QWidget(parent)
{
    initCheckResultsResources();
    buildForm();
    initPage();
}

CCheckModelResult::~CCheckModelResult() = default;

// Creates and lays out the widgets only; texts, icons and connections follow in initPage. The
// object names also serve as selectors in the style sheets, so renaming one here means changing
// its "#..." rule too.
void CCheckModelResult::buildForm()
{
    setObjectName(QStringLiteral("CCheckModelResultWidget"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 24, 0, 24);
    page->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(24);
    m_countLabel = new Lumafold::CLabel(this);
    m_countLabel->setObjectName(QStringLiteral("label"));
    m_countLabel->setMinimumWidth(160);
    top->addWidget(m_countLabel);
    top->addStretch(1);
    m_uploadButton = new Lumafold::CIconTextPushButton(this);
    m_uploadButton->setObjectName(QStringLiteral("UploadPictureBtn"));
    m_clearButton = new Lumafold::CIconTextPushButton(this);
    m_clearButton->setObjectName(QStringLiteral("ClearPictureBtn"));
    for (Lumafold::CIconTextPushButton *button : {m_uploadButton, m_clearButton}) {
        button->setFixedSize(100, 24);
        top->addWidget(button);
    }
    page->addLayout(top);

    auto *stripRow = new QHBoxLayout;
    stripRow->setContentsMargins(0, 0, 8, 0);
    m_strip = new ShareWidget::PCFilePreviewWidget(this);
    m_strip->setObjectName(QStringLiteral("videoFileWidget"));
    m_strip->setMinimumWidth(200);
    m_strip->setFixedHeight(47);
    stripRow->addWidget(m_strip);
    page->addLayout(stripRow);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("CheckBackground"));
    bar->setFixedHeight(39);
    // Makes this plain QWidget paint the background given by its style sheet.
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#CheckBackground{background-color: rgb(238, 238, 238);}"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 0, 16, 0);
    barRow->setSpacing(4);
    m_checkPictureLabel = new Lumafold::CLabel(bar);
    m_checkPictureLabel->setObjectName(QStringLiteral("CheckPictureLabel"));
    m_checkPictureLabel->setFixedSize(60, 24);
    m_tipsLabel = new AILabel(bar);
    m_tipsLabel->setObjectName(QStringLiteral("CheckResultTipsLabel"));
    m_tipsLabel->setFixedSize(24, 24);
    m_showTextBox = new Lumafold::CCheckBox(bar);
    m_showTextBox->setObjectName(QStringLiteral("ShowTextCheckBox"));
    m_showTextBox->setFixedSize(160, 24);
    barRow->addWidget(m_checkPictureLabel);
    barRow->addWidget(m_tipsLabel);
    barRow->addStretch(1);
    barRow->addWidget(m_showTextBox);
    left->addWidget(bar);
    // Created without a parent; it becomes a child of the page, and is freed with it, once body is
    // added to the page layout at the end of this method.
    m_display = new CShowPictureWidget(nullptr);
    m_display->setObjectName(QStringLiteral("ShowPictureWidget"));
    m_display->setMinimumWidth(651);
    left->addWidget(m_display, 1);
    body->addLayout(left, 1);

    m_markTagFrame = new QFrame(this);
    m_markTagFrame->setObjectName(QStringLiteral("showMarkTagFrame"));
    m_markTagFrame->setFixedWidth(322);
    auto *right = new QVBoxLayout(m_markTagFrame);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(15);
    auto *titleFrame = new QFrame(m_markTagFrame);
    titleFrame->setObjectName(QStringLiteral("TableTitleFrame"));
    titleFrame->setFixedHeight(39);
    titleFrame->setStyleSheet(
        QStringLiteral("#TableTitleFrame{background-color:#eeeeee;border-left:1px solid #d6d9dd;}"));
    auto *titleRow = new QHBoxLayout(titleFrame);
    titleRow->setContentsMargins(16, 0, 55, 0);
    titleRow->setSpacing(0);
    auto *firstColumn = new Lumafold::CLabel(tr("标签"), titleFrame);
    firstColumn->setObjectName(QStringLiteral("FirstColumnLabel"));
    auto *line = new QFrame(titleFrame);
    line->setObjectName(QStringLiteral("spliterLine"));
    line->setFixedSize(1, 20);
    line->setStyleSheet(QStringLiteral("background-color:#d6d9dd;"));
    auto *secondColumn = new Lumafold::CLabel(tr("置信度"), titleFrame);
    secondColumn->setObjectName(QStringLiteral("SecondColumnLabel"));
    titleRow->addWidget(firstColumn);
    titleRow->addStretch(1);
    titleRow->addWidget(line);
    titleRow->addSpacing(16);
    titleRow->addWidget(secondColumn);
    right->addWidget(titleFrame);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(22, 0, 1, 0);
    m_sideBar = new MarkSideBar(m_markTagFrame);
    m_sideBar->setObjectName(QStringLiteral("MarkTagWidget"));
    listRow->addWidget(m_sideBar);
    right->addLayout(listRow, 1);
    body->addWidget(m_markTagFrame);
    page->addLayout(body, 1);
}

// Runs once, after buildForm. The check box gets its initial state before its signal is connected,
// so setting it up does not call SlotTextStateChange.
void CCheckModelResult::initPage()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_resultModel = new QStandardItemModel(this);
    // This label and the text label below belong to no layout. They float over the right-hand
    // frame, and resizeEvent places them, so a change of their size or of the frame's width has to
    // be matched there.
    m_noTargetPicLabel = new Lumafold::CLabel(this);
    m_noTargetPicLabel->setObjectName(QStringLiteral("NoTargetPicLabel"));
    m_noTargetPicLabel->resize(108, 108);
    m_noTargetPicLabel->setStyleSheet(
        QStringLiteral("#NoTargetPicLabel\n{\nborder-image: url(:/picture/Resources/picture/no_check_result.png);\n}"));
    m_noTargetTextLabel = new Lumafold::CLabel(this);
    m_noTargetTextLabel->setObjectName(QStringLiteral("NoTargetTextLabel"));
    m_noTargetTextLabel->resize(106, 20);
    m_noTargetTextLabel->setAlignment(Qt::AlignCenter);
    m_noTargetTextLabel->setText(tr("暂无目标"));
    // Hides both labels explicitly; otherwise they would appear together with the page as soon as
    // it is shown.
    showNoTarget(false);

    m_display->setToolsVisible(true, true, true);
    m_strip->setItemSize(85, 42, 8);
    m_strip->setDefaultPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_vedio_B_s.png")));
    m_strip->setFailPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_fail_s.png")), QString());

    m_showTextBox->setChecked(true);
    m_showTextBox->setText(tr("展示标注框文字"));
    m_uploadButton->setText(tr("上传图片"));
    m_uploadButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_upload.svg")));
    m_clearButton->setText(tr("清空图片"));
    m_clearButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete.svg")));
    for (Lumafold::CIconTextPushButton *button : {m_uploadButton, m_clearButton}) {
        button->setIconSize(QSize(24, 24));
        button->showHoverCursor(true);
    }
    m_checkPictureLabel->setText(tr("校验结果"));
    m_tipsLabel->setStyleSheet(
        QStringLiteral("#CheckResultTipsLabel{border-image: url(:/picture/Resources/picture/TipsLabels.svg);}"));
    m_tipsLabel->setToolTip(tr("若校验结果不理想，可增加数据集中图片的数量再次进行训练尝试"));

    connect(m_showTextBox, &QCheckBox::stateChanged, this, &CCheckModelResult::SlotTextStateChange);
    connect(m_uploadButton, &QPushButton::clicked, this, &CCheckModelResult::SlotCheckPicture);
    connect(m_clearButton, &QPushButton::clicked, this, &CCheckModelResult::SlotClearPicture);
    // The signal's numbers are taken as counting from 1, see SlotChangePictureIndex.
    connect(m_strip, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &CCheckModelResult::SlotChangePictureIndex);
    connect(m_sideBar, &MarkSideBar::select, this, &CCheckModelResult::SlotSelectCheckResult, Qt::QueuedConnection);
    connect(m_sideBar, &MarkSideBar::hover, this, &CCheckModelResult::SlotSelectCheckResult, Qt::QueuedConnection);
    connect(m_display, &CShowPictureWidget::signalCatLargePic, this, &CCheckModelResult::SlotCatLargePic);
    connect(m_display, &CShowPictureWidget::signalCatPrePic, this, &CCheckModelResult::SlotCatPrePic);
    connect(m_display, &CShowPictureWidget::signalCatNextPic, this, &CCheckModelResult::SlotCatNextPic);
    m_sideBar->setTagDeleteDisabled(true);
    updateCounter(1);
}

QString CCheckModelResult::counterText() const
{
    return m_countLabel->text();
}

// The number counts from 1, unlike m_curIndex. The total is the size of the list at the moment of
// the call, so m_picturePaths has to be filled first.
void CCheckModelResult::updateCounter(int number)
{
    m_countLabel->setText(tr("图片（%1/%2）").arg(number).arg(m_picturePaths.size()));
}

// Asks isHidden rather than isVisible, so the answer depends on showNoTarget alone and is right
// even while the page itself is not on screen.
bool CCheckModelResult::isNoTargetShown() const
{
    return !m_noTargetPicLabel->isHidden() && !m_noTargetTextLabel->isHidden();
}

// Returns the last text set, even while the label is hidden, because hiding leaves the text alone.
QString CCheckModelResult::noTargetText() const
{
    return m_noTargetTextLabel->text();
}

// The text is used only when showing. The new width stays until the next call that shows a text,
// and resizeEvent reads it to keep the label centred.
void CCheckModelResult::showNoTarget(bool show, const QString &text)
{
    if (show) {
        m_noTargetTextLabel->setText(text);
        // A failure text may be longer than "暂无目标": widen the label around
        // its centre so it is not cut.
        const int width = std::max(106, m_noTargetTextLabel->fontMetrics().horizontalAdvance(text) + 8);
        // The centre is taken before resizing, as resize keeps the left edge. A text 200 pixels
        // wide gives a width of 208; with the centre at x = 1000 the label moves to x = 896. Short
        // texts keep the minimum of 106.
        const QPoint centre = m_noTargetTextLabel->geometry().center();
        m_noTargetTextLabel->resize(width, 20);
        m_noTargetTextLabel->move(centre.x() - width / 2, m_noTargetTextLabel->y());
    }
    m_noTargetPicLabel->setVisible(show);
    m_noTargetTextLabel->setVisible(show);
    if (show) {
        // The labels are siblings of the frame they cover, so they are raised to be drawn above
        // it.
        m_noTargetPicLabel->raise();
        m_noTargetTextLabel->raise();
    }
}

// Starts a new round: takes over the model and the pictures, clears the old results, hands the
// list to the data centre and shows the first picture. Pictures beyond kMaxPictures are dropped
// silently: of 230 paths the first 200 are kept.
void CCheckModelResult::setPictureList(_ModelVerInfo_ &modelVer, QStringList &pictures)
{
    // From here on addCheckResult stops passing results to the large viewer until SlotCatLargePic
    // sets the flag again.
    m_largeViewer = false;
    m_picturePaths.clear();
    for (int i = 0; i < pictures.size() && i < kMaxPictures; ++i)
        m_picturePaths.push_back(pictures.at(i).toStdString());
    m_modelVerInfo = modelVer;

    // For the classification kinds the check box is hidden, as showPictureResult draws no targets
    // on the picture for them.
    bool hideText = m_modelVerInfo.modelType == MODEL_SINGLE_CLASSIFY
                    || m_modelVerInfo.modelType == MODEL_MULTI_CLASSIFY;
    // A blend model is decided by its data set: the box is hidden for the one-level bird type and
    // also when the data set cannot be found.
    if (m_modelVerInfo.modelType == MODEL_BLEND) {
        _DataSetVerInfo_ dataSet;
        const bool found = CDataCenter::instance()->getDataSetByID(m_modelVerInfo.dataSetID, dataSet);
        hideText = !found || dataSet.hybridType == BIRD_TYPE_ONE_LEVEL;
    }
    m_showTextBox->setVisible(!hideText);

    // Without this reset, index 0 could equal the old m_curIndex and the first new picture would
    // be ignored as already shown. The results are cleared before the check is started, so that
    // none of the new round can be lost and no old one is shown for a path used again.
    m_curIndex = -1;
    m_results.clear();
    CDataCenter::instance()->setModelCheckList(m_modelVerInfo, m_picturePaths);

    const int count = static_cast<int>(m_picturePaths.size());
    m_strip->clearFiles();
    m_strip->addFileItems(count);
    for (const std::string &path : m_picturePaths)
        m_strip->addFilePath(QString::fromStdString(path));
    m_strip->setCurrentFile(0);
    updateCounter(1);
    m_display->setMarkType(1);
    // Set directly as well, because checking a box that is already checked emits no stateChanged
    // and so would not reach the display.
    m_display->setShowTagText(true);
    m_showTextBox->setChecked(true);
    // Shows the first picture whether or not the strip has signalled the change; if it has, the
    // second call ends at the test for the current index. An empty list clears the display
    // instead.
    if (count > 0)
        SlotChangePictureIndex(-1, 1);
    else
        m_display->setPicturePath(std::string());
}

// icurIndex counts from 1 and m_curIndex from 0, so page 3 shows m_picturePaths[2]. Numbers
// outside the list and the picture already on show are ignored. A picture with a stored result
// shows it at once, an empty result included; otherwise a waiting row is shown.
void CCheckModelResult::SlotChangePictureIndex(int ipreIndex, int icurIndex)
{
    Q_UNUSED(ipreIndex);
    const int index = icurIndex - 1;
    if (index < 0 || index >= static_cast<int>(m_picturePaths.size()) || index == m_curIndex)
        return;
    m_curIndex = index;
    updateCounter(index + 1);
    const std::string &path = m_picturePaths[static_cast<size_t>(index)];
    m_display->setPicturePath(path);
    // The result is looked up by path, not by position, so a path listed twice shares one result.
    const auto found = m_results.find(path);
    if (found != m_results.end()) {
        showPictureResult(found->second);
        return;
    }
    // No result yet: clears what the previous picture left behind. addCheckResult replaces the
    // waiting row when the result for this path arrives.
    showNoTarget(false);
    m_resultModel->clear();
    m_resultModel->appendRow({new QStandardItem(tr("正在校验中，请等待")), new QStandardItem()});
    m_sideBar->initSideBarItems(m_resultModel, 120);
    m_display->setTargets({});
}

// Stores the result whichever picture is on show; a second result for the same path replaces the
// first. The page is redrawn only if the path is that of the current picture, and the others are
// drawn from m_results when they are selected.
void CCheckModelResult::addCheckResult(std::string picturePath, std::vector<CheckResInfo> results)
{
    m_results[picturePath] = results;
    // The flag stays set after the viewer has been asked for, until the next setPictureList, so
    // later results reach the viewer too.
    if (m_largeViewer) {
        if (auto *viewer = qobject_cast<CPlayVideoWidget *>(CDataCenter::instance()->getBigPicViewer()))
            viewer->setPicMarkInfo(picturePath, results);
    }
    if (m_curIndex >= 0 && m_curIndex < static_cast<int>(m_picturePaths.size())
        && m_picturePaths[static_cast<size_t>(m_curIndex)] == picturePath)
        showPictureResult(results);
}

void CCheckModelResult::reloadPicture()
{
    m_display->reloadPicture();
}

// Whole percentages come out without decimals: 1000 gives "100%". The percent sign is passed as an
// argument to keep it apart from the place markers.
QString CCheckModelResult::confidenceText(double tenths)
{
    return QStringLiteral("%1%2").arg(tenths / 10.0).arg(QStringLiteral("%"));
}

// Returns one line per class that has a text. group is both input and output: for a named entry it
// stays as passed in, for an unnamed one it may be replaced by a new row that belongs to no model
// yet, which the caller must append or delete.
QStringList CCheckModelResult::classLines(const CheckResInfo &entry, int index, const QString &confidence,
                                          QStandardItem *&group) const
{
    QStringList lines;
    for (const ClassInfo &info : entry.classes) {
        const QString type = QString::fromStdString(info.typeName);
        const QString value = QString::fromStdString(info.valueName);
        QString line;
        // With only one part present there is nothing to separate, so it stands without a colon;
        // with both missing the line is empty and is left out below.
        if (type.isEmpty() || value.isEmpty()) {
            line = type + value;
        } else if (entry.tagName.empty()) {
            line = value;
            // An unnamed target is listed under its (last) class type.
            auto *prepared = new QStandardItem(type);
            prepared->setData(QVariant::fromValue(indexList(index)), SideBarRoles::SideBarIdRole);
            prepared->setData(confidence, SideBarRoles::SideBarConfidenceRole);
            // An earlier class of this entry may already have prepared a row. It belongs to no
            // model, so nobody else would free it. Classes colour/red and shape/round give the
            // lines "red" and "round" under a row titled "shape".
            if (group && group->model() == nullptr)
                delete group;
            group = prepared;
        } else {
            line = type + QStringLiteral(":") + value;
        }
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Puts targets of the same name under one top-level row. If targets 0 and 2 are both "cat", one
// row "cat" holds the ids 0 and 2 and has two child rows, while its confidence remains that of
// target 0. Unnamed entries are not merged with rows already there.
void CCheckModelResult::addGroupedRows(const CheckResInfo &entry, int index, const QString &confidence)
{
    QStandardItem *group = nullptr;
    if (!entry.tagName.empty()) {
        const QString name = QString::fromStdString(entry.tagName);
        for (int row = 0; row < m_resultModel->rowCount(); ++row) {
            QStandardItem *item = m_resultModel->item(row);
            if (item->text() == name) {
                QList<int> ids = item->data(SideBarRoles::SideBarIdRole).value<QList<int>>();
                ids << index;
                // value() returned a copy of the list, so the extended list has to be written
                // back.
                item->setData(QVariant::fromValue(ids), SideBarRoles::SideBarIdRole);
                group = item;
                break;
            }
        }
        if (!group) {
            group = new QStandardItem(name);
            group->setData(QVariant::fromValue(indexList(index)), SideBarRoles::SideBarIdRole);
            group->setData(confidence, SideBarRoles::SideBarConfidenceRole);
        }
    }
    QStringList lines = classLines(entry, index, confidence, group);
    // Without class lines the shape is named instead, so that every target gets a child row of its
    // own.
    if (lines.isEmpty())
        lines << (entry.shape == MARKTYPE_QUAD ? tr("(四边形标注)") : tr("(矩形标注)"));
    auto *lineRow = new QStandardItem;
    lineRow->setData(lines, SideBarRoles::SideBarLinesRole);
    // On a line row this role holds a single int, on a group row a QList<int>; code that reads the
    // role has to tell them apart.
    lineRow->setData(index, SideBarRoles::SideBarIdRole);
    lineRow->setData(confidence, SideBarRoles::SideBarConfidenceRole);
    if (group) {
        group->appendRow(lineRow);
        // Only a row without a model is new. One found by name is already in the model and must
        // not be appended again. From here the model owns the row and its children.
        if (!group->model())
            m_resultModel->appendRow(group);
    } else {
        m_resultModel->appendRow(lineRow);
    }
}

// The variant without merging: two targets named "cat" give two rows. A named target is listed
// even without class lines; one with neither name nor lines gets no row, though its number is
// still used up.
void CCheckModelResult::addPlainRows(const CheckResInfo &entry, int index, const QString &confidence)
{
    QStandardItem *group = nullptr;
    if (!entry.tagName.empty()) {
        group = new QStandardItem(QString::fromStdString(entry.tagName));
        group->setData(QVariant::fromValue(indexList(index)), SideBarRoles::SideBarIdRole);
        group->setData(confidence, SideBarRoles::SideBarConfidenceRole);
    }
    const QStringList lines = classLines(entry, index, confidence, group);
    QStandardItem *lineRow = nullptr;
    if (!lines.isEmpty()) {
        lineRow = new QStandardItem;
        lineRow->setData(lines, SideBarRoles::SideBarLinesRole);
        lineRow->setData(index, SideBarRoles::SideBarIdRole);
        lineRow->setData(confidence, SideBarRoles::SideBarConfidenceRole);
    }
    if (group) {
        if (lineRow)
            group->appendRow(lineRow);
        m_resultModel->appendRow(group);
    } else if (lineRow) {
        m_resultModel->appendRow(lineRow);
    }
}

// Rebuilds list, hint and drawing from one result. An empty vector means nothing was found; a
// first entry without isTarget means the check failed and carries the reason in message.
void CCheckModelResult::showPictureResult(const std::vector<CheckResInfo> &results)
{
    m_resultModel->clear();
    const bool failed = !results.empty() && !results.front().isTarget;
    if (results.empty())
        showNoTarget(true, tr("暂无目标"));
    else if (failed)
        // A failed check shows its reason where "暂无目标" would stand.
        showNoTarget(true, QString::fromStdString(results.front().message));
    else
        showNoTarget(false);

    // Grouping depends on the kind of the data set, whereas the source of the confidence and the
    // drawing depend on the kind of the model.
    const int dataSetKind = CDataCenter::instance()->getDataSetType();
    const bool grouped = dataSetKind == DATASET_BLEND || dataSetKind == DATASET_MULTI_CLASSIFY;
    // The position k becomes the id of the rows. The display gets the same vector in the same
    // order, so inserting, sorting or skipping entries on one side only would break the match.
    for (size_t k = 0; k < results.size(); ++k) {
        const CheckResInfo &entry = results[k];
        // Ends the list at the first entry that is no target; in a failed result that is the first
        // one, so the list stays empty.
        if (!entry.isTarget)
            break;
        QString confidence;
        // Multi-label classification takes its confidence from the first class of the entry, or
        // "0%" if there is none; the other kinds use the entry's own figure.
        if (m_modelVerInfo.modelType != MODEL_MULTI_CLASSIFY)
            confidence = confidenceText(entry.confidence);
        else if (!entry.classes.empty())
            confidence = confidenceText(entry.classes.front().attrConf);
        else
            confidence = QStringLiteral("%1%2").arg(0).arg(QStringLiteral("%"));
        if (grouped)
            addGroupedRows(entry, static_cast<int>(k), confidence);
        else
            addPlainRows(entry, static_cast<int>(k), confidence);
    }
    m_sideBar->initSideBarItems(m_resultModel, 120);
    const int kind = m_modelVerInfo.modelType;
    const bool drawn = kind == MODEL_BLEND || kind == MODEL_DETECTION || kind == MODEL_OCR;
    // For a failed check or a kind that is not drawn, an empty vector removes the targets of the
    // previous picture.
    m_display->setTargets(drawn && !failed ? results : std::vector<CheckResInfo>());
}

void CCheckModelResult::SlotTextStateChange(int iState)
{
    Q_UNUSED(iState);
    m_display->setShowTagText(m_showTextBox->isChecked());
}

// The tests run from cheap to costly, so the file is read and decoded only after suffix, name and
// size have passed. The first failing test decides the text.
bool CCheckModelResult::checkPictureFile(std::string path, QString &errText)
{
    errText.clear();
    if (!endsWithPictureSuffix(path)) {
        errText = tr("图片格式只支持jpg、jpeg、png以及bmp");
        return false;
    }
    QFile file(QString::fromStdString(path));
    if (!file.exists())
        return false;
    if (path.find_first_of("$%&") != std::string::npos) {
        errText = tr("图片名不能包含$,%以及&");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The limit itself is allowed: 4194304 bytes pass, one more is refused.
    if (file.size() > kMaxPictureBytes) {
        errText = tr("单张图片大小不能超过4M");
        return false;
    }
    QImage image;
    const bool decoded = image.loadFromData(file.readAll());
    file.close();
    if (!decoded)
        return false;
    // Tests for an alpha channel rather than for a depth of 32, because QImage also holds opaque
    // colour pictures, such as ordinary JPEGs, in 32 bits per pixel.
    if (image.hasAlphaChannel()) {
        errText = tr("图片颜色深度不能为32位");
        return false;
    }
    // Both limits are inclusive and apply to each side: 32 x 4096 passes, 31 x 500 does not.
    if (image.width() < 32 || image.height() < 32 || image.width() > 4096 || image.height() > 4096) {
        errText = tr("图片分辨率需要在32*32和4096*4096之间");
        return false;
    }
    return true;
}

// Adds all chosen files or none: each one is tested before the first is submitted, and the first
// refusal with a text ends the whole upload.
void CCheckModelResult::SlotCheckPicture()
{
    const QStringList files = CheckFlowDialogs::chooseLocalFiles(this, m_fileChooser, false);
    if (files.isEmpty())
        return;
    // With 195 pictures present, 5 more make 200 and are accepted; 6 more make 201 and all are
    // refused.
    if (files.size() + static_cast<int>(m_picturePaths.size()) > kMaxPictures) {
        CheckResultPrompts::showNotice(this, tr("上传校验图片失败"), tr("无法上传图片 图片已满200张，请清空后再试"));
        return;
    }
    for (const QString &file : files) {
        QString error;
        // A failure without a text does not stop the upload, so such a file is submitted like the
        // others.
        if (!checkPictureFile(file.toStdString(), error) && !error.isEmpty()) {
            CheckResultPrompts::showNotice(this, tr("上传校验图片失败"), error);
            return;
        }
    }
    std::vector<std::string> added;
    for (const QString &file : files)
        added.push_back(file.toStdString());
    CDataCenter::instance()->addModelCheckList(added);
    // Path list and strip must grow together and in the same order, since the strip's page number
    // is used as an index into m_picturePaths.
    for (const std::string &path : added) {
        m_picturePaths.push_back(path);
        m_strip->appendFile(QString::fromStdString(path));
    }
}

// Clears nothing here. After confirmation it only emits the signal; the pictures and results stay
// until the next setPictureList.
void CCheckModelResult::SlotClearPicture()
{
    if (CheckFlowDialogs::ask(this, "clearCheckPicturesDialog", tr("确定删除？"), tr("确定删除全部校验图片吗？"),
                              true))
        emit returnSelectPicWidget();
}

void CCheckModelResult::SlotSelectCheckResult(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion)
{
    const std::vector<int> selected(vecSelectIndex.begin(), vecSelectIndex.end());
    const std::vector<int> hovered(vecHoverRegion.begin(), vecHoverRegion.end());
    m_display->setHoverRegions(selected, hovered);
}

void CCheckModelResult::SlotCatLargePic()
{
    m_largeViewer = true;
    auto *viewer = qobject_cast<CPlayVideoWidget *>(CDataCenter::instance()->getBigPicViewer());
    if (!viewer)
        return;
    // The callback holds the local viewer pointer by reference, so it is valid only while this
    // slot is running. It gives the viewer all results so far; later ones follow through
    // addCheckResult.
    viewer->openOver(this, [&]() {
        viewer->clearPicMarkMap();
        viewer->setPicMarkMap(m_results);
        viewer->showCheckResults(m_curIndex, m_picturePaths);
    });
}

// Does nothing on the first picture or when none is shown. The strip counts from 0 and the slot
// from 1, so the page number of the previous picture equals the current index.
void CCheckModelResult::SlotCatPrePic()
{
    const int count = static_cast<int>(m_picturePaths.size());
    if (m_curIndex < 1 || m_curIndex >= count)
        return;
    m_strip->setCurrentFile(m_curIndex - 1);
    SlotChangePictureIndex(0, m_curIndex);
}

// Stops at the last picture: with 10 pictures, index 9 does nothing. The next picture has the
// strip index m_curIndex + 1 and therefore the page number m_curIndex + 2.
void CCheckModelResult::SlotCatNextPic()
{
    const int count = static_cast<int>(m_picturePaths.size());
    if (m_curIndex < 0 || m_curIndex >= count - 1)
        return;
    m_strip->setCurrentFile(m_curIndex + 1);
    SlotChangePictureIndex(0, m_curIndex + 2);
}

// Moves the two floating labels along with the right-hand frame, whose position is first mapped to
// page coordinates.
void CCheckModelResult::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QPoint origin = m_markTagFrame->mapTo(this, QPoint(0, 0));
    m_noTargetPicLabel->move(origin + QPoint(120, 202));
    const int width = m_noTargetTextLabel->width();
    // Keeps the text centred under the picture label whatever its width: a width of 106 gives an
    // offset of 121, a width of 208 gives 121 - 51 = 70, and the middle stays at 174 in both
    // cases.
    m_noTargetTextLabel->move(origin + QPoint(121 + (106 - width) / 2, 300));
}
