/*
 * Ties a QStackedWidget to a page history and a breadcrumb, for one material kind and sub-kind at
 * a time. Moves enter through the slots, and the accessors hand out the header parts and five of
 * the seven pages as plain pointers. The Page values count up from CreatePage = 0 to MixedTagsPage
 * = 6, so a value inserted in the middle shifts the later ones and the order of the pages in the
 * stack must shift with it.
 */
#pragma once

#include "CoreEnums.h"

#include <QList>
#include <QWidget>

// Pointers are all this header needs of these types; code that calls through an accessor must
// include the real header itself.
class AICrumb;
class CEDSDataSetCreate;
class CEDSDataSetTableView;
class CMixedModelAddTipsPrimaryContent;
class CPrimaryShowContent;
class EDSNODataSetWidget;
class EDSViewDataSetPgae;
class QFrame;
class QLabel;
class QStackedWidget;
class showUpLoadFailedPicture;
namespace Lumafold {
class CIconPushButton;
}

// The right-hand part of the enterprise data service window: the kind's
// header or a breadcrumb, and the pages of the kind with every move between
// them. The history holds one page per breadcrumb title.
class CEDSPrimaryWidget : public QWidget
{
    Q_OBJECT
public:
    // The pages by their place in the stack.
    enum Page { CreatePage = 0, ListPage, PicturePage, NoDataSetPage, FailedUploadPage, DetectionTagsPage, MixedTagsPage };

    explicit CEDSPrimaryWidget(QWidget *parent = nullptr);
    ~CEDSPrimaryWidget() override;

    // The kind and sub-kind a kind title names (the first text it contains).
    static void kindOfTitle(const QString &title, int &type, int &birdType);

    // Both kinds are plain ints, while EDSViewDataSetPgae::setDataSetType takes the enum types, so
    // passing them on needs a cast.
    int dataSetType() const { return m_dataSetType; }
    int dataSetBirdType() const { return m_dataSetBirdType; }
    // A reference to the live list: copy it before starting a move if the old contents are still
    // needed.
    const QList<int> &pageHistory() const { return m_pageHistory; }
    QStringList crumbTitles() const;
    int currentPage() const;

    AICrumb *crumb() const { return m_crumb; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnButton; }
    QLabel *typeNameLabel() const { return m_typeNameInfo; }
    QLabel *concreteLabel() const { return m_concreteInfo; }
    CEDSDataSetCreate *createPage() const { return m_createPage; }
    CEDSDataSetTableView *listPage() const { return m_listPage; }
    EDSViewDataSetPgae *picturePage() const { return m_picturePage; }
    EDSNODataSetWidget *noDataSetPage() const { return m_noDataSetPage; }
    showUpLoadFailedPicture *failedUploadPage() const { return m_failedPage; }

public slots:
    void slotSelectedTypeChanged(QString typeNameInfo, QString concreteInfo);
    void slotsCancelBtnClicked();
    // Takes the same three values, in the same order, as EDSViewDataSetPgae::showPicInfo.
    void slotsingleSetViewed(int setID, QString setTipsID, QString setName);
    void skipToSetTipsViewWithAlreadySetID(int DatasetID);

private slots:
    void slotsCreateDataSetBtnClicked();
    void slotsCrumbNodeClicked(int Index);
    void slotGoToViewDataSet();
    void slotSkipshowUpLoadFailedPicture(int setID);
    void goBack();
    void slotListEmptied();

private:
    void buildForm();
    void initPage();
    bool recordPage(int page);
    void firstLevelReturn();
    void keepCrumbs(int count);
    void showPage(int page);
    void showFirstLevelLook(bool firstLevel);
    void openTagPage(int page, int DatasetID);

    // The same starting pair as in EDSViewDataSetPgae, so both agree before a kind has been
    // chosen.
    int m_dataSetType = DATASET_DETECTION;
    int m_dataSetBirdType = BIRD_TYPE_BLEND_DETECTION;
    QList<int> m_pageHistory;

    Lumafold::CIconPushButton *m_returnButton = nullptr;
    AICrumb *m_crumb = nullptr;
    QLabel *m_typeNameInfo = nullptr;
    QLabel *m_concreteInfo = nullptr;
    QFrame *m_line = nullptr;
    QStackedWidget *m_stack = nullptr;
    CEDSDataSetCreate *m_createPage = nullptr;
    CEDSDataSetTableView *m_listPage = nullptr;
    EDSViewDataSetPgae *m_picturePage = nullptr;
    EDSNODataSetWidget *m_noDataSetPage = nullptr;
    showUpLoadFailedPicture *m_failedPage = nullptr;
    CPrimaryShowContent *m_detectionTags = nullptr;
    CMixedModelAddTipsPrimaryContent *m_mixedTags = nullptr;
};
