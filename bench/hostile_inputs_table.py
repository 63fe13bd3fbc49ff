#!/usr/bin/env python3
"""Runs HostileInputsBench one row at a time, each in a process of its own
(a step still running after 60 s ends only its row's process), and prints
the table of every row and step in Markdown, each figure beside its goal:
the main thread's time in ms and the memory the step added in MB (and,
where it is 10 ms or more, the time the program's pool, large-decode queue
and store queue spent beside it), "> 60 s" for a step stopped there and "-"
for the steps it left unreached. Then it names every miss of a goal.

The goals: a receipt (every body up to 8 MiB read and filed) takes at most
100 ms of the main thread's time; every other step takes at most 16 ms and
32 MB more than the same step of the plain message (the first row, which
runs for its figures whatever the filter). A stopped step misses its goal.

With --runs N each row runs N times, each figure being the median of its
runs: a shared machine's noise moves single runs by a quarter and more.

    bench/hostile_inputs_table.py [--runs N] build/release/bench/HostileInputsBench [row filter]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

RECEIPT_MS = 100
OVER_PLAIN_MS = 16
OVER_PLAIN_MB = 32
BASELINE = "Plain"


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


def median_figures(runs, step):
    """A step's figures over its runs (ms, MB, off-main ms): None when a run
    stopped there, nothing when no run reached it."""
    figures = [steps[step] for *_, steps in runs if step in steps]
    if not figures:
        return "unreached"
    if any(f is None for f in figures):
        return None
    return tuple(statistics.median(f[i] for f in figures) for i in range(3))


def goal_of(step, plain):
    """The step's goal: (most ms, most MB or None)."""
    if step == "receipt":
        return RECEIPT_MS, None
    ms, mb, _ = plain.get(step) or (0, 0, 0)
    return ms + OVER_PLAIN_MS, mb + OVER_PLAIN_MB


def cell(figures, goal):
    if figures == "unreached":
        return "-"
    if figures is None:
        return "> 60 s (goal %s ms)" % round_ms(goal[0])
    ms, mb, off_main_ms = figures
    text = "%s (%s) ms / %s" % (round_ms(ms), round_ms(goal[0]), round_mb(mb))
    text += " (%s) MB" % round_mb(goal[1]) if goal[1] is not None else " MB"
    return text + (" (+%s off main)" % round_ms(off_main_ms) if off_main_ms >= 10 else "")


def misses_of(row_id, step, figures, goal):
    if figures == "unreached":
        return []
    if figures is None:
        return ["%s, %s: stopped after 60 s (goal %s ms)" % (row_id, step, round_ms(goal[0]))]
    ms, mb, _ = figures
    out = []
    if ms > goal[0]:
        out.append("%s, %s: %s ms (goal %s ms)" % (row_id, step, round_ms(ms), round_ms(goal[0])))
    if goal[1] is not None and mb > goal[1]:
        out.append("%s, %s: %s MB (goal %s MB)" % (row_id, step, round_mb(mb), round_mb(goal[1])))
    return out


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
    names = rows_of(args.bench, args.pattern)
    baseline = [name for name in rows_of(args.bench, "") if name.endswith("/" + BASELINE)]
    shown = set(names)
    names = baseline + [name for name in names if name not in baseline]
    memory, header, plain, misses = "", False, {}, []
    for name in names:
        runs = [run_row(args.bench, name) for _ in range(max(1, args.runs))]
        row_id, title, memory_name, order, _ = runs[0]
        memory = memory or memory_name
        figures = {step: median_figures(runs, step) for step in order}
        if row_id == BASELINE:
            plain = {step: f for step, f in figures.items() if isinstance(f, tuple)}
        if name not in shown:
            continue
        if not header and order:
            print("| row | " + " | ".join(order) + " |")
            print("|---" * (len(order) + 1) + "|")
            header = True
        cells = []
        for step in order:
            goal = goal_of(step, plain)
            cells.append(cell(figures[step], goal))
            misses += misses_of(row_id, step, figures[step], goal)
        print("| %s (%s) | %s |" % (row_id, title, " | ".join(cells)), flush=True)
    print("\nEach cell: main-thread ms (its goal) / MB added (its goal) (+ off-main ms of the pool, the large-decode "
          "queue and the store's queue, where 10 ms or more; the fake messaging server's own work is no part of "
          "either)%s; memory: %s. Goals: a receipt within %d ms of the main thread's time; every other step within "
          "%d ms and %d MB of the plain message's same step." %
          (", the median of %d runs" % args.runs if args.runs > 1 else "", memory, RECEIPT_MS, OVER_PLAIN_MS,
           OVER_PLAIN_MB))
    print("\nMisses (%d):" % len(misses) if misses else "\nMisses: none")
    for miss in misses:
        print("- " + miss)


if __name__ == "__main__":
    main()
