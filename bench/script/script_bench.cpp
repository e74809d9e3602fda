// Statements per second of three script workloads, each against the bare cost of reading the
// texts it runs once (the floor of an interpreter that re-scans its text on every execution).
//
//   statements/s  statements, loop passes and calls run per second
//   x_read_floor  time of the interpreter / time of one plain pass over the same texts
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "script/interpreter.h"
#include "script/text_functions.h"
#include "tests/support/boxrecorder.h"

namespace nirq {
namespace {

struct Workload {
    std::string program;
    // The texts the run scans, each with how often it is run: the read floor reads each of
    // them that many times.
    std::vector<std::pair<std::string, int64_t>> executedTexts;
};

constexpr int kPasses = 2000;

Workload integerLoop() {
    const std::string condition = "i < " + std::to_string(kPasses);
    const std::string body = "sum = sum + i * 3 - i / 2; i = i + 1;";
    return {"int main() { int i; int sum; while (" + condition + ") { " + body + " } return sum; }",
            {{condition, kPasses + 1}, {body, kPasses}}};
}

Workload recursiveCalls() {
    // fib(15) makes 1973 calls.
    const std::string body = "int r; r = n; if (n > 1) { r = fib(n - 1) + fib(n - 2); } return r;";
    return {"int fib(int n) { " + body + " }\nint main() { return fib(15); }", {{body, 1973}}};
}

Workload stringsAndArrays() {
    const std::string fill = "i = i + 1; parts[i] = 'Eintrag ' + inttostr(i);";
    const std::string join = "i = i + 1; text = text + parts[i] + ', ';";
    const std::string condition = "i < " + std::to_string(kPasses / 4);
    return {
        "string main() { string parts[]; string text; int i;\n"
        "while (" +
            condition + ") { " + fill +
            " }\n"
            "i = 0;\n"
            "while (" +
            condition + ") { " + join +
            " }\n"
            "return text; }",
        {{condition, 2 * (kPasses / 4 + 1)}, {fill, kPasses / 4}, {join, kPasses / 4}}};
}

// One plain pass over every executed text, as often as the workload runs it.
uint64_t readFloorOnce(const Workload& workload) {
    uint64_t sum = 0;
    for (const auto& [text, times] : workload.executedTexts) {
        for (int64_t t = 0; t < times; ++t) {
            for (const char c : text) {
                sum += static_cast<unsigned char>(c);
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    return sum;
}

// The machine is shared: both sides are timed in the thread's own CPU time.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsOfReadFloor(const Workload& workload) {
    constexpr int kRepetitions = 200;
    const double start = threadSeconds();
    for (int r = 0; r < kRepetitions; ++r) {
        benchmark::DoNotOptimize(readFloorOnce(workload));
    }
    return (threadSeconds() - start) / kRepetitions;
}

void runWorkload(benchmark::State& state, const Workload& workload) {
    testing::SilentMessages messages;
    TCInterpreter interpreter(messages);
    TextFunctions textFunctions(messages);
    HostLibrary library;
    library.add(textFunctions.functions());
    library.attach(interpreter);
    interpreter.LoadProgram(workload.program);
    const double floorSeconds = secondsOfReadFloor(workload);

    const uint64_t stepsBefore = interpreter.steps();
    const double start = threadSeconds();
    for (auto _ : state) {
        tErgebnis result;
        interpreter.CallFunction("main", interpreter.GlobalScope(), result, "");
        benchmark::DoNotOptimize(result);
    }
    const double seconds = threadSeconds() - start;
    const auto runs = static_cast<double>(state.iterations());
    state.counters["statements/s"] = benchmark::Counter(
        static_cast<double>(interpreter.steps() - stepsBefore), benchmark::Counter::kIsRate);
    state.counters["x_read_floor"] = seconds / runs / floorSeconds;
}

void IntegerLoop(benchmark::State& state) {
    runWorkload(state, integerLoop());
}
void RecursiveCalls(benchmark::State& state) {
    runWorkload(state, recursiveCalls());
}
void StringsAndArrays(benchmark::State& state) {
    runWorkload(state, stringsAndArrays());
}

BENCHMARK(IntegerLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecursiveCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(StringsAndArrays)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nirq

BENCHMARK_MAIN();
