/*
 * Program entry point: passes the process arguments to larkspurMain and returns its exit code.
 */
#include "app/programentry.h"

int main(int argc, char** argv)
{
    return larkspurMain(argc, argv);
}
