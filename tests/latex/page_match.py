#!/usr/bin/env python3
"""-g's typeset page beside groff's own, measured by ../shared/tools/pagematch.py.

For each set of documents the LaTeX of `kwilt -g` is compiled with pdflatex
and the styles in tex/, the same source is typeset with `groff -Tpdf`, both
PDFs are read back with pdftohtml, and the tool's figures are summed over
the set: words (found), face (bold, italic, typewriter the same), indent
(lines starting at the same distance from the margin) and gaps (paragraph
gaps found on both pages). The sets are the same on every machine: the
shared corpus and the installed manual pages named in installed_pages.py.

  - every document must give a PDF;
  - each figure must not fall below its floor: the figure measured when
    the floor was set, rounded down (raise them as the figures rise);
  - for manual pages, each figure must also be at least pandoc's on the
    same pages in the same run.

Exit status 77 means skipped (CTest's SKIP_RETURN_CODE): no groff, pdflatex,
pdftohtml, pandoc, the tool, or no documents.
"""

import argparse
import collections
import os
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from installed_pages import GROFF_PAGES, MDOC_PAGES, unpack

SKIP = 77

# Set: {figure: floor in percent}.
FLOORS = {
    "man": {"words": 99.8, "face": 99.6, "indent": 98.3, "gaps": 99.2},
    "ms": {"words": 98.9, "face": 99.5, "indent": 75.8, "gaps": 95.8},
}
FIGURES = ("words", "face", "indent", "gaps")


def load_tool(path):
    """The tool's functions, without running its command line."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    source = source.replace("\nmain()\n", "\n")
    namespace = {"__name__": "pagematch"}
    exec(compile(source, path, "exec"), namespace)
    for name in ("groff_pdf", "kwilt_pdf", "read_pdf", "flatten", "compare"):
        if name not in namespace:
            raise RuntimeError("%s has no %s" % (path, name))
    return namespace


def percentages(c):
    pct = lambda a, b: 100.0 * a / b if b else 100.0
    return {
        "words": pct(c["words"], c["ref"]),
        "face": pct(c["face"], c["order"]),
        "indent": pct(c["indent"], c["lines"]),
        "gaps": pct(2 * c["gap_both"], c["gap_r"] + c["gap_k"]),
    }


def measure(t, command, texdir, outdir, path, man):
    """The tool's counts for one document; None when either side gave no PDF
    (groff's missing is reported and left out, as the tool does)."""
    base = os.path.join(outdir, os.path.basename(path) + "-" + os.path.basename(command[0]))
    package = "andoc" if man else "s"
    ref_pdf = t["groff_pdf"](path, base + ".groff.pdf", package)
    if not ref_pdf:
        return "no groff pdf", None
    ref = t["flatten"](t["read_pdf"](ref_pdf, base + ".groff.xml"))
    pdf = t["kwilt_pdf"](command, texdir, outdir, path, man, base)
    if not pdf:
        return "no pdf", None
    counts, _ = t["compare"](ref, t["flatten"](t["read_pdf"](pdf, base + ".xml")), 0)
    return "ok", counts


def measure_set(args, t, label, paths, command, man):
    outdir = tempfile.mkdtemp(prefix="kwilt-pagematch-")
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(
                lambda p: (p, measure(t, command, args.texinputs, outdir, p, man)), paths))
    finally:
        shutil.rmtree(outdir, ignore_errors=True)
    total = collections.Counter()
    no_pdf = []
    for path, (state, counts) in results:
        if state == "no pdf":
            no_pdf.append(os.path.basename(path))
        elif counts is not None:
            total += counts
            if args.verbose:
                print("  %-40s %s" % (os.path.basename(path), "  ".join(
                    "%s %.1f" % (k, v) for k, v in percentages(counts).items())))
    return percentages(total), no_pdf


def check(args, t, label, paths, man):
    figures, no_pdf = measure_set(args, t, label, paths, [args.kwilt, "-g"], man)
    floors = FLOORS[label]
    line = "  ".join("%s %.2f%% (floor %.1f)" % (f, figures[f], floors[f]) for f in FIGURES)
    print("%s: %d documents, no pdf %d: %s" % (label, len(paths), len(no_pdf), line))
    ok = not no_pdf
    for name in no_pdf:
        print("  no pdf: %s" % name)
    for f in FIGURES:
        if figures[f] + 1e-9 < floors[f]:
            print("  %s below its floor" % f)
            ok = False
    if man:
        theirs, _ = measure_set(args, t, label, paths, ["pandoc"], man)
        print("%s, pandoc -f man: %s" % (label, "  ".join(
            "%s %.2f%%" % (f, theirs[f]) for f in FIGURES)))
        for f in FIGURES:
            if figures[f] + 1e-9 < theirs[f]:
                print("  %s below pandoc's" % f)
                ok = False
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kwilt", required=True)
    parser.add_argument("--root", required=True, help="the project's source tree")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--set", choices=["man", "ms"], action="append",
                        help="measure only these sets")
    args = parser.parse_args()
    args.root = os.path.abspath(args.root)
    args.kwilt = os.path.abspath(args.kwilt)
    args.texinputs = os.path.join(args.root, "tex")
    missing = [p for p in ("groff", "pdflatex", "pdftohtml", "pandoc") if shutil.which(p) is None]
    if missing:
        print("SKIP: %s not installed (scripts/deps.sh installs them)" % ", ".join(missing))
        return SKIP
    shared = os.path.join(os.path.dirname(args.root), "shared")
    tool = os.path.join(shared, "tools", "pagematch.py")
    if not os.path.isfile(tool):
        print("SKIP: no pagematch tool at %s" % tool)
        return SKIP
    t = load_tool(tool)
    corpus = os.path.join(shared, "corpus")
    wanted = args.set or ["man", "ms"]
    unpacked = tempfile.mkdtemp(prefix="kwilt-pages-")
    try:
        sets = []
        if "man" in wanted:
            pages = unpack(GROFF_PAGES + MDOC_PAGES, unpacked)
            man_corpus = os.path.join(corpus, "man")
            if os.path.isdir(man_corpus):
                pages += sorted(os.path.join(man_corpus, e) for e in os.listdir(man_corpus)
                                if e.endswith(".man"))
            if pages:
                sets.append(("man", pages, True))
        ms_corpus = os.path.join(corpus, "ms")
        if "ms" in wanted and os.path.isdir(ms_corpus):
            sets.append(("ms", sorted(os.path.join(ms_corpus, e) for e in os.listdir(ms_corpus)
                                      if e.endswith(".ms")), False))
        if not sets:
            print("SKIP: no documents to measure")
            return SKIP
        ok = True
        for label, paths, man in sets:
            ok = check(args, t, label, paths, man) and ok
    finally:
        shutil.rmtree(unpacked, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
