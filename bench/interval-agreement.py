#!/usr/bin/env python3
"""How far the figures of several invocations of `matrix-bench run` agree.

Usage: interval-agreement.py [--build NAME] results.json results.json [...]

For every ordered pair of invocations (i, j), i != j, and every case:
- ratios: whether invocation i's 95 % interval of the ratio holds j's ratio;
- medians: whether i's interval of the build's kernel time holds j's;
and, per invocation: how many ratio intervals lie within ±3 %, the verdicts
("faster", "slower", "same", "undecided"), the geometric mean with its
interval, and which cases were called different. An honest 95 % interval
holds another independent estimate about 83 % of the time.
"""
import itertools
import json
import sys


def load(path):
    with open(path) as f:
        return json.load(f)


def case_key(entry):
    return (entry["program"], entry["n"])


def main(argv):
    build = None
    if len(argv) > 2 and argv[1] == "--build":
        build, argv = argv[2], [argv[0]] + argv[3:]
    docs = [load(p) for p in argv[1:]]
    if len(docs) < 2:
        sys.exit("give at least two results.json files")
    names = [d["builds"][0]["name"] for d in docs]
    others = [d["builds"][1]["name"] if len(d["builds"]) > 1 else None for d in docs]

    def rows(doc, name):
        return {case_key(e): e for e in doc["results"] if e["build"] == name}

    # Medians of the baseline (or --build) in each invocation.
    median_hits = median_pairs = 0
    for i, j in itertools.permutations(range(len(docs)), 2):
        a = rows(docs[i], build or names[i])
        b = rows(docs[j], build or names[j])
        for key in a:
            if key not in b or "kernel_ms_ci" not in a[key] or "kernel_ms_median" not in b[key]:
                continue
            ci = a[key]["kernel_ms_ci"]
            median_pairs += 1
            median_hits += ci["low"] <= b[key]["kernel_ms_median"] <= ci["high"]
    print(f"medians inside the other invocations' intervals: {median_hits} of {median_pairs}")

    if not all(others):
        return
    ratio_hits = ratio_pairs = 0
    for i, j in itertools.permutations(range(len(docs)), 2):
        a = rows(docs[i], others[i])
        b = rows(docs[j], others[j])
        for key in a:
            if key not in b or "relative_speed_ci" not in a[key] or "relative_speed" not in b[key]:
                continue
            ci = a[key]["relative_speed_ci"]
            ratio_pairs += 1
            ratio_hits += ci["low"] <= b[key]["relative_speed"] <= ci["high"]
    print(f"ratios inside the other invocations' intervals: {ratio_hits} of {ratio_pairs}")

    verdicts = {}
    for k, doc in enumerate(docs):
        entries = rows(doc, others[k])
        within = 0
        different = []
        for key, e in entries.items():
            ci = e.get("relative_speed_ci")
            if ci and e.get("relative_speed"):
                r = e["relative_speed"]
                within += max(ci["high"] / r - 1, 1 - ci["low"] / r) <= 0.03
            verdict = e.get("speed_verdict", e.get("relation"))
            verdicts.setdefault(key, []).append(verdict)
            if e.get("relation") == "differs":
                different.append(f"{key[0]} n={key[1]} {e['relative_speed']:.3f}")
        mean = (doc.get("geometric_means") or [{}])[0]
        ci = mean.get("ci") or {}
        print(f"invocation {k + 1}: {within} of {len(entries)} ratio intervals within ±3 %; "
              f"geometric mean {mean.get('relative_speed', float('nan')):.4f} "
              f"({ci.get('low', float('nan')):.4f}-{ci.get('high', float('nan')):.4f}) "
              f"{mean.get('speed_verdict', '')}; called different: {len(different)} of "
              f"{len(entries)}" + (f" ({', '.join(different)})" if different else ""))
    overlaps = 0
    means = [(d.get("geometric_means") or [{}])[0].get("ci") for d in docs]
    for a, b in itertools.combinations(means, 2):
        overlaps += bool(a and b and a["low"] <= b["high"] and b["low"] <= a["high"])
    print(f"geometric means' intervals overlapping: {overlaps} of "
          f"{len(docs) * (len(docs) - 1) // 2} pairs")
    conflicts = [k for k, v in verdicts.items()
                 if ("faster" in v and ("slower" in v or "same" in v))
                 or ("slower" in v and "same" in v)]
    print(f"cases whose verdicts conflict (faster against slower or same): {len(conflicts)}"
          + "".join(f"\n  {k[0]} n={k[1]}: {', '.join(verdicts[k])}" for k in conflicts))
    for key, v in sorted(verdicts.items()):
        print(f"  {key[0]} n={key[1]}: {', '.join(v)}")


if __name__ == "__main__":
    main(sys.argv)
