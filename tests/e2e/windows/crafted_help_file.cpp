// crafted-help-file: writes Solvane.chm into the folder it runs in, damaged where a help file
// library trusts it: the compressed section holds the file's system record and first page,
// and its reset table says its blocks are 0 bytes long (a library that divides by it dies;
// one that loops or reads past a buffer on such numbers hangs or crashes).
//   crafted-help-file

#include <fstream>

#include "tests/platform/help/chm_builder.h"

int main()
{
    using namespace chm_test;
    Objects objects;
    objects.add(kControlDataPath, controlData(2))
        .add(kResetTablePath, resetTable(0, 100))
        .add(kContentPath, std::string(64, '\0'));
    objects.entries.push_back({"/#SYSTEM", 1, 0, 40});
    objects.entries.push_back({"/index.html", 1, 0, 10});
    std::ofstream out("Solvane.chm", std::ios::binary);
    out << file({leaf(objects.entries)}, objects.data);
    return out ? 0 : 1;
}
