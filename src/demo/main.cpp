// The demonstration program. It takes no command line.
#include "demo/demo.h"

int main() { return demo_main(); }
