#pragma once
// The main of a benchmark program on the player's windows: offscreen, the engine with null outputs and
// the number format it needs, then the benchmarks the command line chooses.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <clocale>

inline int runPlayerBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PELLUM_NULL_OUTPUT", "1");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
