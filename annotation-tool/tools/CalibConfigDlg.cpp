/*
 * Builds the calibration settings dialog and moves values between its controls and a configuration
 * record. The algorithm file is read once during construction into a map keyed by algorithm value,
 * which also fills the algorithm box. The event box follows the chosen algorithm. SetConfig turns
 * stored numbers into the texts shown, and GetConfig turns the texts back into numbers through the
 * same map. OK and Cancel only end the dialog, so the caller has to fetch the values itself.
 */
#include "CalibConfigDlg.h"

#include "CommonHelper.h"
#include "DecimalText.h"
#include "RunEnvironment.h"
#include "XmlHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {


} // namespace

CalibConfigDlg::CalibConfigDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CalibConfig"));
    setWindowTitle(QStringLiteral("标定配置"));
    resize(274, 477);
    auto *rows = new QVBoxLayout(this);

    // The label and box are references to pointer members, so the helper fills in the members
    // while it builds the row. The stretches 1, 2 and 1 give the box half of the row.
    const auto comboRow = [&](const QString &text, QLabel *&label, QComboBox *&box, const char *name) {
        auto *row = new QHBoxLayout;
        label = new QLabel(text, this);
        box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setEditable(false);
        row->addWidget(label, 1);
        row->addWidget(box, 2);
        row->addStretch(1);
        rows->addLayout(row);
    };
    comboRow(QStringLiteral("算法类型:"), m_pAlgLabel, pComBoxAlgType, "pComBoxAlgType");
    comboRow(QStringLiteral("事件类型:"), m_pEventLabel, pComBoxEventType, "pComBoxEventType");

    // Each field starts at "10", which GetConfig returns if nothing else is set. The row is
    // returned so that the step row can take its extra button.
    const auto editRow = [&](const QString &text, QLabel *&label, QLineEdit *&edit, const char *name) {
        auto *row = new QHBoxLayout;
        label = new QLabel(text, this);
        edit = new QLineEdit(QStringLiteral("10"), this);
        edit->setObjectName(QLatin1String(name));
        row->addWidget(label);
        row->addWidget(edit);
        rows->addLayout(row);
        return row;
    };
    QHBoxLayout *stepRow = editRow(QStringLiteral("视频标定步长:"), m_pStepLabel, lineEditFrameStep, "lineEditFrameStep");
    m_pStepModifyBtn = new QPushButton(QStringLiteral("修改"), this);
    m_pStepModifyBtn->setObjectName(QStringLiteral("m_pStepModifyBtn"));
    stepRow->addWidget(m_pStepModifyBtn);
    editRow(QStringLiteral("目标最小宽度:"), m_pMinWidthLabel, lineEditMinObjWidth, "lineEditMinObjWidth");
    editRow(QStringLiteral("目标最小高度:"), m_pMinHeightLabel, lineEditMinObjHeight, "lineEditMinObjHeight");

    m_pCailAttrCheckBox = new QCheckBox(QStringLiteral("属性延续修改(同ID后续帧)"), this);
    m_pCailAttrCheckBox->setObjectName(QStringLiteral("m_pCailAttrCheckBox"));
    m_pCailPosCheckBox = new QCheckBox(QStringLiteral("属性延续修改(同ID先前帧)"), this);
    m_pCailPosCheckBox->setObjectName(QStringLiteral("m_pCailPosCheckBox"));
    rows->addWidget(m_pCailAttrCheckBox);
    rows->addWidget(m_pCailPosCheckBox);
    rows->addStretch(1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    rows->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Has to come last, since Init uses the button box, the step button and the algorithm box. Its
    // result is dropped: the dialog still opens when the algorithm file can't be read, with empty
    // boxes.
    Init();
}

bool CalibConfigDlg::Init()
{
    buttonBox->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取 消"));
    // Without a primary screen the dialog keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    }
    // Both connections are made before the file is read: the first item added to the empty
    // algorithm box changes its index from -1 to 0, and that signal is what fills the event box.
    // Being queued, the handler runs from the event loop and uses the text current at that time,
    // after the map has been filled.
    if (!connect(m_pStepModifyBtn, &QPushButton::clicked, this, &CalibConfigDlg::On_StepModifyBtnClicked)
        || !connect(
            pComBoxAlgType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { On_AlgComboChanged(pComBoxAlgType->currentText()); }, Qt::QueuedConnection))
        return false;
    return ReadAlgorithmEvent(QDir::toNativeSeparators(
        CommonHelper::JoinPath(RunEnvironment::ProgramFolder(), QStringLiteral("Config/AlgorithmEvent.xml"))));
}

// Accepts a file only if its first FormatVersion is "1.0" and it has at least one Algorithm.
// Otherwise it returns false before the map or the boxes change.
bool CalibConfigDlg::ReadAlgorithmEvent(const QString &path)
{
    XmlHelper xml;
    if (!xml.LoadFile(path))
        return false;
    QList<XmlElementRecord> versions;
    xml.FindElements(QStringLiteral("FormatVersion"), versions);
    if (versions.isEmpty() || versions.first().strText != QStringLiteral("1.0"))
        return false;
    QList<XmlElementRecord> algorithms;
    xml.FindElements(QStringLiteral("Algorithm"), algorithms);
    if (algorithms.isEmpty())
        return false;
    for (const XmlElementRecord &element : algorithms) {
        AlgorithmInfo algorithm;
        algorithm.Name = element.mapAttributes.value(QStringLiteral("Name"));
        algorithm.Descript = element.mapAttributes.value(QStringLiteral("Descript"));
        algorithm.Value = DecimalOrZero(element.mapAttributes.value(QStringLiteral("Value"), QStringLiteral("0")));
        QList<XmlElementRecord> children;
        xml.GetChildElements(element, children);
        for (const XmlElementRecord &child : children) {
            // Other children of an algorithm are skipped. Inside "Events", each child counts as an
            // event whatever its element name.
            if (child.strName != QStringLiteral("Events"))
                continue;
            QList<XmlElementRecord> events;
            xml.GetChildElements(child, events);
            for (const XmlElementRecord &event : events)
                algorithm.Events << AlgorithmEventInfo{event.mapAttributes.value(QStringLiteral("Descript")),
                                                       event.mapAttributes.value(QStringLiteral("Value"), QStringLiteral("0"))};
        }
        // The first algorithm with a given value wins. The test comes before both insertions, so a
        // duplicate gets no entry in the box either. A missing Value counts as 0, so of two
        // algorithms without one only the first is kept.
        if (m_mapAlgorithm.contains(algorithm.Value))
            continue;
        m_mapAlgorithm.insert(algorithm.Value, algorithm);
        // The box keeps the order of the file, while the map runs by ascending value; an index in
        // one is therefore no index in the other, and lookups go by name.
        pComBoxAlgType->addItem(algorithm.Name);
    }
    return true;
}

// Replaces the old list. Qt makes the first item added current, and an algorithm without events
// leaves the box empty.
void CalibConfigDlg::FillEvents(const AlgorithmInfo &algorithm)
{
    pComBoxEventType->clear();
    for (const AlgorithmEventInfo &event : algorithm.Events)
        pComBoxEventType->addItem(event.Descript);
}

// Finds the algorithm by its displayed name, as the box stores no values. An unknown name leaves
// the event box as it is.
void CalibConfigDlg::On_AlgComboChanged(const QString &strText)
{
    for (const AlgorithmInfo &algorithm : m_mapAlgorithm)
        if (algorithm.Name == strText)
            FillEvents(algorithm);
}

// Unlocks just the step field after EnableVideoConfig(false); the algorithm and event boxes stay
// locked.
void CalibConfigDlg::On_StepModifyBtnClicked()
{
    lineEditFrameStep->setEnabled(true);
}

// The algorithm and event are translated back from their displayed texts, and the three numbers
// are overwritten from their fields in each call.
bool CalibConfigDlg::GetConfig(::clsBasicConfig &config) const
{
    const QString algorithmText = pComBoxAlgType->currentText();
    const QString eventText = pComBoxEventType->currentText();
    for (const AlgorithmInfo &algorithm : m_mapAlgorithm) {
        if (algorithm.Name == algorithmText)
            config.AlgorithmValue = algorithm.Value;
        for (const AlgorithmEventInfo &event : algorithm.Events)
            if (event.Descript == eventText)
                config.EventValue = DecimalOrZero(event.Value);
    }
    config.FrameStepLength = DecimalOrZero(lineEditFrameStep->text());
    config.MinObjWidth = DecimalOrZero(lineEditMinObjWidth->text());
    config.MinObjHeight = DecimalOrZero(lineEditMinObjHeight->text());
    return true;
}

bool CalibConfigDlg::SetConfig(const ::clsBasicConfig &config)
{
    // For a value missing from the map, both boxes keep their present contents.
    const auto algorithm = m_mapAlgorithm.constFind(config.AlgorithmValue);
    if (algorithm != m_mapAlgorithm.constEnd()) {
        const int index = pComBoxAlgType->findText(algorithm->Name);
        if (index >= 0)
            pComBoxAlgType->setCurrentIndex(index);
        // Called directly because the event lookup below needs this algorithm's list now. The
        // queued handler has not run yet, and no signal comes at all if the index was already the
        // right one.
        FillEvents(*algorithm);
    }
    QString eventText;
    // Event values are kept as text, so each is converted before it is compared with the
    // configured number.
    for (const AlgorithmInfo &each : m_mapAlgorithm)
        for (const AlgorithmEventInfo &event : each.Events)
            if (DecimalOrZero(event.Value) == config.EventValue)
                eventText = event.Descript;
    // A null text means that no event has this value. The index is then -1, as it is when the text
    // isn't in the box, and the selection is left alone.
    const int eventIndex = eventText.isNull() ? -1 : pComBoxEventType->findText(eventText);
    if (eventIndex >= 0)
        pComBoxEventType->setCurrentIndex(eventIndex);
    lineEditFrameStep->setText(QString::number(config.FrameStepLength));
    lineEditMinObjWidth->setText(QString::number(config.MinObjWidth));
    lineEditMinObjHeight->setText(QString::number(config.MinObjHeight));
    return true;
}

// The modify button is left out on purpose of the list here: it stays usable and can unlock the
// step again.
void CalibConfigDlg::EnableVideoConfig(bool bEnable)
{
    pComBoxAlgType->setEnabled(bEnable);
    pComBoxEventType->setEnabled(bEnable);
    lineEditFrameStep->setEnabled(bEnable);
}

// A picture (1) leaves only the size rows and the buttons, a sequence (3) adds the two check
// boxes, and a video (2) shows the algorithm, event and step rows as well.
void CalibConfigDlg::SetMediaType(int nKind)
{
    const bool known = nKind >= 1 && nKind <= 3;
    const bool video = nKind == 2;
    // The casts give all list entries one type, which a braced list in a range-for needs.
    for (QWidget *widget : {static_cast<QWidget *>(m_pAlgLabel), static_cast<QWidget *>(pComBoxAlgType),
                            static_cast<QWidget *>(m_pEventLabel), static_cast<QWidget *>(pComBoxEventType),
                            static_cast<QWidget *>(m_pStepLabel), static_cast<QWidget *>(lineEditFrameStep),
                            static_cast<QWidget *>(m_pStepModifyBtn)})
        widget->setVisible(video);
    m_pCailAttrCheckBox->setVisible(nKind == 2 || nKind == 3);
    m_pCailPosCheckBox->setVisible(nKind == 2 || nKind == 3);
    // For any other kind the size rows and buttons go too; the rest was hidden above.
    if (!known) {
        for (QWidget *widget : {static_cast<QWidget *>(m_pMinWidthLabel), static_cast<QWidget *>(lineEditMinObjWidth),
                                static_cast<QWidget *>(m_pMinHeightLabel), static_cast<QWidget *>(lineEditMinObjHeight),
                                static_cast<QWidget *>(buttonBox)})
            widget->hide();
    }
}
