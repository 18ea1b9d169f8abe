#!/usr/bin/env python3
"""Turns hexrace_compare's JSON into Markdown tables and charts.

Usage: hexrace_report COMPARE_JSON [MORE_JSON...] [--part times|ratios|verdict] [--charts DIR]
                      [--caption TEXT] [--builds NAME,NAME]

Prints Markdown: the best of each benchmark's repetitions in nanoseconds per conversion (buffers in
GB/s), every row of the run in a table or named as left out; or (--part ratios) parse_hex against
std::from_chars on every workload, each time above the floor of the loop and the call, a column
per JSON (one per build: --builds names them), with the targets; or (--part verdict) for each
workload the fastest validated parser and the fastest unvalidated trick. With --charts, writes
DIR/lengths.svg and DIR/workloads.svg from the first JSON, each where the run has data for it
(a filtered run may have none), saying which it skipped and why. Charts need matplotlib (Debian:
python3-matplotlib); the tables need nothing. In the source tree this is bench/report.py.
"""

import argparse
import json
import os
import sys
import zlib
from collections import OrderedDict

FLOOR = "(loop and call only)"
VALIDATED = "validated"
TRICK = "unvalidated"
BUFFERS = OrderedDict([("bulk", "1 MiB of 1- to 16-digit lines, LF"),
                       ("bulk_crlf", "the same lines, CRLF"),
                       ("bulk32", "1 MiB of 1- to 8-digit lines, 32-bit values"),
                       ("words", "1 MiB of two-digit words, a hexdump")])
# Hex text to bytes and back, in GB/s of text: read, for decoding; written, for encoding.
BYTES = OrderedDict([("decode", "1 MiB of hex text to bytes"),
                     ("decode_spaced", "the same bytes as xxd -p writes them"),
                     ("decode_separated", "1 MiB of de:ad:be text to bytes"),
                     ("encode", "512 KiB of bytes to hex text")])
LENGTHS = ["len%d" % n for n in range(1, 17)]
TEXTS32 = ["C0000000"] + LENGTHS[:8] + ["mixed", "latency"]
TEXTS64 = LENGTHS + ["mixed16"]
WORKLOAD_NOTES = {
    "C0000000": "the race's text",
    "mixed": "1 to 8 digits, 32 bits",
    "latency": "8 digits, each waiting for the one before",
    "mixed16": "1 to 16 digits, 64 bits",
    "corpus": "the user's own texts",
    "prefixed": "0x and 1 to 16 digits, 64 bits",
    "len32": "32 digits, 128 bits",
    "digest": "64 digits to 32 bytes, a call each",
}
# The race's four and the suite's own two unvalidated tricks, each in a shape and shade of its
# own.
TRICK_STYLES = OrderedDict([("atodw", ("^", "#5f5f5f")), ("vumo_short", ("v", "#7a7a7a")),
                            ("pardu_long", ("s", "#959595")), ("wefra_short", ("D", "#4a4a4a")),
                            ("table_loop", ("P", "#aaaaaa")), ("swar", ("X", "#6b6b6b"))])


def note_of(workload):
    """What a workload times, in a few words."""
    if workload.startswith("corpus:"):
        return "the user's file %s" % workload.partition(":")[2]
    return WORKLOAD_NOTES.get(workload) or BUFFERS.get(workload) or BYTES.get(workload, "")


def is_wide(name):
    """A row of 64-bit values: the suite names them "... u64", and strtoull after strtoul."""
    return " u64" in name or name.startswith("strtoull")


class Suite:
    """One run of the suite: {workload: OrderedDict{contestant: figure}} (ns, or bytes per second
    for a buffer), each contestant's kind (validated, unvalidated, floor or limit), the workloads
    timed in bytes per second, and where the run had repetitions, the standard deviation of
    each workload's floor in ns. The figure is the best of the repetitions: the machine that made
    the README's runs some of the time runs at about 60% of its speed, which only ever adds time,
    and a median falls on either side of it."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            runs = json.load(f)["benchmarks"]
        runs.sort(key=lambda run: run.get("family_index", 0))
        self.table = OrderedDict()
        self.kinds = {}
        self.rates = set()
        self.floor_noise = {}
        for run in runs:
            name = run["run_name"] if "run_name" in run else run["name"]
            workload, _, contestant = name.partition("/")
            rate = "bytes_per_second" in run
            if run.get("run_type") == "aggregate":
                if run.get("aggregate_name") == "stddev" and contestant == FLOOR:
                    self.floor_noise[workload] = run["real_time"]
                continue
            if rate:
                self.rates.add(workload)
            value = run.get("bytes_per_second") if rate else run["real_time"]
            row = self.table.setdefault(workload, OrderedDict())
            if contestant not in row or (value > row[contestant] if rate else
                                         value < row[contestant]):
                row[contestant] = value
            self.kinds[contestant] = run.get("label") or (FLOOR if contestant == FLOOR else
                                                          VALIDATED)

    def is_rate(self, workload):
        return workload in self.rates

    def validated(self, name):
        return self.kinds.get(name) == VALIDATED

    def floor(self, workload):
        return self.table.get(workload, {}).get(FLOOR)

    def above_floor(self, workload, name):
        value = self.table.get(workload, {}).get(name)
        floor = self.floor(workload)
        if value is None or floor is None:
            return None
        return value - floor

    def no_cost(self, workload, name):
        """Whether a row costs no more than the loop and the call, within how much their own
        time wanders (its standard deviation, and at least 5% of it): no ratio to speak of."""
        above = self.above_floor(workload, name)
        floor = self.floor(workload)
        return above is not None and above <= max(self.floor_noise.get(workload, 0), 0.05 * floor)


def figure(value, rate):
    """A time in ns, or a rate in GB/s, as the tables and charts write it."""
    return "%.2f" % (value / 1e9) if rate else "%.1f" % value


def with_unit(value, rate):
    return figure(value, rate) + (" GB/s" if rate else " ns")


def names_in(table, workloads):
    names = []
    for workload in workloads:
        for name in table.get(workload, {}):
            if name not in names and name != FLOOR:
                names.append(name)
    return names


def markdown(suite, workloads, title, wide, shown):
    """A table of times, a column a workload, the rows of one width; "" where it has no row."""
    present = [w for w in workloads if w in suite.table and not suite.is_rate(w)]
    names = [n for n in names_in(suite.table, present) if is_wide(n) == wide]
    if not names:
        return ""
    lines = ["| %s | %s |" % (title, " | ".join(present)), "|---|" + "---:|" * len(present)]
    for name in names + [FLOOR]:
        cells = []
        for workload in present:
            value = suite.table[workload].get(name)
            cells.append("" if value is None else "%.1f" % value)
            if value is not None:
                shown.add((workload, name))
        if any(cells):
            lines.append("| `%s` | %s |" % (name, " | ".join(cells)))
    return "\n".join(lines)


def rates_markdown(suite, workloads, shown):
    """A table of rates, a column a workload; "" where the run has none of them."""
    present = [b for b in workloads if b in suite.table and suite.is_rate(b)]
    if not present:
        return ""
    names = names_in(suite.table, present)
    lines = ["| GB/s | %s |" % " | ".join("`%s`" % b for b in present),
             "|---|" + "---:|" * len(present)]
    for name in names:
        cells = ["%.2f" % (suite.table[b][name] / 1e9) if name in suite.table[b] else ""
                 for b in present]
        shown.update((b, name) for b in present if name in suite.table[b])
        lines.append("| `%s` | %s |" % (name, " | ".join(cells)))
    return "\n".join(lines)


def own_markdown(suite, workload, shown):
    """A workload in a table of its own: numbers as people write them, digests, the user's."""
    row = suite.table[workload]
    rate = suite.is_rate(workload)
    unit = "GB/s" if rate else "ns"
    lines = ["| %s, `%s` (%s) | %s |" % (unit, workload, note_of(workload),
                                         "rate" if rate else "time"), "|---|---:|"]
    lines += ["| `%s` | %s |" % (name, figure(value, rate)) for name, value in row.items()]
    shown.update((workload, name) for name in row)
    return "\n".join(lines)


def times(suite):
    """Every row of the run: the single numbers of each width, the buffers, the bytes, and each
    other workload in a table of its own; a row that none holds is named as left out."""
    shown = set()
    parts = [markdown(suite, TEXTS32, "ns per conversion, 32 bits", False, shown),
             markdown(suite, TEXTS64, "ns per conversion, 64 bits", True, shown),
             rates_markdown(suite, BUFFERS, shown), rates_markdown(suite, BYTES, shown)]
    grouped = set(TEXTS32) | set(TEXTS64) | set(BUFFERS) | set(BYTES)
    parts += [own_markdown(suite, w, shown) for w in suite.table if w not in grouped]
    left = ["`%s/%s`" % (w, n) for w, row in suite.table.items() for n in row
            if (w, n) not in shown]
    if left:
        parts.append("Left out of these tables: %s." % ", ".join(left))
    return "\n\n".join(part for part in parts if part)


def ratio_text(suite, workload, name, reference):
    mine = suite.above_floor(workload, name)
    theirs = suite.above_floor(workload, reference)
    if mine is None or theirs is None or theirs <= 0:
        return "n/a"
    if suite.no_cost(workload, name):
        return "no cost above the call"
    return "%.2f" % (mine / theirs)


def rate_ratio(suite, workload, name, reference):
    row = suite.table.get(workload, {})
    if name not in row or reference not in row:
        return "n/a"
    return "%.2f" % (row[name] / row[reference])


def ratios(suites, builds):
    """parse_hex against std::from_chars on every workload, a column per build, with targets."""
    header = "| parse_hex / std::from_chars, each above its build's floor | %s | target |" % (
        " | ".join(builds))
    lines = [header, "|---|" + "---:|" * len(builds) + "---|"]

    def add(label, row_of, target):
        lines.append("| %s | %s | %s |" % (label, " | ".join(row_of(s) for s in suites), target))

    for n in range(1, 17):
        target = "at most 0.7" if n <= 4 else "at most 0.5"
        if n <= 8:
            add("`len%d`, 32 bits" % n,
                lambda s, n=n: ratio_text(s, "len%d" % n, "parse_hex", "std::from_chars"), target)
        add("`len%d`, 64 bits" % n,
            lambda s, n=n: ratio_text(s, "len%d" % n, "parse_hex u64", "std::from_chars u64"),
            target)
    add("`mixed`, 1 to 8 digits",
        lambda s: ratio_text(s, "mixed", "parse_hex", "std::from_chars"), "at most 0.5")
    add("`mixed16`, 1 to 16 digits",
        lambda s: ratio_text(s, "mixed16", "parse_hex u64", "std::from_chars u64"), "at most 0.5")
    add("`latency`, 8 digits, one waiting for the other",
        lambda s: ratio_text(s, "latency", "parse_hex", "std::from_chars"), "at most 1")
    lines.append("")
    lines.append("| buffers, GB/s and times the `std::from_chars` loop | %s | target |" %
                 " | ".join(builds))
    lines.append("|---|" + "---:|" * len(builds) + "---|")
    for workload, entry, loop, target in [
            ("bulk", "parse_hex_list", "memchr + std::from_chars", "at least 3 GB/s, 6 x"),
            ("bulk", "parse_hex_lines", "memchr + std::from_chars", "at least 3 GB/s, 6 x"),
            ("bulk_crlf", "parse_hex_lines", "memchr + std::from_chars", "at least 2.5 GB/s"),
            ("bulk32", "parse_hex_lines u32", "memchr + std::from_chars u32", ""),
            ("words", "parse_hex_words", "white space + std::from_chars", "at least 5 x")]:
        cells = []
        for s in suites:
            rate = s.table.get(workload, {}).get(entry)
            cells.append("n/a" if rate is None else "%.2f GB/s, %s x" % (
                rate / 1e9, rate_ratio(s, workload, entry, loop)))
        lines.append("| `%s`: `%s` | %s | %s |" % (workload, entry, " | ".join(cells), target))
    lines.append("")
    lines.append("| numbers as people write them, ns and times `std::from_chars` | %s | target |" %
                 " | ".join(builds))
    lines.append("|---|" + "---:|" * len(builds) + "---|")
    for workload, entry, reference in [
            ("prefixed", "parse_hex Prefix::required", "std::from_chars after stripping 0x"),
            ("len32", "parse_hex u128", "std::from_chars, two halves")]:
        cells = []
        for s in suites:
            time = s.table.get(workload, {}).get(entry)
            cells.append("n/a" if time is None else "%.1f ns, %s" % (
                time, ratio_text(s, workload, entry, reference)))
        lines.append("| `%s`: `%s` | %s | below 1 |" % (workload, entry, " | ".join(cells)))
    lines.append("")
    lines.append("| bytes, and times the fastest validating peer | %s | target |" %
                 " | ".join(builds))
    lines.append("|---|" + "---:|" * len(builds) + "---|")
    for workload, entry, target in [
            ("decode", "decode_hex", "at least 25 GB/s and half of memcpy, 10 x"),
            ("decode", "decode_hex [avx2]", "at least 15 GB/s"),
            ("decode_spaced", "decode_hex_spaced", "at least 10 GB/s, 10 x"),
            ("decode_separated", "decode_hex_separated", "at least 5 GB/s"),
            ("encode", "encode_hex", "at least 30 GB/s, 10 x"),
            ("digest", "decode_hex", "at most 5 ns, 10 x")]:
        cells = [bytes_cell(s, workload, entry) for s in suites]
        lines.append("| `%s`: `%s` | %s | %s |" % (workload, entry, " | ".join(cells), target))
    return "\n".join(lines)


def bytes_cell(suite, workload, entry):
    """An entry's figure in a bytes workload, and how many times the fastest peer of another
    library that validates (and, for rates, memcpy's share)."""
    row = suite.table.get(workload, {})
    if entry not in row:
        return "n/a"
    rate = suite.is_rate(workload)
    peers = [(n, v) for n, v in row.items() if suite.validated(n) and family(n) != family(entry)]
    if not peers:
        return with_unit(row[entry], rate)
    best_peer = max(v for _, v in peers) if rate else min(v for _, v in peers)
    times_peer = row[entry] / best_peer if rate else best_peer / row[entry]
    share = (", %.0f%% of memcpy" % (100 * row[entry] / row["memcpy"])
             if rate and "memcpy" in row else "")
    return "%s, %.0f x%s" % (with_unit(row[entry], rate), times_peer, share)


def family(name):
    """Whose a contestant is: hexrace's list, number and byte functions are one library; the
    standard library's from_chars and to_chars, however a loop uses them, another; each other
    library or call its own, whatever its width or path."""
    base = name.split(" [")[0]
    if base.startswith(("parse_hex", "decode_hex", "encode_hex")):
        return "hexrace::parse"
    for family_name, marks in FAMILY_MARKS:
        if any(mark in base for mark in marks):
            return family_name
    return base.replace(" u64", "").replace(" u32", "")


def width(name):
    """A row's width suffix (" u32", " u64", " u128"), or "" for a workload's default width."""
    last = name.rsplit(" ", 1)[-1]
    return last if last in ("u32", "u64", "u128") else ""


def verdict(suite):
    """For each workload, the fastest validated parser, its figure, how many times as fast it is
    as std::from_chars (its loop, for buffers) and as the next validated parser of another
    family, as timed (the loop and the call included), and the fastest unvalidated trick beside
    it for scale."""
    lines = ["| workload | fastest validated parser | time | x `std::from_chars` | "
             "x next validated | fastest unvalidated trick, for scale |",
             "|---|---|---:|---:|---|---|"]
    for workload, row in suite.table.items():
        rate = suite.is_rate(workload)
        if workload in LENGTHS or workload == "C0000000":
            continue
        contestants = [(n, v) for n, v in row.items() if n != FLOOR and "[" not in n]
        # Fastest first: shortest time, or highest rate.
        contestants.sort(key=lambda item: -item[1] if rate else item[1])
        parsers = [(n, v) for n, v in contestants if suite.validated(n)]
        tricks = [(n, v) for n, v in contestants if suite.kinds.get(n) == TRICK]
        if not parsers:
            continue
        best, fastest = parsers[0]
        others = [(n, v) for n, v in parsers if family(n) != family(best)]
        # std::from_chars of the winner's width where the workload times more than one.
        references = [n for n, _ in parsers if "from_chars" in n or "to_chars" in n]
        reference = next((n for n in references if width(n) == width(best)),
                         references[0] if references else None)

        def as_fast(other):  # as timed, loop and call included: what a user's loop sees
            if other is None:
                return "n/a"
            return "%.2f" % (fastest / row[other] if rate else row[other] / fastest)

        shown = with_unit(fastest, rate)
        next_one = "%s (`%s`)" % (as_fast(others[0][0]), others[0][0]) if others else "n/a"
        trick = "`%s`, %s" % (tricks[0][0], with_unit(tricks[0][1], rate)) if tricks else "none"
        lines.append("| `%s` (%s) | `%s` | %s | %s | %s | %s |" % (
            workload, note_of(workload), best, shown, as_fast(reference), next_one, trick))
    return "\n".join(lines)


# Each family's colour, the same in every panel and every run; the tricks in greys.
FAMILY_MARKS = [("std::from_chars", ("from_chars", "to_chars")), ("strtoul", ("strtou",)),
                ("stdio", ("sscanf", "snprintf")), ("std::stoul", ("stoul",)),
                ("std::istringstream", ("istringstream",)), ("Abseil", ("absl::",)),
                ("Boost", ("boost::",)), ("OpenSSL", ("OPENSSL",))]
FAMILY_COLOURS = OrderedDict([("hexrace::parse", "#1f77b4"), ("std::from_chars", "#ff7f0e"),
                              ("strtoul", "#d62728"), ("stdio", "#8c564b"),
                              ("std::stoul", "#e377c2"), ("std::istringstream", "#bcbd22"),
                              ("Abseil", "#9467bd"), ("Boost", "#17becf"),
                              ("OpenSSL", "#2ca02c"), ("memcpy", "#000000")])
# For a family the suite may gain: a colour chosen by its name, so the same in every run.
SPARE_COLOURS = ["#393b79", "#637939", "#843c39", "#7b4173", "#3182bd", "#e6550d"]
TRICK_COLOUR = "#9a9a9a"
# A series' marker, told apart from the others of its family in its panel.
MARKERS = ["o", "s", "D", "^", "v", "<", ">", "p", "h", "*", "P", "X", "d", "8", "H"]
LIMIT = "limit"


def dispatched_twins(names):
    """The rows that repeat a library entry's own row: for each entry timed on each path too, the
    first path listed, which is the one its dispatch takes (paths are listed best first, only
    those this CPU runs). parse_hex's [portable] is another kernel, not a twin."""
    twins, seen = set(), set()
    for name in names:
        base, bracket, _ = name.partition(" [")
        if bracket and not name.startswith("parse_hex [") and not name.startswith("parse_hex u64 ["):
            if base not in seen and base in names:
                twins.add(name)
            seen.add(base)
    return twins


def trick_style(name):
    """(marker, shade) of a trick of the race's or the suite's own, or None for another row."""
    return TRICK_STYLES.get(name.split(" [")[0].replace(" u64", ""))


def colour_of(suite, name):
    """(colour, kind): the family's colour; a trick of the race's or the suite's its own shade;
    the memcpy limit in black."""
    kind = suite.kinds.get(name)
    trick = trick_style(name)
    if kind == TRICK and trick:
        return trick[1], "unvalidated"
    found = family(name)
    colour = FAMILY_COLOURS.get(found) or SPARE_COLOURS[zlib.crc32(found.encode()) %
                                                        len(SPARE_COLOURS)]
    if kind == LIMIT:
        return colour, "limit"
    if kind == TRICK:  # another library's call that takes anything: its library's colour
        return colour, "unvalidated"
    if found == "hexrace::parse":
        return colour, "validated"
    return colour, "usual" if found in ("std::from_chars", "strtoul") else "other"


def styles(suite, names):
    """Each series of a panel: (colour, marker, line style, kind), no two with the same colour
    and marker. A family's series take its colour and markers in turn; 64-bit values a dashed
    line too; each trick its own shape and shade and a dotted line."""
    found, used = {}, {}
    for name in sorted(names, key=lambda n: (family(n), n)):
        colour, kind = colour_of(suite, name)
        line = "--" if is_wide(name) else "-"
        trick = trick_style(name)
        if kind == "unvalidated":
            line = ":"
        if kind == "unvalidated" and trick:
            marker = trick[0]
        else:
            # Counted by colour alone: a panel of points shows no line style.
            taken = used.setdefault(colour, 0)
            marker = MARKERS[taken % len(MARKERS)]
            used[colour] = taken + 1
        found[name] = (colour, marker, line, kind)
    return found


def fits(fig, chart):
    """Says on standard error which of a figure's texts reach outside it (a title too wide)."""
    renderer = fig.canvas.get_renderer()
    box = fig.bbox
    texts = list(fig.texts)
    for legend in fig.legends + [ax.get_legend() for ax in fig.axes if ax.get_legend()]:
        texts += legend.get_texts() + [legend.get_title()]
    for ax in fig.axes:
        texts += [ax.title, ax.xaxis.label, ax.yaxis.label] + list(ax.texts)
    for text in texts:
        # A wrapped text (a caption) is broken into lines that fit when it is drawn.
        if not text.get_text() or not text.get_visible() or text.get_wrap():
            continue
        extent = text.get_window_extent(renderer)
        if extent.x0 < box.x0 - 1 or extent.x1 > box.x1 + 1:
            print("%s: the text \"%s\" is wider than the chart" % (chart, text.get_text()[:60]),
                  file=sys.stderr)


def save(fig, path, rect):
    """Lays a chart out within `rect` of its figure, says what reaches outside, and writes it."""
    import matplotlib.pyplot as plt
    fig.tight_layout(rect=rect)
    fits(fig, os.path.basename(path))
    fig.savefig(path, metadata={"Date": None})
    plt.close(fig)


def log_ticks(ax, axis):
    """Ticks at 1, 2 and 5 of every power of ten, labelled, so that no two are more than a
    factor of 2.5 apart."""
    import matplotlib.ticker as ticker
    which = ax.yaxis if axis == "y" else ax.xaxis
    which.set_major_locator(ticker.LogLocator(base=10, subs=(1.0, 2.0, 5.0)))
    which.set_major_formatter(ticker.FuncFormatter(lambda v, _: "%g" % v))
    which.set_minor_formatter(ticker.NullFormatter())


def lengths_chart(suite, path, caption):
    import matplotlib.pyplot as plt

    table = suite.table
    present = [w for w in LENGTHS if w in table and not suite.is_rate(w)]
    names = names_in(table, present)
    styled = styles(suite, names)
    fig, ax = plt.subplots(figsize=(11, 7.5))
    for name in names:
        points = [(LENGTHS.index(w) + 1, table[w][name]) for w in present if name in table[w]]
        colour, marker, line, kind = styled[name]
        ax.plot([p[0] for p in points], [p[1] for p in points], color=colour, linestyle=line,
                marker=marker, markersize=5, linewidth=1 if kind == "unvalidated" else 1.5,
                label=name + (" (trick)" if kind == "unvalidated" else ""), gid=kind)
    ax.set_yscale("log")
    log_ticks(ax, "y")
    ax.set_xlabel("digits")
    ax.set_ylabel("ns per conversion (best of the repetitions, log scale)")
    ax.set_xticks(range(1, 17))
    ax.grid(True, which="major", axis="y", alpha=0.3)
    ax.set_title("Time per conversion against the number of digits")
    ax.legend(fontsize="small", ncol=3, loc="upper left", bbox_to_anchor=(0, -0.1))
    fig.text(0.01, 0.005, "One colour a library (hexrace::parse blue, std::from_chars orange, "
             "strtoul red), dashed: 64-bit values, dotted grey: unvalidated tricks. " + caption,
             fontsize="x-small", wrap=True)
    save(fig, path, (0, 0.03, 1, 1))


def workloads_chart(suite, panels, path, caption):
    import matplotlib.pyplot as plt

    table = suite.table
    rows = []
    for w in panels:
        twins = dispatched_twins(list(table[w]))
        rows.append([(k, v) for k, v in table[w].items() if k != FLOOR and k not in twins])
    heights = [max(2, 0.28 * len(r) + 0.9) for r in rows]
    fig, axes = plt.subplots(len(panels), 1, figsize=(10, sum(heights) + 1.2),
                             gridspec_kw={"height_ratios": heights}, squeeze=False)
    families = OrderedDict()
    for ax, workload, row in zip(axes[:, 0], panels, rows):
        rate = suite.is_rate(workload)
        row.sort(key=lambda item: -item[1] if rate else item[1])
        values = [v / 1e9 if rate else v for _, v in row]
        styled = styles(suite, [name for name, _ in row])
        ys = list(range(len(row)))
        for y, (name, raw), value in zip(ys, row, values):
            colour, marker, _, kind = styled[name]
            trick = kind == "unvalidated" and trick_style(name) is not None
            families.setdefault("unvalidated trick" if trick else family(name),
                                TRICK_COLOUR if trick else colour)
            if rate:
                ax.barh(y, value, color=colour, alpha=0.35, gid=kind)
            ax.plot([value], [y], marker=marker, color=colour, markersize=7, linestyle="none",
                    gid=kind)
            ax.annotate(figure(raw, rate), (value, y),
                        xytext=(6, 0), textcoords="offset points", va="center",
                        fontsize="small")
        ax.set_yticks(ys)
        ax.set_yticklabels([name for name, _ in row], fontsize="small")
        ax.invert_yaxis()
        ax.set_title("%s: %s" % (workload, note_of(workload)), fontsize="medium", loc="left")
        if rate:
            ax.set_xlabel("GB/s (longer is faster)")
            ax.set_xlim(0, max(values) * 1.15)
        else:
            ax.set_xscale("log")
            log_ticks(ax, "x")
            ax.set_xlabel("ns, log scale (left is faster)")
            ax.set_xlim(min(values) / 1.3, max(values) * 2.5)
            ax.grid(True, which="major", axis="x", alpha=0.3)
    import matplotlib.lines as mlines
    legend = [mlines.Line2D([], [], color=colour, marker="o", linestyle="none", label=name)
              for name, colour in families.items()]
    # Above the first panel, outside every one: it covers no point.
    top = 1 - 0.9 / (sum(heights) + 1.2)
    fig.legend(handles=legend, loc="upper center", ncol=min(5, len(legend)),
               fontsize="small", bbox_to_anchor=(0.5, 1.0), title="one colour a library "
               "(memcpy: the limit; trick: unvalidated, for scale)", title_fontsize="small")
    fig.text(0.01, 0.002, caption, fontsize="x-small", wrap=True)
    save(fig, path, (0, 0.01, 1, top))


def charts(suite, directory, caption):
    """The charts that the run has data for; each one it skips, named on standard error with
    the reason."""
    import matplotlib
    matplotlib.use("Agg")
    matplotlib.rcParams["svg.fonttype"] = "none"  # text stays text, names findable
    matplotlib.rcParams["svg.hashsalt"] = "hexrace"  # the same file from the same figures

    if any(w in suite.table and not suite.is_rate(w) for w in LENGTHS):
        lengths_chart(suite, "%s/lengths.svg" % directory, caption)
    else:
        print("lengths.svg skipped: the run has none of the workloads len1 to len16",
              file=sys.stderr)
    panels = [w for w in suite.table if w not in LENGTHS and
              any(name != FLOOR for name in suite.table[w])]
    if panels:
        workloads_chart(suite, panels, "%s/workloads.svg" % directory, caption)
    else:
        print("workloads.svg skipped: the run has no workload but len1 to len16",
              file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(prog=os.path.basename(sys.argv[0]),
                                     description=__doc__.splitlines()[0])
    parser.add_argument("json", nargs="+")
    parser.add_argument("--charts", metavar="DIR")
    parser.add_argument("--caption", default="")
    parser.add_argument("--builds", default="")
    parser.add_argument("--part", choices=["times", "ratios", "verdict"], default="times")
    args = parser.parse_args()
    if args.charts:
        # Before any table is printed: a pyenv or virtual environment first on the path often
        # lacks the system's matplotlib.
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            sys.exit("%s: --charts needs matplotlib, which %s lacks (Debian: "
                     "python3-matplotlib, for /usr/bin/python3)" % (parser.prog, sys.executable))
    suites = [Suite(path) for path in args.json]
    if args.part == "ratios":
        builds = args.builds.split(",") if args.builds else ["build %d" % (i + 1)
                                                             for i in range(len(suites))]
        print(ratios(suites, builds))
    elif args.part == "verdict":
        print(verdict(suites[0]))
    else:
        print(times(suites[0]))
    if args.charts:
        charts(suites[0], args.charts, args.caption)
    return 0


if __name__ == "__main__":
    sys.exit(main())
