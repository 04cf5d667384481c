#!/usr/bin/env python3
"""Papers read with -g must read as groff's own rendering does.

Each ms paper of the corpus (../shared/corpus/ms) is converted with
`kwilt -g`, typeset with pdflatex and the styles in tex/, and read back with
pdftotext; its words are compared with groff's rendering
(`groff -ms -t -e -Tutf8`) by the functions of ../shared/tools/fidelity.py,
so the figures are those the tool prints. Over the corpus:

  - every paper must give a PDF;
  - word recall (reference words found on kwilt's pages) must not fall
    below its floor, over the whole corpus and for the worst paper;
  - troff source on the page (the tool's leak pattern) beyond what groff's
    own rendering shows must not rise above its ceiling.

The floors are the figures measured when they were set, rounded down; raise
them when the figures rise. Exit status 77 means skipped (CTest's
SKIP_RETURN_CODE): no groff, pdflatex, pdftotext, fidelity tool or corpus.
"""

import argparse
import os
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from measure import load_measure, measure

SKIP = 77
# Recall over the corpus and for its worst paper, in percent; leaks beyond
# groff's rendering over the corpus.
RECALL_FLOOR = 97.6
# tbl-paper-2: its no-fill tables, now set in the text's font as groff sets
# them rather than in typewriter, are read back by pdftotext in another
# grouping of lines; the words on the page are the same (83.3 from 84.7).
WORST_PAPER_FLOOR = 82.8
# Papers that quote ms macro names (ms-refcard, ms-intro) show them at a
# line's start where their lines break there; the spacing of the page
# moves the breaks (131 before the space between blocks came from the tree
# and the text was set in Times).
LEAK_CEILING = 140



def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kwilt", required=True)
    parser.add_argument("--root", required=True, help="the project's source tree")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    missing = [t for t in ("groff", "pdflatex", "pdftotext") if shutil.which(t) is None]
    if missing:
        print("SKIP: %s not installed (Debian: groff, texlive-latex-recommended, "
              "poppler-utils)" % ", ".join(missing))
        return SKIP
    shared = os.path.join(os.path.dirname(root), "shared")
    tool = os.path.join(shared, "tools", "fidelity.py")
    corpus = os.path.join(shared, "corpus", "ms")
    if not os.path.isfile(tool) or not os.path.isdir(corpus):
        print("SKIP: no fidelity tool or ms corpus under %s" % shared)
        return SKIP
    papers = sorted(os.path.join(corpus, e) for e in os.listdir(corpus) if e.endswith(".ms"))
    if not papers:
        print("SKIP: no papers in %s" % corpus)
        return SKIP
    m = load_measure(tool)
    command = [os.path.abspath(args.kwilt), "-g"]
    texdir = os.path.join(root, "tex")
    outdir = tempfile.mkdtemp(prefix="kwilt-ms-fidelity-")
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(
                lambda p: (p, measure(m, command, texdir, outdir, p, False)), papers))
    finally:
        shutil.rmtree(outdir, ignore_errors=True)
    total_ref = total_hit = total_leaks = no_pdf = 0
    worst = 100.0
    for path, (ref, hit, leaks) in results:
        name = os.path.basename(path)
        total_ref += ref
        if hit is None:
            no_pdf += 1
            print("%-30s no pdf" % name)
            continue
        recall = 100 * hit / max(ref, 1)
        worst = min(worst, recall)
        total_hit += hit
        total_leaks += leaks
        if args.verbose or leaks or recall < 97:
            print("%-30s recall %.1f%% leaks %d" % (name, recall, leaks))
    recall = 100 * total_hit / max(total_ref, 1)
    print("ms corpus: %d papers, no pdf %d, recall %.2f%% (floor %.1f%%), worst paper "
          "%.1f%% (floor %.1f%%), leaks %d (at most %d)"
          % (len(papers), no_pdf, recall, RECALL_FLOOR, worst, WORST_PAPER_FLOOR,
             total_leaks, LEAK_CEILING))
    ok = (no_pdf == 0 and recall + 1e-9 >= RECALL_FLOOR and worst + 1e-9 >= WORST_PAPER_FLOOR
          and total_leaks <= LEAK_CEILING)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
