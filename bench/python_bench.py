#!/usr/bin/env python3
"""hexrace's Python calls against the standard library's, on a digest and on a megabyte, in one
run: the best of repetitions of timeit, each result checked against the standard library's first.
Writes the table between its markers in docs/python.md and a summary in the README's, or with
--print, both to standard output only. Run it with the interpreter that has hexrace installed:

    .venv/bin/python bench/python_bench.py [--print]
"""

import binascii
import os
import platform
import random
import sys
import timeit
from datetime import date

import hexrace

REPEATS = 15
rng = random.Random(1)
digest = rng.randbytes(32)  # a SHA-256 digest: 64 digits
blob = rng.randbytes(512 << 10)  # 1 MiB of digits
dump = "\n".join(blob.hex()[i:i + 60] for i in range(0, 2 * len(blob), 60)) + "\n"  # xxd -p

FROMHEX = ("bytes.fromhex", bytes.fromhex), ("hexrace.fromhex", hexrace.fromhex)
UNHEXLIFY = ("binascii.unhexlify", binascii.unhexlify), ("hexrace.unhexlify", hexrace.unhexlify)
HEX = ("bytes.hex()", bytes.hex), ("hexrace.hex", hexrace.hex)
HEXLIFY = ("binascii.hexlify", binascii.hexlify), ("hexrace.hexlify", hexrace.hexlify)
BYTE_GROUPS = (("bytes.hex(':')", lambda data: data.hex(":")),
               ("hexrace.hex(data, ':')", lambda data: hexrace.hex(data, ":")))
PAIR_GROUPS = (("bytes.hex(':', 2)", lambda data: data.hex(":", 2)),
               ("hexrace.hex(data, ':', 2)", lambda data: hexrace.hex(data, ":", 2)))
# (workload, the text's size in bytes, (the standard library's call, hexrace's), the argument):
# the standard library's call is the reference of the ratio.
WORKLOADS = [
    ("fromhex, 64 digits (a digest)", 64, FROMHEX, digest.hex()),
    ("fromhex, 1 MiB of digits", 1 << 20, FROMHEX, blob.hex()),
    ("fromhex, 1 MiB as xxd -p writes it", len(dump), FROMHEX, dump),
    ("unhexlify, 64 digits", 64, UNHEXLIFY, digest.hex().encode()),
    ("unhexlify, 1 MiB of digits", 1 << 20, UNHEXLIFY, blob.hex().encode()),
    ("hex, 32 bytes to 64 digits", 64, HEX, digest),
    ("hex, 512 KiB to 1 MiB of digits", 1 << 20, HEX, blob),
    ("hexlify, 32 bytes", 64, HEXLIFY, digest),
    ("hexlify, 512 KiB", 1 << 20, HEXLIFY, blob),
    ("hex, 512 KiB as de:ad:be:ef", 3 * len(blob) - 1, BYTE_GROUPS, blob),
    ("hex, 512 KiB as dead:beef", 5 * len(blob) // 2 - 1, PAIR_GROUPS, blob),
    # The call's own cost: an empty text, nothing to decode.
    ("the call alone (an empty text)", 0, FROMHEX, ""),
]


def best_seconds(call, argument):
    """The best of REPEATS timings of one call, each the mean of enough calls for 20 ms."""
    timer = timeit.Timer(lambda: call(argument))
    number, _ = timer.autorange()
    number = max(1, number // 10)
    return min(timer.repeat(repeat=REPEATS, number=number)) / number


def measure():
    rows = []
    for workload, size, calls, argument in WORKLOADS:
        reference = None
        want = calls[0][1](argument)
        for name, call in calls:
            if call(argument) != want:
                sys.exit("python_bench.py: %s gives another result than %s" % (name, calls[0][0]))
            seconds = best_seconds(call, argument)
            reference = reference or seconds
            rows.append((workload, size, name, seconds, reference / seconds))
    return rows


def cell_time(seconds):
    return "%.0f ns" % (seconds * 1e9) if seconds < 1e-5 else "%.1f us" % (seconds * 1e6)


def tables(rows):
    detail = ["| workload | call | time | GB/s of text | x the standard library |",
              "|---|---|---:|---:|---:|"]
    for workload, size, name, seconds, ratio in rows:
        rate = "%.2f" % (size / seconds / 1e9) if size else ""
        detail.append("| %s | `%s` | %s | %s | %.1f |" % (workload, name, cell_time(seconds), rate,
                                                         ratio))
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as info:
            cpu = next(line.split(":", 1)[1].strip() for line in info if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    machine = "%s, %d cores, %s %s, Python %s, hexrace %s on its %s path, the best of %d repetitions, %s" % (
        cpu, os.cpu_count(), platform.system(), platform.release(), platform.python_version(),
        hexrace.__version__, hexrace.path(), REPEATS, date.today().isoformat())
    ours = {(w, n.split(".")[0] == "hexrace"): r for w, _, n, _, r in rows}
    pick = [("`fromhex`, 1 MiB", "fromhex, 1 MiB of digits"),
            ("`fromhex`, `xxd -p` text", "fromhex, 1 MiB as xxd -p writes it"),
            ("`fromhex`, a 64-digit digest", "fromhex, 64 digits (a digest)"),
            ("`unhexlify`, 1 MiB", "unhexlify, 1 MiB of digits"),
            ("`hex`, 512 KiB", "hex, 512 KiB to 1 MiB of digits"),
            ("`hexlify`, 512 KiB", "hexlify, 512 KiB")]
    verdict = ["| `hexrace.` | x the standard library's call |", "|---|---:|"]
    verdict += ["| %s | %.1f |" % (label, ours[(workload, True)]) for label, workload in pick]
    return "\n".join(detail) + "\n\n" + machine + ".", "\n".join(verdict)


def write_part(page, name, part):
    begin = "<!-- %s: generated by bench/python_bench.py -->\n" % name
    end = "<!-- end of %s -->" % name
    with open(page, encoding="utf-8") as text:
        whole = text.read()
    if begin not in whole or end not in whole:
        sys.exit("%s has no markers for %s" % (page, name))
    head, _, rest = whole.partition(begin)
    with open(page, "w", encoding="utf-8") as text:
        text.write(head + begin + part + "\n" + end + rest.partition(end)[2])


def main():
    detail, verdict = tables(measure())
    if "--print" in sys.argv[1:]:
        print(detail + "\n\n" + verdict)
        return
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    write_part(os.path.join(top, "docs", "python.md"), "python", detail)
    write_part(os.path.join(top, "README.md"), "python-verdict", verdict)
    print("docs/python.md and README.md updated", file=sys.stderr)


if __name__ == "__main__":
    main()
