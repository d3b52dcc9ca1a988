/*
 * Keeps one replaceable modifier source in a function-local static, built on first use, and asks
 * the window system while that source is empty.
 */
#include "KeyModifiers.h"

#include <QGuiApplication>

namespace {

KeyModifierSource &modifierSource()
{
    static KeyModifierSource source;
    return source;
}

} // namespace

void SetTimelineModifierSource(KeyModifierSource source)
{
    modifierSource() = std::move(source);
}

Qt::KeyboardModifiers TimelineKeyboardModifiers()
{
    const KeyModifierSource &source = modifierSource();
    return source ? source() : QGuiApplication::queryKeyboardModifiers();
}
