#!/usr/bin/env python3
"""Prints each engine benchmark as a ratio to memcpy of the same bytes, same run.

Usage: bitweave_bench --benchmark_repetitions=5 --benchmark_format=json > out.json
       bench/engine/ratios.py out.json
Medians of the repetitions are used (Google Benchmark's "_median" aggregates).
"""
import json
import sys

INDEXED = ("DoColorMode",)


def main(path):
    runs = json.load(open(path))["benchmarks"]
    median = {r["run_name"]: r["real_time"] for r in runs
              if r.get("aggregate_name") == "median"}
    if not median:  # single repetition
        median = {r["name"]: r["real_time"] for r in runs}
    print(f"{'benchmark':44} {'ns':>12} {'x memcpy':>9}")
    for name, ns in median.items():
        if name.startswith("memcpy"):
            continue
        op, size = name.rsplit("/", 1)
        kind = "indexed" if op.startswith(INDEXED) else "packed"
        ref = median[f"memcpy/{kind}/{size}"]
        print(f"{name:44} {ns:12.0f} {ns / ref:9.1f}")


if __name__ == "__main__":
    main(sys.argv[1])
