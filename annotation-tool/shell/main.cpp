/*
 * Passes the command line on and returns MarquellMain's result as exit code.
 */
#include "MarquellMain.h"

int main(int argc, char *argv[])
{
    return MarquellMain(argc, argv);
}
