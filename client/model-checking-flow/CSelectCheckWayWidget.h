#pragma once

#include "model-check-results/CheckWay.h"

#include "ModelDefine.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "model-check-results/CheckFlowDialogs.h"

#include <functional>

class CSelectCheckWayCard;
class QPushButton;
namespace Lumafold {
class CDialogWithBottom;
}

// A self-contained way to start a model check: the two check-way cards;
// pressing one reserves the check resource of the version and then asks for
// local pictures (after the upload requirements) or for a check set.
class CSelectCheckWayWidget : public QWidget
{
    Q_OBJECT
public:

    using FileChooser = CheckFlowDialogs::FileChooser;

    explicit CSelectCheckWayWidget(QWidget *parent = nullptr);
    ~CSelectCheckWayWidget() override;

    void setModelVersion(_ModelVerInfo_ version);
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    CSelectCheckWayCard *localCard() const { return m_localCard; }
    CSelectCheckWayCard *checkSetCard() const { return m_checkSetCard; }
    Lumafold::CDialogWithBottom *hintDialog() const;

    // The two card shadows: resting and raised under the pointer.
    static void createNormalShadow(QWidget *card);
    static void createRaisedShadow(QWidget *card);

signals:
    void signalFilePathChoose(QStringList FilePathList);
    void signalCheckSetChoose(int iCheckSetId);

public slots:
    void SlotSelectCheckWay(CheckWay enCheckWay);
    void SlotShowShadow(CheckWay enCheckWay, bool bShowShadow);
    void slotShowUploadBtnClicked();
    void SlotCloseDialog();
    void SlotSelectCheckSet(int iSetID);
    void SlotClickCheckSet(bool bSelect);

private:
    void goOn(CheckWay way);

    CSelectCheckWayCard *m_localCard = nullptr;
    CSelectCheckWayCard *m_checkSetCard = nullptr;
    QPointer<QPushButton> m_confirmButton;
    _ModelVerInfo_ m_modelVersion;
    QPointer<Lumafold::CDialogWithBottom> m_hintDialog;
    FileChooser m_fileChooser;
};
