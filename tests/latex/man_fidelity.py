#!/usr/bin/env python3
"""Manual pages read with -g must read as groff's own rendering does.

For the corpus manual pages and the installed ones named in
installed_pages.py (the same pages on every machine), each
page is converted with `kwilt -g -m`, typeset with pdflatex and the styles in
tex/, and read back with pdftotext; its words are compared with groff's
rendering (`groff -man -Tutf8`) by the functions of ../shared/tools/fidelity.py,
so the figures are those the tool prints. Per set of pages:

  - every page must give a PDF;
  - word recall (reference words found on kwilt's page) must not fall below
    its floor;
  - troff source on the page (the tool's leak pattern) beyond what groff's
    own rendering shows must not rise above its ceiling.

The floors are the figures measured when they were set, rounded down; raise
them when the figures rise. What keeps recall below 100% is mostly how the
words are read back: pdftotext reads the columns of a table, of an aligned
code example or of a tag and its text as blocks of their own, and the
measure drops lines that then recur (a column of "y", "n" or numbers) as
running heads. groff's own PDF (groff -Tpdf) read back the same way
scored 96.5% on the corpus pages when these floors were set. Exit status 77 means skipped (CTest's
SKIP_RETURN_CODE): no groff, pdflatex, pdftotext, fidelity tool or pages.
"""

import argparse
import os
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from installed_pages import GROFF_PAGES, MDOC_PAGES, unpack
from measure import load_measure, measure

SKIP = 77

# name: (minimum recall in percent, maximum leaks beyond groff's rendering)
FLOORS = {
    "corpus": (97.7, 5),
    "installed": (99.4, 0),
    # netconfig.5's table now breaks over a page where pdftotext reads its
    # rows apart; the words on the page are the same (99.51 before).
    "mdoc": (99.2, 0),
}


def check_set(args, m, label, paths):
    outdir = tempfile.mkdtemp(prefix="kwilt-fidelity-")
    try:
        command = [args.kwilt, "-g"]
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(
                lambda p: (p, measure(m, command, args.texinputs, outdir, p, True)), paths))
    finally:
        shutil.rmtree(outdir, ignore_errors=True)
    total_ref = total_hit = total_leaks = no_pdf = 0
    for path, (ref, hit, leaks) in results:
        name = os.path.basename(path)
        total_ref += ref
        if hit is None:
            no_pdf += 1
            print("%-50s no pdf" % name)
            continue
        total_hit += hit
        total_leaks += leaks
        if args.verbose or leaks or hit < ref * 0.99:
            print("%-50s recall %.1f%% leaks %d" % (name, 100 * hit / max(ref, 1), leaks))
    recall = 100 * total_hit / max(total_ref, 1)
    floor, ceiling = FLOORS[label]
    print("%s: %d pages, no pdf %d, recall %.2f%% (floor %.1f%%), leaks %d (at most %d)"
          % (label, len(paths), no_pdf, recall, floor, total_leaks, ceiling))
    return no_pdf == 0 and recall + 1e-9 >= floor and total_leaks <= ceiling


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kwilt", required=True)
    parser.add_argument("--root", required=True, help="the project's source tree")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    args.root = os.path.abspath(args.root)
    args.kwilt = os.path.abspath(args.kwilt)
    args.texinputs = os.path.join(args.root, "tex")
    missing = [t for t in ("groff", "pdflatex", "pdftotext") if shutil.which(t) is None]
    if missing:
        print("SKIP: %s not installed (Debian: groff, texlive-latex-recommended, "
              "poppler-utils)" % ", ".join(missing))
        return SKIP
    shared = os.path.join(os.path.dirname(args.root), "shared")
    tool = os.path.join(shared, "tools", "fidelity.py")
    if not os.path.isfile(tool):
        print("SKIP: no fidelity tool at %s" % tool)
        return SKIP
    m = load_measure(tool)
    sets = []
    corpus = os.path.join(shared, "corpus", "man")
    if os.path.isdir(corpus):
        sets.append(("corpus", sorted(os.path.join(corpus, e) for e in os.listdir(corpus)
                                      if e.endswith(".man"))))
    unpacked = tempfile.mkdtemp(prefix="kwilt-pages-")
    try:
        for label, entries in (("installed", GROFF_PAGES), ("mdoc", MDOC_PAGES)):
            pages = unpack(entries, unpacked)
            if pages:
                sets.append((label, pages))
        if not sets:
            print("SKIP: neither the corpus nor the named installed manual pages")
            return SKIP
        ok = True
        for label, paths in sets:
            ok = check_set(args, m, label, paths) and ok
    finally:
        shutil.rmtree(unpacked, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
