#pragma once

#include "smart-marking/SmartMarkForm.h"

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class CAnnotationTagView;
class CApplicationTypeModel;
class ModelVersionsRefresh;
class QStandardItemModel;

namespace Lumafold {
class CModalTipDialog;
}

// The check state and label of one label row.
struct TagCheckRecord
{
    int checkState = Qt::Unchecked;
    _BasicTag_ label;
};

// The "预标注" tab of the smart-marking dialog for detection data sets: the
// user picks a trained model, one of its versions and some of the labels the
// version was trained with; the dialog's start button then has the platform
// mark the data set with them.
class PreAnnotationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreAnnotationWidget(QWidget *parent = nullptr);
    ~PreAnnotationWidget() override;

    // Loads the page for a data set; the choosers and labels follow through
    // queued steps. Gives the data set's name.
    QString setDataSetInfo(_DataSetVerInfo_ stDataSet);

    // The version entry text: version, application-type group, deploy
    // target and mark shape, joined by blanks.
    static QString versionEntryText(const _ModelVerInfo_ &version, const QStandardItemModel *applicationTypes);
    // The group of the application-type tree whose target is named
    // deployName (the last match wins); empty without one.
    static QString applyTypeGroupName(const QStandardItemModel *applicationTypes, const QString &deployName);

    const smartmark::PreAnnotationForm &form() const { return m_form; }
    CAnnotationTagView *selectAllRow() const { return m_selectAll; }
    QList<CAnnotationTagView *> labelRows() const;
    QStringList dataSetTagNames() const { return m_tagNames; }
    Lumafold::CModalTipDialog *errorDialog() const;
    // Why marking cannot start on this page: the first readiness row shown
    // as not met, else a chosen version that has not finished training;
    // empty when it may start.
    QString startBlocker() const;
    // Renews the trainings under way among the listed models while the page
    // is shown; the version entries follow them.
    ModelVersionsRefresh *modelRefresh() const { return m_refresh; }

public slots:
    bool slotBeginAnnotation();

signals:
    // The readiness rows were shown afresh.
    void readinessChanged();
    void signalInitTagStringList();
    void signalInitCombox();
    void signalShowTagView();

private slots:
    void InitTagStringList();
    bool InitModelComboxWithTrainedModel();
    void SlotChangeModel(QString strCurrentData);
    void SlotChangeVersion(QString strCurrentData);
    void slotshowTagView();
    void slotStateChanged(int state);
    void slotSelsectAll(bool state);

private:
    void initWidget();
    void resetPage();
    void clearTagViews();
    void updateConditions();
    bool checkInput();
    std::vector<_BasicTag_> getSelectedTags() const;
    void showErrorDialog(const QString &text, const QString &title);
    void showRenewedVersions();

    smartmark::PreAnnotationForm m_form;
    _DataSetVerInfo_ m_dataSet;
    QMap<QString, _ModelInfo_> m_models;
    QMap<QString, _ModelVerInfo_> m_versions;
    QMap<CAnnotationTagView *, TagCheckRecord> m_labels;
    QList<CAnnotationTagView *> m_rowOrder;
    QStringList m_tagNames;
    CAnnotationTagView *m_selectAll = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_errorDialog;
    CApplicationTypeModel *m_applicationTypes = nullptr;
    QStandardItemModel *m_applicationTypeItems = nullptr;
    ModelVersionsRefresh *m_refresh = nullptr;
};
