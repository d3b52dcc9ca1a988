#pragma once

#include "ModelDefine.h"

#include <QMap>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CApplicationTypeModel;
class CApplicationTypeViewPort;
class QStandardItemModel;

namespace Ui {
class CApplicationTypeWidgets;
}

// What the chooser keeps of one row: the entry's values, and the row's place
// in its group (a group row has child rows, a target row a parent row).
struct ApplyTypeRecord
{
    QString text;
    QString platformValue;
    QString versionValue;  // on a target with versions: the chosen one, empty when cleared
    QString markType;
    CApplicationTypeViewPort *parentRow = nullptr;
    std::vector<CApplicationTypeViewPort *> childRows;
};

// The block of a training form in which the user ticks the deployment
// targets of a training: a row per group, and indented under it a row per
// target, with framework versions for device targets. Rows are rebuilt from
// the event loop after each InitOridinaryWidget, all unticked.
class CApplicationTypeWidgets : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowWidth = 491;

    explicit CApplicationTypeWidgets(QWidget *parent = nullptr);
    ~CApplicationTypeWidgets() override;

    // Appends one record per ticked target; the vector is not cleared.
    void getCheckedApplyTypes(std::vector<_ApplyTypeValue_> &values);
    // Whether a ticked target is the cloud service (code 1).
    bool IsCloudApplyChecked();

    // The rows in build order (group, its targets, next group ...).
    QList<CApplicationTypeViewPort *> rows() const;
    const QMap<CApplicationTypeViewPort *, ApplyTypeRecord> &records() const { return m_records; }

public slots:
    void InitOridinaryWidget(int CurrentSelectType);
    // Whether a choice was made: something ticked, and every ticked target
    // with versions has one chosen.
    bool IsLocalApplyChecked();

signals:
    void checkStateChanged();
    void signalShowApplyViewPort();

private slots:
    void slotshowApplyViewPort();
    void slotStateChanged(int state);
    void slotSelsectAll(bool state);
    void AlgrithmVersionChanged(int VersionValue);

private:
    CApplicationTypeViewPort *makeRow(const QString &text, bool indent);
    void clearRows();

    QScopedPointer<Ui::CApplicationTypeWidgets> m_ui;
    CApplicationTypeModel *m_typeModel = nullptr;
    QStandardItemModel *m_emptyTree = nullptr;
    QStandardItemModel *m_shownTree = nullptr;
    QList<CApplicationTypeViewPort *> m_rows;
    QMap<CApplicationTypeViewPort *, ApplyTypeRecord> m_records;
};
