/* Baseline of the Paradox read: a minimal streaming decoder (pread each block of the chain, decode
 * every value of every record, sum them). Prints "<records> <checksum>". */
#include "ParadoxStream.h"

static void add(const double* v, int n, void* ctx)
{
    double recordSum = 0;
    for (int i = 0; i < n; ++i)
        if (v[i] == v[i])
            recordSum += v[i];
    *(double*)ctx += recordSum;
}

int main(int argc, char** argv)
{
    PxStream s;
    double sum = 0;
    if (argc != 2 || px_open(&s, argv[1]) != 0) {
        fprintf(stderr, "usage: baseline_paradox_stream TABLE.DB\n");
        return 2;
    }
    const long long n = px_each(&s, add, &sum);
    px_close(&s);
    if (n < 0)
        return 2;
    printf("%lld %.17g\n", n, sum);
    return 0;
}
