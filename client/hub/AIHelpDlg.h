#pragma once

#include "hub/singleton.h"

#include <QDialog>
#include <QString>
#include <QUrl>

// Opens the user manual at the chapter that fits the screen the user is on.
// The manual ships as HTML pages below "doc/用户手册/" in the program folder,
// one folder per chapter; the desktop's browser shows them. Where no browser
// can be started, a note over the active window gives the page's address.
//
// HelpTopic 0..9: 0 classification, 1 detection, 2 mixed, 3 annotation tool,
// 4 frequently asked questions, 5 text recognition, 6 multi-label
// classification, 7 video classification, 8 video behaviour, 9 image
// comparison. Topics outside 0..9 open nothing.
class AIHelpDlg : public QDialog, public singleton<AIHelpDlg>
{
    Q_OBJECT
    friend class singleton<AIHelpDlg>;

public:
    static constexpr int kTopicCount = 10;

    void showHelpUI(int topic);

    // The page of a topic below the working folder; an empty URL for a topic
    // outside 0..9.
    static QUrl topicUrl(int topic);
    // The chapter name of a topic ("分类模型", ...); empty outside 0..9.
    static QString chapterName(int topic);

private:
    AIHelpDlg();
    ~AIHelpDlg() override = default;
};
