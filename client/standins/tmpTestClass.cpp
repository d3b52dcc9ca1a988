/*
 * Supplies just the title; nothing here sets the view line.
 */
#include "standins/tmpTestClass.h"

tmpTestClass::tmpTestClass(QWidget *parent)
    : StandInPage(QString::fromUtf8("2.0版本测试页面"), parent)
{
}
