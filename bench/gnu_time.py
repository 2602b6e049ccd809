"""Reading what GNU time -v wrote about one run."""
import re


def timing(path):
    """Wall seconds, CPU seconds (user + system) and peak memory in MiB of a run."""
    t = open(path).read()

    def g(k):
        return re.search(re.escape(k) + r": (.*)", t).group(1).strip()

    wall = g("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":")
    secs = sum(float(x) * 60 ** i for i, x in enumerate(reversed(wall)))
    return secs, float(g("User time (seconds)")) + float(g("System time (seconds)")), \
        int(g("Maximum resident set size (kbytes)")) / 1024


def compare(folder, runs, builds):
    """Prints the median wall time, CPU time and peak memory of each build's runs
    (FOLDER/BUILD.RUN.time) and, when an old build ran too, new / old."""
    import statistics
    rows = {}
    print(f"{'build':6} {'wall s':>8} {'cpu s':>8} {'peak MB':>8}")
    for b in builds:
        ts = [timing(f"{folder}/{b}.{r}.time") for r in range(1, runs + 1)]
        rows[b] = tuple(statistics.median(x[i] for x in ts) for i in range(3))
        print(f"{b:6} {rows[b][0]:8.2f} {rows[b][1]:8.1f} {rows[b][2]:8.0f}")
    if "old" in rows and "new" in rows:
        n, o = rows["new"], rows["old"]
        ratio = [f"{a / b:.2f}x" if b else "n/a" for a, b in zip(n, o)]
        print(f"new / old: wall {ratio[0]}, cpu {ratio[1]}, peak {ratio[2]}")


if __name__ == "__main__":
    # python3 bench/gnu_time.py FOLDER RUNS BUILD...
    import sys
    compare(sys.argv[1], int(sys.argv[2]), sys.argv[3:])
