/*
 * Passes the arguments to run_kwilt; its result becomes the exit status.
 */
#include "driver/driver.h"

int main(int argc, char** argv) { return kwilt::run_kwilt(argc, argv); }
