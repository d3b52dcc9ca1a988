#pragma once

#include "DataSetDefine.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

#include <string>

class CDataSetNameStep;
class CMarkFileView;
class CMarkToolHandOff;
class CTagItemList;
class CWizardStepBar;
class ObjcetCheckUpItem;
class TalveroCore;

typedef ObjcetCheckUpItem *pTagFrame;

// Looks after the detection tags of an existing object detection data set,
// each row stored on the platform on its own, then marks its pictures in
// the annotation tool and uploads the annotation file.
class CObjcetCheckUpFileContentWidget : public QWidget
{
    Q_OBJECT
public:
    // One row's tag as the platform holds it; id empty while it does not exist.
    struct SavedTag
    {
        std::string id;
        QString name;
    };

    explicit CObjcetCheckUpFileContentWidget(QWidget *parent = nullptr);

    void showWiddgetWithAlreadySet(int DatasetID);
    bool checkTagNames();

    CTagItemList *tagList() const { return m_tagList; }
    CMarkFileView *markView() const { return m_markView; }
    CMarkToolHandOff *handOff() const { return m_handOff; }
    CWizardStepBar *stepBar() const { return m_stepBar; }
    SavedTag savedTag(int row) const { return m_itemTags.value(row); }
    bool isNew(int row) const { return m_newFlags.value(row); }

signals:
    void signalModelCreateFinshed();

public slots:
    void ChangeViewToPreviewIndex(int Index);
    bool ChangeViewToNextIndex(int Index);
    void slotBtnDeleted(pTagFrame selFrame);
    bool slotBtnOk();
    void ClearContent();
    void InitTipsWidgetWithDatasetID(DataSetVerInfo tDataSetVerInfo);

private slots:
    void slotTipsEditFinshed();
    void slotSelectMarkType();
    void saveMarkFilePath(QString qstrFilePath);
    void slotsMarkBtnClicked();
    void slotsConfirDelTag();

private:
    void initUi();
    void showView(int step);
    void openMarkTool(MARKTYPE shape);
    void showSuccessTip(const QString &text);
    void showErrorTip(const QString &text);
    int rowOf(QObject *row) const;

    CWizardStepBar *m_stepBar = nullptr;
    CDataSetNameStep *m_nameRow = nullptr;
    CTagItemList *m_tagList = nullptr;
    CMarkFileView *m_markView = nullptr;
    CMarkToolHandOff *m_handOff = nullptr;
    _DataSetVerInfo_ m_dataSetInfo;
    QMap<int, SavedTag> m_itemTags;
    QVector<bool> m_newFlags;
    TalveroCore *m_core = nullptr;
};
