#!/usr/bin/env python3
"""The chart script on the suite's JSON: a small sample of a full run and, where the suite itself
is given, a filtered run of one workload and a run with a corpus of each format. For each run:
every row is in the Markdown, in a table of its width, and no table is empty; each chart is
well-formed SVG, or skipped with a word where the run has no data for it; every contestant is
named, as text a reader and a search can find, but for a path's row that repeats its entry's own;
hexrace's parsers, the calls people use anyway (std::from_chars, strtoul) and the unvalidated
tricks are drawn in colours of their own, each trick in a shade of its own; no two series of a
panel share colour and marker; a log axis has a labelled tick at least every factor of 2.5; and
no text reaches outside its chart.

Usage: charts_test.py REPORT_PY SAMPLE_JSON [HEXRACE_COMPARE DATA_DIR]
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
LINK = "{http://www.w3.org/1999/xlink}href"
KINDS = ("validated", "usual", "other", "unvalidated", "limit")


def colours_of(root, kind):
    """The fill and stroke colours of everything drawn in the groups of one kind of contestant."""
    found = set()
    for group in root.iter(SVG + "g"):
        if group.get("id") == kind:
            for element in group.iter():
                found |= set(re.findall(r"(?:fill|stroke): (#[0-9a-f]{6})", element.get("style", "")))
    return found


def alike_series(root):
    """The series of a panel that share colour and marker: each series group's marker (its
    shape's definition and its colours), panel by panel."""
    alike = []
    for axes in root.iter(SVG + "g"):
        if not (axes.get("id") or "").startswith("axes_"):
            continue
        seen = {}
        for index, group in enumerate(g for g in axes if g.get("id") in KINDS):
            use = next(group.iter(SVG + "use"), None)
            if use is not None:
                seen.setdefault((use.get(LINK), use.get("style")), []).append(index)
        alike += ["%s: %s" % (axes.get("id"), key) for key, series in seen.items()
                  if len(series) > 1]
    return alike


def log_ticks_apart(root, axis):
    """The largest factor between neighbouring labelled ticks of every log axis of `axis`."""
    worst = 1.0
    labels = []
    for group in root.iter(SVG + "g"):
        if (group.get("id") or "").startswith(axis + "tick_"):
            text = "".join("".join(t.itertext()) for t in group.iter(SVG + "text"))
            labels.append(float(text) if text else None)
    # One axis after another: a run of labels that grows, each run one axis.
    run = []
    for value in labels + [None]:
        if value is not None and (not run or value > run[-1]):
            run.append(value)
            continue
        if len(run) > 2 and run[0] > 0 and run[-1] / run[0] > 10:  # a log axis
            worst = max([worst] + [b / a for a, b in zip(run, run[1:])])
        run = [value] if value is not None else []
    return worst


def rows_of(path):
    """(workload, contestant) of every row of a run, and which are unvalidated tricks."""
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    runs.sort(key=lambda run: run.get("family_index", 0))  # the order the suite listed them
    rows = [tuple(run["run_name"].partition("/")[::2]) for run in runs]
    tricks = {c for (_, c), run in zip(rows, runs) if run.get("label") == "unvalidated"}
    return rows, tricks


def check_markdown(report, run):
    """Every row of the run in the tables, a 64-bit row only in a 64-bit table, no table empty."""
    markdown = subprocess.run([sys.executable, report, run], check=True, capture_output=True,
                              text=True).stdout
    if "Left out" in markdown:
        return "rows left out of the Markdown: " + markdown[markdown.index("Left out"):]
    tables = markdown.split("\n\n")
    for table in tables:
        lines = table.splitlines()
        if lines and lines[0].startswith("|") and len(lines) < 3:
            return "an empty table: " + lines[0]
        if lines and "32 bits" in lines[0] and re.search(r"`[^`]* u64[^`]*`|`strtoull`", table):
            return "a 64-bit row in a 32-bit table"
    rows, _ = rows_of(run)
    missing = sorted({"%s/%s" % row for row in rows if "`%s`" % row[1] not in markdown})
    return "not in the Markdown: " + ", ".join(missing) if missing else None


def check_charts(report, run):
    """Each chart's faults, or None."""
    rows, tricks = rows_of(run)
    contestants = {c for _, c in rows} - {"(loop and call only)"}
    lengths = any(re.fullmatch(r"len([1-9]|1[0-6])", w) for w, _ in rows)  # not len32
    # A path's row that its entry's dispatch takes: the first path listed for an entry.
    twins, seen = set(), set()
    for _, name in rows:
        base, bracket, _ = name.partition(" [")
        if bracket and base in contestants and not base.startswith("parse_hex u") and \
                base != "parse_hex" and base not in seen:
            twins.add(name)
        if bracket:
            seen.add(base)
    with tempfile.TemporaryDirectory() as charts:
        done = subprocess.run([sys.executable, report, run, "--charts", charts], check=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if "wider than the chart" in done.stderr:
            return done.stderr.strip()
        if not lengths and "lengths.svg skipped: the run has none" not in done.stderr:
            return "a run without lengths, and no word of the lengths chart: " + done.stderr
        named = set()
        for chart in ("lengths.svg", "workloads.svg"):
            if chart == "lengths.svg" and not lengths:
                if os.path.exists("%s/%s" % (charts, chart)):
                    return "%s drawn for a run without its workloads" % chart
                continue
            root = ElementTree.parse("%s/%s" % (charts, chart)).getroot()  # raises if not XML
            if root.tag != SVG + "svg":
                return "%s: the root is %s, not svg" % (chart, root.tag)
            named |= {"".join(text.itertext()) for text in root.iter(SVG + "text")}
            validated, usual = colours_of(root, "validated"), colours_of(root, "usual")
            shades = colours_of(root, "unvalidated")
            if validated & (usual | shades) or usual & shades:
                return "%s: parsers drawn in %s, the usual calls in %s, tricks in %s: not told " \
                       "apart" % (chart, sorted(validated), sorted(usual), sorted(shades))
            if chart == "lengths.svg" and len(shades) < len(tricks):
                return "%s: %d tricks in %d shades" % (chart, len(tricks), len(shades))
            alike = alike_series(root)
            if alike:
                return "%s: series alike in colour and marker: %s" % (chart, "; ".join(alike))
            apart = log_ticks_apart(root, "y" if chart == "lengths.svg" else "x")
            if apart > 2.5:
                return "%s: labelled ticks a factor of %.1f apart" % (chart, apart)
    missing = sorted(c for c in contestants - twins
                     if c not in named and c + " (trick)" not in named)
    if missing:
        return "not named in the charts: %s" % ", ".join(missing)
    repeated = sorted(twins & named)
    return "rows that repeat their entry's own: %s" % ", ".join(repeated) if repeated else None


def suite_runs(compare, data, work):
    """A filtered run of one workload, and one with a corpus of each format."""
    quick = ["--benchmark_min_time=0.001", "--benchmark_repetitions=2", "--benchmark_out_format=json"]
    runs = {"filtered": ["--benchmark_filter=^mixed16/"],
            "corpora": ["--benchmark_filter=^corpus"] + [
                arg for name, form in [("corpus.txt", "numbers"), ("corpus_prefixed.txt", "prefixed"),
                                       ("corpus_bytes.txt", "bytes"), ("corpus_dump.txt", "dump")]
                for arg in ("--corpus", os.path.join(data, name), "--corpus-format=" + form)]}
    for name, args in runs.items():
        out = os.path.join(work, name + ".json")
        done = subprocess.run([compare, "--benchmark_out=" + out] + quick + args,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit("%s run failed: %s" % (name, done.stderr))
        yield name, out


def main():
    report, sample = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        runs = [("the sample", sample)]
        if len(sys.argv) > 4:
            runs += list(suite_runs(sys.argv[3], sys.argv[4], work))
        for name, run in runs:
            fault = check_markdown(report, run) or check_charts(report, run)
            if fault:
                print("%s: %s" % (name, fault))
                return 1
            print("%s: every row in its table, the charts well-formed and readable" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
