#pragma once

#include "ModelDefine.h"

#include "CModalTipDialog.h"

#include <QPointer>
#include <QWidget>

class AICrumb;

namespace Lumafold {
class CIconPushButton;
class CLabel;
class CPushButton;
}

// The publication of one cloud version: the model's name, deploy target,
// version, evaluation figures, training time and the service's address,
// with buttons that copy the address and take the publication offline.
// Laid out in proportion to a 533 x 521 page; with the crumb shown (in the
// export and publish area) everything moves 40 px down.
class CIssueModelDetail : public QWidget
{
    Q_OBJECT

public:
    explicit CIssueModelDetail(QWidget *parent = nullptr);
    ~CIssueModelDetail() override;

    // Fills the page for the cached version. A version the cache does not
    // hold empties the page and disables the cancel button, so that no
    // earlier publication can be taken offline from it.
    void setIssueInfo(int iModelID, int iModelVerID);
    void setCrumbVisible(bool visible);

    // Which value label shows what (tests look at them by these names).
    enum Value { NameValue, TargetValue, VersionValue, FirstFigure, SecondFigure, TimeValue, AddressValue, ValueCount };
    Lumafold::CLabel *value(Value which) const { return m_values[which]; }
    Lumafold::CLabel *firstFigureCaption() const { return m_captions[FirstFigure]; }
    Lumafold::CLabel *secondFigureCaption() const { return m_captions[SecondFigure]; }
    Lumafold::CPushButton *copyButton() const { return m_copyButton; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelButton; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnButton; }
    AICrumb *crumb() const { return m_crumb; }
    const _ModelVerInfo_ &heldVersion() const { return m_version; }
    Lumafold::CModalTipDialog *lastDialog() const { return m_lastDialog; }

signals:
    void CancelIssueModel();

public slots:
    void SlotCopyIssueUrl();
    void SlotCancelIssue();
    void SlotClickCrumb(int iIndex);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPage();
    bool isOcr() const { return m_version.modelType == MODEL_OCR; }
    Lumafold::CModalTipDialog *openDialog(int mode);

    AICrumb *m_crumb = nullptr;
    Lumafold::CIconPushButton *m_returnButton = nullptr;
    Lumafold::CLabel *m_captions[ValueCount] = {};
    Lumafold::CLabel *m_values[ValueCount] = {};
    Lumafold::CPushButton *m_copyButton = nullptr;
    Lumafold::CPushButton *m_cancelButton = nullptr;
    _ModelVerInfo_ m_version;
    bool m_crumbVisible = false;
    QPointer<Lumafold::CModalTipDialog> m_lastDialog;
};
