#pragma once

#include "ModelDefine.h"

#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

class CImageContrastSelectPicture;
namespace Lumafold {
class CFancyTabWidget;
}
namespace Ui {
class CImageContrastCheckResult;
}

// The check of an image-comparison model version: up to five scene tabs,
// "场景一" to "场景五", each holding one scene page. Scene numbers count up
// from 1 for as long as the version stays and are never reused; tab texts
// follow the tabs' positions.
class CImageContrastCheckResult : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxScenes = 5;

    explicit CImageContrastCheckResult(QWidget *parent = nullptr);
    ~CImageContrastCheckResult() override;

    // Starts afresh with one scene, "场景一", for this version, and hands the
    // core the version with no pairs yet: the scenes then add and withdraw
    // their own pairs.
    void setModelVersion(_ModelVerInfo_ version);

    Lumafold::CFancyTabWidget *tabWidget() const;
    // The scene page on the tab at index, or null.
    CImageContrastSelectPicture *scenePage(int index) const;

signals:
    void signalStartModelCheck();

public slots:
    void SlotAddTab(int index, QWidget *widget);
    void SlotCloseTab(int index);

private:
    void initSceneNames();
    void createScenePage(QWidget *container);
    void renumberSceneTabs(int closedIndex);

    QScopedPointer<Ui::CImageContrastCheckResult> m_ui;
    int m_nextSceneNumber = 1;
    _ModelVerInfo_ m_modelVersion;
    QStringList m_numerals;
};
