// One check of the operator's PIN against a hash made as the studio makes it:
// the figure the hash's round count is chosen by (a check should take about
// a tenth of a second). "rounds" is how many rounds of the same key
// derivation this machine does in a second: a tenth of it fits the check.
#include "platform/operatorpin.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

void BM_OperatorPinCheck(benchmark::State &state)
{
    const QString stored = xq::hashOperatorPin(QStringLiteral("2468"));
    const double rounds = stored.split(QLatin1Char('$')).value(1).toDouble();
    for (auto _ : state)
        benchmark::DoNotOptimize(xq::operatorPinMatches(stored, QStringLiteral("1357")));
    state.counters["rounds"] = benchmark::Counter(rounds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OperatorPinCheck)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
