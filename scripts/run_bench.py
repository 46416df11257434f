#!/usr/bin/python3
"""Runs one benchmark binary once, briefly, so its result checks run: fails
when it exits non-zero, runs no benchmark, or a benchmark reports an error
(SkipWithError, which Google Benchmark does not turn into an exit status).

usage: run_bench.py BINARY [BENCHMARK_ARGUMENTS...]
"""

import json
import os
import subprocess
import sys
import tempfile


def main():
    binary, args = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="kestrova-bench-check-") as tmp:
        out = os.path.join(tmp, "result.json")
        code = subprocess.call([binary, "--benchmark_min_time=0.001",
                                "--benchmark_out=" + out, "--benchmark_out_format=json"] + args)
        if code != 0:
            print("%s exited with %d" % (binary, code))
            return 1
        with open(out, encoding="utf-8") as f:
            runs = json.load(f).get("benchmarks", [])
    if not runs:
        print("%s ran no benchmark" % binary)
        return 1
    errors = [r for r in runs if r.get("error_occurred")]
    for r in errors:
        print("%s: %s" % (r["name"], r.get("error_message", "error")))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
