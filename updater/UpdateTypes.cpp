/*
 * A static set by a lambda makes the registrations run once per process.
 */
#include "UpdateTypes.h"

void registerUpdateTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<update_result>("update_result");
        qRegisterMetaType<upload_file_result>("upload_file_result");
        return true;
    }();
    (void)registered;
}
