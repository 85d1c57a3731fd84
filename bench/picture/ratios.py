#!/usr/bin/env python3
"""Prints each benchmark's median CPU time and its ratio to PlainCopy from Google Benchmark JSON.

Usage: picture_bench --benchmark_repetitions=15 --benchmark_format=json | ratios.py
"""
import json
import sys

runs = json.load(sys.stdin)["benchmarks"]
medians = {r["run_name"]: r["cpu_time"] for r in runs if r.get("aggregate_name") == "median"}
unit = next(r["time_unit"] for r in runs)
reference = medians["PlainCopy"]
print(f"| Benchmark | median CPU time ({unit}) | ratio to PlainCopy |")
print("|---|---:|---:|")
for name, median in medians.items():
    print(f"| {name} | {median:.1f} | {median / reference:.2f} |")
