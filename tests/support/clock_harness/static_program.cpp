// A statically linked program, which no preloaded library can reach. The clock harness must
// refuse to start it; it leaves a file behind to show whether it ran.
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc > 1)
        if (FILE* file = fopen(argv[1], "w"))
            fclose(file);
    return 0;
}
