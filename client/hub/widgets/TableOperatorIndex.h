#pragma once

// The operation codes that the operation cells of table rows report with
// TableIndexButtonClicked. One value per operation, the same in every cell
// class; a relabelled button keeps its code.
enum TableOperatorIndex : int
{
    TABLE_OPERATOR_EDIT = 10,
    TABLE_OPERATOR_VIEW = 11,
    TABLE_OPERATOR_DELETE = 12,
    TABLE_OPERATOR_VIEW_REPORT = 13,
    TABLE_OPERATOR_TRAIN_STOP = 14,
    TABLE_OPERATOR_UPLOAD = 15,
    TABLE_OPERATOR_MARK = 16,
    TABLE_OPERATOR_FORE_PIC_UPLOAD = 17,
    TABLE_OPERATOR_BACK_PIC_UPLOAD = 18
};
