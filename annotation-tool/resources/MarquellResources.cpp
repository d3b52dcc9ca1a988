#include "MarquellResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace'd function of the same name.
static void initVelistraResources()
{
    Q_INIT_RESOURCE(velistra);
}

void InitMarquellResources()
{
    static const bool registered = (initVelistraResources(), true);
    (void)registered;
}
