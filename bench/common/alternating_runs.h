#pragma once
// Programs measured side by side: each run of every program in turn, so
// that a slower or busier moment of the machine falls on all of them alike,
// then the medians and their ratios to the first (the floor).
#include <sys/time.h>

#include <algorithm>
#include <vector>

inline double msOf(const timeval &t)
{
    return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// Runs every program once a round, `runs` rounds after one warm-up round
// whose samples are not kept; `runOnce(program, &sample)` runs one. Returns
// the program whose run failed (and stops there), or nullptr.
template<typename Program, typename RunOnce>
const Program *runAlternated(std::vector<Program> &programs, int runs, RunOnce runOnce)
{
    for (int round = 0; round <= runs; ++round) {
        for (Program &p : programs) {
            typename decltype(p.samples)::value_type s;
            if (!runOnce(p, &s))
                return &p;
            if (round > 0)
                p.samples.push_back(s);
        }
    }
    return nullptr;
}
