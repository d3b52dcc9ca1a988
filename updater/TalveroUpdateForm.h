/*
 * Gives the window's code direct access to the widgets that setupUi creates. The members are null
 * until setupUi has run. After that the widgets belong to the Qt parent tree under the window, so
 * they must not be deleted through this class, and the pointers are valid only as long as that
 * tree lives.
 */
#pragma once

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

// The updater window's widgets: the update page, the failure page, and the
// publishing and comparison pages, at fixed places inside a rounded frame.
class TalveroUpdateForm
{
public:
    void setupUi(QWidget* window);

    QGridLayout* gridLayout = nullptr;
    QFrame* mainFrame = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    // Its current index picks the visible page, and the page numbers below hold only while setupUi
    // adds the pages in that order.
    QStackedWidget* stackedWidget = nullptr;
    // Page 0: progress.
    QWidget* processingPag = nullptr;
    QLabel* label = nullptr;
    QLabel* labelName = nullptr;
    QLabel* labelTips = nullptr;
    // The bar's own text is switched off, so this label must be updated together with its value.
    QLabel* labelpercentTips = nullptr;
    QProgressBar* progressBar = nullptr;
    // Page 1: failure.
    QWidget* FailPage = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* lbUpdateFailed = nullptr;
    QLabel* lbTips = nullptr;
    QPushButton* btnTry = nullptr;
    QPushButton* btnSkip = nullptr;
    QPushButton* closeBtn = nullptr;
    // Page 2: publishing.
    QWidget* UpLoadPage = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* labelName_2 = nullptr;
    QPushButton* fileChoose = nullptr;
    QPushButton* uploadfile = nullptr;
    QProgressBar* uploadFileProgress = nullptr;
    QPushButton* upcloseBtn = nullptr;
    // Page 3: comparison.
    QWidget* FileComparPage = nullptr;
    QPushButton* OriginalVersionFilePathChoose = nullptr;
    QLineEdit* lineEdit = nullptr;
    QPushButton* LatestVersionFilePathChoose = nullptr;
    QLineEdit* lineEdit_2 = nullptr;
    QPushButton* ResultOutputFilePath = nullptr;
    QLineEdit* lineEdit_3 = nullptr;
    QPushButton* versionCompare = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* labelName_3 = nullptr;
    QPushButton* upcloseBtn_2 = nullptr;
};
