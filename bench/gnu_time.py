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
