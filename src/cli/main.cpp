// The `orvalis` command-line tool.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "orvalis: no command given\n");
    return 2;
}
