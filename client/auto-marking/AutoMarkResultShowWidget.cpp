/*
 * Shows the progress of a smart-mark task and lets the user stop it, confirm its pictures or start
 * the next round. setSmartMarkInfo ties the view to a data set and starts the polling; records
 * reach setAutoMarkProcess through the core's queued signal. From there the automark functions
 * decide on a look and applyMarkViewLook puts it on the controls. An ended or failed record stops
 * the polling, and a new round passes through setSmartMarkInfo again. buildForm has to run before
 * any display method, since these use the labels and buttons it creates.
 */
#include "auto-marking/AutoMarkResultShowWidget.h"

#include "auto-marking/AutoMarkResources.h"
#include "auto-marking/AutoMarkProgress.h"
#include "auto-marking/MarkTagTree.h"
#include "hub/CDataCenter.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "TalveroCore.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMovie>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char kMarkViewCaptionStyle[] = "font-family: Microsoft YaHei UI;\nfont-size: 14px;\ncolor: rgba(0,0,0,0.70);\n"
                             "line-height: 20px;";
const char kMarkViewValueStyle[] = "font-family: Microsoft YaHei UI;\nfont-size: 14px;\nfont-weight:500;\n"
                           "color: rgba(0,0,0,0.90);\ntext-align: right;\nline-height: 20px;";

// Makes the style evaluate the widget's style sheet rules again, so that a changed picture takes
// effect at once.
void repolishMarkView(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace

AutoMarkResultShowWidget::AutoMarkResultShowWidget(QWidget *parent)
    : QWidget(parent)
{
    initAutoMarkResources();
    buildForm();
    // A queued connection copies its arguments into an event and needs their type registered. The
    // name given is the one setAutoMarkProcess uses for its parameter.
    qRegisterMetaType<_SmartMarkProcess_>("SmartMarkProcess");
    initWidget();
    if (!m_core)
        m_core = CDataCenter::instance()->getCore();
    // Queued delivery runs the slot from this widget's event loop, whichever thread emits the
    // signal, so the slot may touch the controls. Without a core nothing is connected and no
    // progress arrives.
    if (m_core)
        connect(m_core, &TalveroCore::AutoMarkProcessSignal, this, &AutoMarkResultShowWidget::setAutoMarkProcess,
                Qt::QueuedConnection);
    // The movie is created after initWidget has already applied the starting look, which is why
    // applyMarkViewLook has to cope with a null movie.
    if (!m_movie)
        m_movie = new QMovie(QStringLiteral(":/picture/Resources/picture/Marking.gif"), QByteArray(), this);
    connect(m_returnBtn, &QPushButton::clicked, this, &AutoMarkResultShowWidget::slotsReturnSetWidget);
    connect(m_stopBtn, &QPushButton::clicked, this, &AutoMarkResultShowWidget::slotsMarkStop);
    connect(m_confirmBtn, &QPushButton::clicked, this, &AutoMarkResultShowWidget::slotsConfirmPic);
    connect(m_nextRoundBtn, &QPushButton::clicked, this, &AutoMarkResultShowWidget::slotsBeginNewMarkTurn);
    m_nextRoundBtn->hide();
    m_countTable->hide();
    m_stateIcon->setFixedSize(24, 24);
}

AutoMarkResultShowWidget::~AutoMarkResultShowWidget()
{
    delete m_prompt.data();
}

void AutoMarkResultShowWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AutoMarkResultShowWidget"));
    setWindowTitle(QStringLiteral("AutoMarkResultShowWidget"));
    resize(971, 577);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // The content sits in the middle cell of a three by three grid. Expanding spacers on both
    // sides centre it, while a fixed 48 pixels above and an expanding spacer below keep it near
    // the top.
    grid->addItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    grid->addLayout(column, 1, 1);

    // The picture.
    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pictureLabel = new QLabel(this);
    // The style sheets in applyMarkViewLook select this label by its object name, as markIconStyle
    // does for MarkPicIcon below; renaming either one here alone would lose its picture.
    m_pictureLabel->setObjectName(QStringLiteral("MarkPicLabel"));
    m_pictureLabel->setFixedSize(216, 160);
    pictureRow->addWidget(m_pictureLabel);
    pictureRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pictureColumn->addLayout(pictureRow);
    column->addLayout(pictureColumn);

    auto *details = new QVBoxLayout;
    details->setSpacing(14);

    auto *stateRow = new QHBoxLayout;
    stateRow->setSpacing(8);
    stateRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_stateIcon = new QLabel(this);
    m_stateIcon->setObjectName(QStringLiteral("MarkPicIcon"));
    m_stateIcon->setFixedSize(24, 24);
    m_stateLabel = new Lumafold::CLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("MarkResultLabel"));
    m_stateLabel->setFixedHeight(24);
    stateRow->addWidget(m_stateIcon);
    stateRow->addWidget(m_stateLabel);
    stateRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    details->addLayout(stateRow);

    m_countFrame = new QFrame(this);
    m_countFrame->setObjectName(QStringLiteral("MarkingNumberFrame"));
    auto *countRow = new QHBoxLayout(m_countFrame);
    countRow->setSpacing(6);
    countRow->setContentsMargins(11, 11, 11, 11);
    countRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_countLabel = new Lumafold::CLabel(m_countFrame);
    m_countLabel->setObjectName(QStringLiteral("MarkingNumberLabel"));
    m_countLabel->setFixedHeight(24);
    m_countLabel->setMinimumWidth(10);
    // automark::countText returns font tags, which would otherwise depend on the label guessing
    // the format.
    m_countLabel->setTextFormat(Qt::RichText);
    countRow->addWidget(m_countLabel);
    countRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    details->addWidget(m_countFrame);

    m_countTable = new QFrame(this);
    m_countTable->setObjectName(QStringLiteral("PicNumFrame"));
    m_countTable->setFixedHeight(125);
    auto *tableRow = new QHBoxLayout(m_countTable);
    tableRow->setSpacing(0);
    tableRow->setContentsMargins(0, 0, 0, 0);
    tableRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(12);
    // The three arrays run in parallel and must keep the same order and length. Index 1, for
    // example, joins the caption "有目标标注" to the object name MarkNum and the member m_markNum. The
    // third array holds addresses of the members, so that the loop can store each new label in its
    // member.
    const char *captions[] = {"图片总数", "有目标标注", "无目标标注", "未标注"};
    const char *valueNames[] = {"sumPicLabel", "MarkNum", "NoMarkNum", "UnmarkedNum"};
    QLabel **values[] = {&m_sumLabel, &m_markNum, &m_noMarkNum, &m_unmarkedNum};
    for (int i = 0; i < 4; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(40);
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), m_countTable);
        caption->setFixedSize(70, 20);
        caption->setStyleSheet(QString::fromUtf8(kMarkViewCaptionStyle));
        auto *value = new QLabel(m_countTable);
        value->setObjectName(QString::fromLatin1(valueNames[i]));
        value->setFixedHeight(20);
        value->setMinimumWidth(120);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setStyleSheet(QString::fromUtf8(kMarkViewValueStyle));
        *values[i] = value;
        row->addWidget(caption);
        row->addWidget(value);
        rows->addLayout(row);
    }
    tableRow->addLayout(rows);
    tableRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    details->addWidget(m_countTable);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_nextRoundBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("启动下一轮标注"), this);
    m_nextRoundBtn->setObjectName(QStringLiteral("BeginNewMarkTurn"));
    m_nextRoundBtn->setFixedSize(134, 32);
    m_stopBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("停止标注"), this);
    m_stopBtn->setObjectName(QStringLiteral("MarkStopBtn"));
    m_stopBtn->setFixedSize(96, 32);
    m_returnBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("返回数据集详情页"), this);
    m_returnBtn->setObjectName(QStringLiteral("MarkSkipBtn"));
    m_returnBtn->setFixedSize(168, 32);
    m_confirmBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("确认图片"), this);
    m_confirmBtn->setObjectName(QStringLiteral("confirmPicBtn"));
    m_confirmBtn->setFixedSize(96, 32);
    buttons->addWidget(m_nextRoundBtn);
    buttons->addWidget(m_stopBtn);
    buttons->addWidget(m_returnBtn);
    buttons->addWidget(m_confirmBtn);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    details->addLayout(buttons);
    column->addLayout(details);
}

void AutoMarkResultShowWidget::initWidget()
{
    setStartMarkType();
}

// Ties the view to a data set and begins following it. It returns false, with nothing changed,
// when the data set is not found.
bool AutoMarkResultShowWidget::setSmartMarkInfo(long setID, SmartMarkType kind, bool reviewed)
{
    // Nothing is taken over from an unknown data set: stop, return and
    // confirm must all keep naming the data set the view follows.
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(static_cast<int>(setID), record))
        return false;
    m_dataSetId = setID;
    // The stop question quotes this count, so it must not carry over the previous task's figure
    // until the first record arrives.
    m_completedCount = 0;
    m_mode = kind;
    setReviewed(reviewed);
    m_dataSet = record;
    // Comes after m_dataSetId is set, because the polling request is made for that id.
    startProgressPolling();
    return true;
}

QString AutoMarkResultShowWidget::stateText() const
{
    return m_stateLabel->text();
}

QString AutoMarkResultShowWidget::countText() const
{
    return m_countLabel->text();
}

// Out of line: the dialog's class is only declared in the header, and the
// pointer's conversion needs the whole class.
Lumafold::CModalTipDialog *AutoMarkResultShowWidget::promptDialog() const
{
    return m_prompt;
}

QStringList AutoMarkResultShowWidget::countTableTexts() const
{
    // Same order as the table's rows: total, with target, without target, unmarked.
    return {m_sumLabel->text(), m_markNum->text(), m_noMarkNum->text(), m_unmarkedNum->text()};
}

void AutoMarkResultShowWidget::startProgressPolling()
{
    m_polling = true;
    CDataCenter::instance()->StartPushDataSetAutoMarkProcess(static_cast<int>(m_dataSetId));
}

void AutoMarkResultShowWidget::stopProgressPolling()
{
    m_polling = false;
    // Unlike the start request, this call names no data set.
    CDataCenter::instance()->ClosePushDataSetAutoMarkProcess();
}

// Derives both counts from the data set's statistics. Pictures found to have no target count as
// marked, and those waiting for confirmation count only towards the total. With 60 labelled, 10
// without target, 25 unlabelled and 5 waiting, marked is 70 and total 100. On failure the two
// arguments are left untouched.
bool AutoMarkResultShowWidget::readStatistics(int &total, int &marked) const
{
    _DataSetPicInfo_ info;
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(static_cast<int>(m_dataSetId), info))
        return false;
    marked = info.validLabelFileNum + info.noTagFileNum;
    total = marked + info.noLabelFileNum + info.waitConfirmFileNum;
    return true;
}

// Takes one progress record from the core to the screen, and ends the polling when the record is a
// final one.
void AutoMarkResultShowWidget::setAutoMarkProcess(SmartMarkProcess process)
{
    // Stored before the check below, so that the stop question has the latest count even when the
    // record does not change the display.
    m_completedCount = process.completeCount;
    const automark::ProgressStep step = automark::progressStep(process, m_mode);
    if (!step.changes)
        return;
    int total = step.total;
    int marked = step.marked;
    if (step.readStatistics) {
        int readTotal = 0;
        int readMarked = 0;
        // The statistics replace the record's counts only when they could be read; otherwise the
        // record's own counts are shown.
        if (readStatistics(readTotal, readMarked)) {
            total = readTotal;
            marked = readMarked;
        }
    }
    // The display travels as an int and is cast back in showMarkState, so the enum's values must
    // survive the round trip unchanged.
    showMarkState(static_cast<int>(step.display), total, marked);
    if (step.stopPolling)
        stopProgressPolling();
}

void AutoMarkResultShowWidget::showMarkState(int display, int total, int marked)
{
    switch (static_cast<automark::MarkDisplay>(display)) {
    case automark::MarkDisplay::Starting:
        setStartMarkType();
        break;
    case automark::MarkDisplay::Marking:
        setMarkingType(total, marked);
        break;
    case automark::MarkDisplay::Ended:
        setEndMarkType(total, marked);
        break;
    case automark::MarkDisplay::Failed:
        setMarkFailedType(total, marked);
        break;
    }
}

namespace {

// Puts one display on the view's controls.
struct MarkViewTargets
{
    // Filled by position from the brace lists in the four display methods. The order here must
    // match those lists: two swapped buttons or labels of the same type would still compile and
    // then show the wrong text. The pointers are borrowed from the view.
    QLabel *picture;
    // Null during the first starting look, which is applied from the constructor.
    QMovie *movie;
    QLabel *icon;
    QLabel *state;
    QFrame *countFrame;
    QLabel *count;
    QFrame *countTable;
    QPushButton *nextRound;
    QPushButton *stop;
    QPushButton *back;
    QPushButton *confirm;
};

// Sets visibility for the four buttons and the table on each call, so nothing from the previous
// display lingers there. The count frame is the exception, as a look may leave it alone.
void applyMarkViewLook(const automark::DisplayLook &look, const MarkViewTargets &t)
{
    if (look.animate) {
        // The still picture is a border image from the style sheet and the animation is the
        // label's content. Each branch removes the other kind, so that the two are not drawn
        // together.
        t.picture->setStyleSheet(QStringLiteral("QLabel#MarkPicLabel {border-image:none;}"));
        repolishMarkView(t.picture);
        t.picture->setFixedSize(320, 200);
        if (t.movie) {
            t.picture->setMovie(t.movie);
            // Fits the movie's frames to the 320 by 200 label, whatever size they have themselves.
            t.picture->setScaledContents(true);
            t.movie->start();
        }
    } else {
        if (t.movie)
            t.movie->stop();
        // Drops the movie from the label, so that the still picture set next is all that is drawn.
        t.picture->clear();
        t.picture->setFixedSize(216, 160);
        t.picture->setStyleSheet(QStringLiteral("QLabel#MarkPicLabel {border-image:%1;}")
                                     .arg(QStringLiteral("url(:/picture/Resources/picture/startMark.png)")));
        repolishMarkView(t.picture);
    }
    // The icon's rule changes with the look, hence the repolish after it.
    t.icon->setStyleSheet(look.iconStyle);
    repolishMarkView(t.icon);
    t.state->setText(look.stateText);
    if (look.setCountText)
        t.count->setText(look.countText);
    else
        t.count->clear();
    // -1 means keep the present visibility, so only 0 and 1 reach setVisible.
    if (look.countFrame >= 0)
        t.countFrame->setVisible(look.countFrame == 1);
    t.stop->setVisible(look.stopVisible);
    // The look leaves stopText empty when the button is hidden, so the text is set only for a
    // visible button.
    if (look.stopVisible)
        t.stop->setText(look.stopText);
    t.nextRound->setVisible(look.nextRoundVisible);
    t.back->setVisible(look.returnVisible);
    t.confirm->setVisible(look.confirmVisible);
    t.countTable->setVisible(look.countTableVisible);
}

}  // namespace

void AutoMarkResultShowWidget::setStartMarkType()
{
    // The counts are passed as zeros because the starting look does not use them.
    const automark::DisplayLook look = automark::displayLook(automark::MarkDisplay::Starting, m_mode, m_reviewed, 0, 0);
    applyMarkViewLook(look, {m_pictureLabel, m_movie, m_stateIcon, m_stateLabel, m_countFrame, m_countLabel, m_countTable,
                     m_nextRoundBtn, m_stopBtn, m_returnBtn, m_confirmBtn});
    update();
}

void AutoMarkResultShowWidget::setMarkingType(int MarkPicNumber, int MarkedNumber)
{
    const automark::DisplayLook look =
        automark::displayLook(automark::MarkDisplay::Marking, m_mode, m_reviewed, MarkPicNumber, MarkedNumber);
    // A look that is not shown comes from counts with more marked than total. Returning here keeps
    // the last good display on the screen.
    if (!look.shown)
        return;
    applyMarkViewLook(look, {m_pictureLabel, m_movie, m_stateIcon, m_stateLabel, m_countFrame, m_countLabel, m_countTable,
                     m_nextRoundBtn, m_stopBtn, m_returnBtn, m_confirmBtn});
    update();
}

void AutoMarkResultShowWidget::setEndMarkType(int MarkPicNumber, int MarkedNumber)
{
    const automark::DisplayLook look =
        automark::displayLook(automark::MarkDisplay::Ended, m_mode, m_reviewed, MarkPicNumber, MarkedNumber);
    if (!look.shown)
        return;
    m_resultText = look.stateText;
    applyMarkViewLook(look, {m_pictureLabel, m_movie, m_stateIcon, m_stateLabel, m_countFrame, m_countLabel, m_countTable,
                     m_nextRoundBtn, m_stopBtn, m_returnBtn, m_confirmBtn});
    // The table appears only after a reviewed round, so its figures are fetched only then.
    if (look.countTableVisible)
        FillPicNumber();
    update();
}

// Needs no check of look.shown, because displayLook sets it for a failure whatever the counts are.
void AutoMarkResultShowWidget::setMarkFailedType(int MarkPicNumber, int MarkedNumber)
{
    const automark::DisplayLook look =
        automark::displayLook(automark::MarkDisplay::Failed, m_mode, m_reviewed, MarkPicNumber, MarkedNumber);
    applyMarkViewLook(look, {m_pictureLabel, m_movie, m_stateIcon, m_stateLabel, m_countFrame, m_countLabel, m_countTable,
                     m_nextRoundBtn, m_stopBtn, m_returnBtn, m_confirmBtn});
    update();
}

// Fills the count table from a fresh query, not from the counts of the progress record.
void AutoMarkResultShowWidget::FillPicNumber()
{
    _DataSetPicInfo_ info;
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(static_cast<int>(m_dataSet.dataSetID), info))
        info = _DataSetPicInfo_();
    // The total includes pictures waiting for confirmation, which have no row of their own. With
    // 60, 10, 25 and 5 waiting, the table shows 100, 60, 10 and 25, so the rows may add up to less
    // than the total.
    const int total = info.validLabelFileNum + info.noTagFileNum + info.noLabelFileNum + info.waitConfirmFileNum;
    // The captions beside them already name the counts.
    m_sumLabel->setText(QString::number(total));
    m_markNum->setText(QString::number(info.validLabelFileNum));
    m_noMarkNum->setText(QString::number(info.noTagFileNum));
    m_unmarkedNum->setText(QString::number(info.noLabelFileNum));
}

// Builds the question dialog without showing it, so that callers can still adjust it. Its confirm
// button leads to stopLocalMark for every question asked through here; a caller that needs another
// meaning for cancel connects that itself.
void AutoMarkResultShowWidget::openPrompt(const QString &text)
{
    // Only one prompt exists at a time. Deleting the old one also removes its connections, so that
    // an earlier question's cancel action cannot fire for a later question.
    delete m_prompt.data();
    auto *prompt = new Lumafold::CModalTipDialog(this);
    prompt->setWindowModality(Qt::WindowModal);
    prompt->setModal(false);
    prompt->SetConfirmBtnText(QString::fromUtf8("确定"));
    prompt->SetCancelBtnText(QString::fromUtf8("取消"));
    prompt->setDialogModel(3);
    prompt->SetConfirmBtnVisible(true);
    // Queued, so stopLocalMark runs after the click has been fully handled. It may make the page
    // go away, and hideEvent then disposes of the dialog whose button was clicked.
    connect(prompt->GetConfirmBtn(), &QPushButton::clicked, this, &AutoMarkResultShowWidget::stopLocalMark,
            Qt::QueuedConnection);
    prompt->setContentText(text);
    m_prompt = prompt;
}

void AutoMarkResultShowWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // An open question acts on this page: once the user has left the page
    // it is put away with it, not left over the next one. A minimised
    // window keeps it. Failure notices are not questions and stay.
    if (!event->spontaneous() && m_prompt)
        m_prompt->deleteLater();
}

void AutoMarkResultShowWidget::slotsMarkStop()
{
    // The wording depends on the stage: a reviewed round asks about ending the task, otherwise the
    // question quotes the last reported count. With 37 completed it reads
    // "已经完成自动标注37张，确认停止自动标注吗？".
    openPrompt(m_reviewed ? QString::fromUtf8("确定结束标注吗？")
                          : QString::fromUtf8("已经完成自动标注%1张，确认停止自动标注吗？").arg(m_completedCount));
    m_prompt->show();
}

// Runs once the user has confirmed. Polling ends and the page is left only when the stop request
// succeeds; after a failure the view goes on following the task and shows the reason.
void AutoMarkResultShowWidget::stopLocalMark()
{
    std::string error;
    if (CDataCenter::instance()->StopSmartMark(static_cast<int>(m_dataSetId), m_mode,
                                               automark::stopType(m_mode, m_reviewed), error)) {
        stopProgressPolling();
        emit signalReturnMainWidget();
        return;
    }
    showFailedTip(error);
}

// Asks for the current progress before starting another round. When propose is 0 the round starts
// directly; any other value first brings up the question whether to end the task.
void AutoMarkResultShowWidget::slotsBeginNewMarkTurn()
{
    _SmartMarkProcess_ progress;
    std::string error;
    if (!CDataCenter::instance()->QuerySmartMarkProcess(static_cast<int>(m_dataSetId), progress, error))
        return;
    if (progress.propose == 0) {
        startNextRound();
        return;
    }
    openPrompt(QString::fromUtf8("当前数据集标注图片已足够，无需再进行智能标注，是否自动结束标注任务？"));
    // Here cancel means carry on marking, while confirm, connected in openPrompt, ends the task.
    // The connection belongs to this dialog alone and goes with it.
    connect(m_prompt->GetCancelBtn(), &QPushButton::clicked, this, &AutoMarkResultShowWidget::startNextRound);
    m_prompt->setFixedSize(362, 166);
    m_prompt->show();
}

void AutoMarkResultShowWidget::startNextRound()
{
    std::string error;
    _DataSetTagInfo_ tags;
    // The call gets a copy, so m_dataSet stays as it was read whatever happens to the record, also
    // when starting fails.
    _DataSetVerInfo_ record = m_dataSet;
    if (!CDataCenter::instance()->StartSmartMark(m_mode, -1, record, tags, error)) {
        showFailedTip(error);
        return;
    }
    // The new round is followed from its start, so that the finished round's
    // buttons cannot start yet another one.
    setSmartMarkInfo(m_dataSetId, m_mode, false);
    // Shows the starting look at once, instead of leaving the finished round on screen until the
    // first new record arrives.
    setStartMarkType();
}

// Only announces the request with the data set and mode; the display and the polling stay as they
// are.
void AutoMarkResultShowWidget::slotsConfirmPic()
{
    emit signalConfirmMarkedPicture(m_dataSet.dataSetID, m_mode);
}

void AutoMarkResultShowWidget::slotsReturnSetWidget()
{
    emit signalReturnSetWidget(m_dataSet.dataSetID, QString::fromStdString(m_dataSet.dataName));
}

void AutoMarkResultShowWidget::showFailedTip(const std::string &error)
{
    marktags::showFailureTip(this, QString::fromUtf8("失败"), marktags::failureText(error));
}
