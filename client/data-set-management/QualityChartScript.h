#pragma once

#include <QString>

struct _DataSetQualityAnalysis_;

// What a quality chart card shows for its chart type: the title, the chart
// page, the summary line and the `initData` call that hands the chart data to
// the page. The data are array and object texts in single quotes; every
// argument reaches the page as a JavaScript string literal.
class QualityChartScript
{
public:
    enum ChartType
    {
        MarkProgress = 1,
        LabelData = 2,
        ImageResolution = 3,
        ImageAspectRatio = 4,
        TargetAreaRatio = 5,
        TargetAspectRatio = 6,
        TargetDensity = 7,
    };

    static QString title(int chartType);
    // The page file; the label data of multi-label and mixed sets have a page
    // of their own.
    static QString pageFile(int chartType, int modelType);
    // The rich-text summary of the label data, empty when the card has none.
    static QString summary(int chartType, const _DataSetQualityAnalysis_ &analysis, int dataSetType);
    // The `initData` call, empty when there is nothing to draw. `hasData`:
    // an analysis was given (the mark progress draws even with zero counts).
    static QString script(int chartType, const _DataSetQualityAnalysis_ &analysis, int dataSetType, bool hasData);

    // A name or key as it stands inside the single-quoted texts.
    static QString innerText(const QString &text);
    // A text as a double-quoted JavaScript string literal that also cannot
    // end a script element.
    static QString literal(const QString &text);
};
