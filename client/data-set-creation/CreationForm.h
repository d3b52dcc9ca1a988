#pragma once

class CMarkFileView;
class CMarkToolHandOff;
class CWizardStepBar;
class QString;
class QStringList;
class QVBoxLayout;
class QWidget;

// The frame every creation page shares: one column with the wizard's step
// bar on top, the page's own rows, and the mark step at the bottom.

// The step bar's texts: the data set's name, its tags when withTags, and the
// annotation file.
QStringList creationSteps(bool withTags);

// Whether a failed creation's answer code says the user is not verified yet.
bool unverifiedCode(int code);

// The mark step's reminder of how many pictures each tag needs.
QString perTagPicturesHint();

// Names and sizes page, lays it out as that column with stepBar on top and
// returns the column for the page's own rows.
QVBoxLayout *openCreationForm(QWidget *page, const char *objectName, int width, int height,
                              CWizardStepBar *stepBar);

// Ends the column with markView and gives the page its hand-off to the
// annotation tool, its toasts anchored on toastAnchor.
CMarkToolHandOff *closeCreationForm(QWidget *page, QVBoxLayout *column, CMarkFileView *markView,
                                    QWidget *toastAnchor);
