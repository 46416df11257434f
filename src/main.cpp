/*
 * Program entry: hands the command line to RunKestrova and returns its result as the exit code.
 */
#include "app/kestrova_app.h"

int main(int argc, char** argv) { return kestrova::RunKestrova(argc, argv); }
