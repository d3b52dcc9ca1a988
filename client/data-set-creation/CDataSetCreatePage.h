#pragma once

#include "DataSetDefine.h"

#include <QMap>
#include <QStringList>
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

// Creates an object detection or mixed detection data set in three steps
// (name, detection tags, marking in the annotation tool and the annotation
// file's upload), or edits the detection tags of an existing one. The frame
// around it owns the buttons and calls its slots.
class CDataSetCreatePage : public QWidget
{
    Q_OBJECT
public:
    explicit CDataSetCreatePage(QWidget *parent = nullptr);

    CTagItemList *tagList() const { return m_tagList; }
    CDataSetNameStep *nameStep() const { return m_nameStep; }
    CMarkFileView *markView() const { return m_markView; }
    CWizardStepBar *stepBar() const { return m_stepBar; }
    CMarkToolHandOff *handOff() const { return m_handOff; }
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }
    bool isEditing() const { return m_editFlag; }

    // The edit-mode tag save (the frame's "保存").
    bool checkTagNames();

signals:
    void signalModelCreateFinshed();

public slots:
    void ChangeViewToPreviewIndex(int Index);
    bool ChangeViewToNextIndex(int Index);
    void slotsConfirDelTag();
    void slotBtnDeleted(pTagFrame selFrame);
    bool slotBtnOk();
    void ClearContent();
    void showWiddgetWithAlreadySet(int DatasetID);
    void InitTipsWidgetWithDatasetID(DataSetVerInfo tDataSetVerInfo);

private slots:
    void slotSelectMarkType();
    void saveMarkFilePath(QString qstrFilePath);
    void slotsMarkBtnClicked();

private:
    void initUi();
    void showView(int step);
    bool saveDataSet();
    bool openMarkTool(MARKTYPE markType);
    bool createTags();
    QStringList shownNames() const;
    ObjcetCheckUpItem *itemNamed(const QString &name) const;

    CWizardStepBar *m_stepBar = nullptr;
    CDataSetNameStep *m_nameStep = nullptr;
    CTagItemList *m_tagList = nullptr;
    CMarkFileView *m_markView = nullptr;
    CMarkToolHandOff *m_handOff = nullptr;

    _DataSetVerInfo_ m_dataSet;
    QMap<QString, std::string> m_currentTags;
    QMap<QString, std::string> m_loadedTags;
    QStringList m_loadedNames;
    // Tags "完成" already created on the platform for this data set, so that
    // a retry after a refused upload does not create them again.
    QMap<QString, std::string> m_createdTags;
    bool m_editFlag = false;
    TalveroCore *m_core = nullptr;
};
