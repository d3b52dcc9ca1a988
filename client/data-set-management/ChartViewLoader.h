#pragma once

#include <functional>

class IChartView;
class QString;
class QWidget;

// Makes the chart cards' web views. The web engine lives in a plug-in beside
// the chart pages in the chart folder (by default the program folder), and
// is loaded on the first request; without the plug-in no view is made and the
// cards show their placeholder.
class ChartViewLoader
{
public:
    using Factory = std::function<IChartView *(QWidget *parent)>;

    // A new view with the given parent, or nullptr when none can be made.
    static IChartView *create(QWidget *parent);

    // The folder holding the chart pages and the plug-in.
    static QString folder();
    static void setFolder(const QString &folder);

    // Replaces the plug-in (an empty factory restores it); for tests.
    static void setFactory(Factory factory);
};
