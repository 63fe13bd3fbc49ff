#!/usr/bin/env python3
"""Runs HostileInputsBench one row at a time, each in a process of its own
(a step still running after 60 s ends only its row's process), and prints
the table of every row and step in Markdown: the main thread's time in ms
and the memory the step added in MB (and, where it is 10 ms or more, the
time the program's pool, large-decode queue and store queue spent beside
it), "> 60 s" for a step stopped there and "-" for the steps it left
unreached. With --runs N each row runs N times, each figure being the
median of its runs: a shared machine's noise moves single runs by a
quarter and more.

    bench/hostile_inputs_table.py [--runs N] build/release/bench/HostileInputsBench [row filter]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys


def rows_of(bench, pattern):
    listing = subprocess.run([bench, "--benchmark_list_tests"], capture_output=True, text=True, check=True,
                             env=environment()).stdout
    return [name for name in listing.split() if re.search(pattern, name)]


def environment():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def run_row(bench, name):
    """The row's id, title, memory measure, the steps in order and their figures by step
    (ms, MB, off-main ms; None for a step stopped)."""
    done = subprocess.run([bench, "--benchmark_filter=^" + re.escape(name) + "$"], capture_output=True, text=True,
                          env=environment())
    row_id, title, memory, order, steps = name, name, "", [], {}
    for line in done.stderr.splitlines():
        fields = line.split("\t")
        if fields[0] == "hostile-row":
            row_id, title = fields[1], fields[2]
        elif fields[0] == "hostile-memory":
            memory = fields[1]
        elif fields[0] == "hostile-steps":
            order = fields[1:]
        elif fields[0] == "hostile-step":
            steps[fields[2]] = None if fields[3] == "stopped" else tuple(map(float, fields[3:6]))
    if done.returncode not in (0, 3):
        sys.stderr.write("%s ended with %d:\n%s\n" % (name, done.returncode, done.stderr[-2000:]))
    return row_id, title, memory, order, steps


def median_cell(figures):
    """The cell of a step's figures over its runs: "> 60 s" when a run stopped there."""
    if any(f is None for f in figures):
        return "> 60 s"
    return cell(*(statistics.median(f[i] for f in figures) for i in range(3)))


def cell(ms, mb, off_main_ms):
    text = "%s / %s" % (round_ms(ms), round_mb(mb))
    return text + (" (+%s off main)" % round_ms(off_main_ms) if off_main_ms >= 10 else "")


def round_ms(ms):
    return "%.0f" % ms if ms >= 10 else "%.1f" % ms


def round_mb(mb):
    return "%.0f" % mb if mb >= 10 else "%.1f" % mb


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("bench")
    parser.add_argument("pattern", nargs="?", default="")
    args = parser.parse_args()
    memory, header = "", False
    for name in rows_of(args.bench, args.pattern):
        runs = [run_row(args.bench, name) for _ in range(max(1, args.runs))]
        row_id, title, memory_name, order, _ = runs[0]
        memory = memory or memory_name
        if not header and order:
            print("| row | " + " | ".join(order) + " |")
            print("|---" * (len(order) + 1) + "|")
            header = True
        cells = []
        for step in order:
            figures = [steps[step] for *_, steps in runs if step in steps]
            cells.append(median_cell(figures) if figures else "-")
        print("| %s (%s) | %s |" % (row_id, title, " | ".join(cells)), flush=True)
    print("\nEach cell: main-thread ms / MB added (+ off-main ms of the pool, the large-decode queue and the "
          "store's queue, where 10 ms or more; the fake messaging server's own work is no part of either)%s; "
          "memory: %s." % (", the median of %d runs" % args.runs if args.runs > 1 else "", memory))


if __name__ == "__main__":
    main()
