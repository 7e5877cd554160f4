// The benchmark program's entry: every file of bench/ is linked into one program; each
// benchmark prints its `bench NAME ratio R` line when the program ends. Started again by a
// benchmark as one of its children, the program is that child and nothing else.
#include <benchmark/benchmark.h>

int bench_child_main();  // window_bench.cpp: -1 when this process is no child

int main(int argc, char** argv) {
    const int child = bench_child_main();
    if (child >= 0) return child;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
