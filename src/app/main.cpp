// The process entry; the work is in app/run.cpp so that tests reach it.
#include "app/run.h"

int main(int argc, char** argv) { return perudan::app::run(argc, argv); }
