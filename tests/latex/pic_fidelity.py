#!/usr/bin/env python3
"""Pictures read with -g must put their labels where groff puts them.

The fixture (pictures.ms) holds pictures whose labels are words of their
own; each picture has an invisible frame of known size with a label at its
lower left and upper right corners. The fixture is rendered by groff
(`groff -p -ms -Tpdf`) and by kwilt -g and pdflatex, and every word is
found on both pages with `pdftotext -bbox`. For each picture:

  - every picture must be drawn (a tikzpicture each, no picture kept as a
    comment) and the PDF made without a LaTeX error;
  - the frame's corner labels must be as far apart as the frame is wide and
    high, scaled as the picture is, on both pages (within 2%);
  - every other label, placed relative to the frame's corners and measured
    in inches of the frame, must be where groff's is, within TOLERANCE:
    its middle for a centred label, its left or right end for one set
    ljust or rjust, the foot of its box for the height.

Exit status 77 means skipped (CTest's SKIP_RETURN_CODE): no groff,
pdflatex, TikZ or pdftotext.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
TOLERANCE = 0.06  # inches
# Each picture: its corner labels, the frame's width and height in inches,
# the scale .PS gives it, and its other labels.
PICTURES = [
    ("firstsw", "firstne", 5.0, 1.5, 1.0,
     ["source", "stage", "twoline", "over", "under", "sink", "leftie", "rightie"]),
    ("secondsw", "secondne", 4.0, 2.0, 1.0,
     ["alphabox", "alphacap", "betabox", "betacap", "midpoint", "gamma", "corner", "dot1", "dot2", "dot3"]),
    ("thirdsw", "thirdne", 4.0, 2.0, 0.75, ["arcmid", "splinetext", "upper"]),
    ("fourthsw", "fourthne", 3.0, 2.5, 1.0, ["downone", "downtwo", "upone", "uptwo", "chopped"]),
]
# Labels set ljust or rjust; the others are centred on their place.
JUSTIFIED = {"leftie": "l", "corner": "l", "rightie": "r"}


def words(pdf):
    """Each word of the PDF: page, left, top, right, bottom (points)."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, timeout=120).stdout
    found, page = {}, 0
    for m in re.finditer(r'<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>',
                         out):
        if m.group(0) == "<page ":
            page += 1
            continue
        box = (page,) + tuple(float(m.group(k)) for k in range(1, 5))
        found.setdefault(m.group(5), []).append(box)
    return found


def point_of(word, box):
    page, left, top, right, bottom = box
    side = JUSTIFIED.get(word)
    x = left if side == "l" else right if side == "r" else (left + right) / 2
    return page, x, bottom


def placed(found, sw, ne, width, height, names):
    """The labels of one picture in inches of its frame from its lower left
    corner (those found once, on the page of its corners), and the frame as
    measured in points (width, height)."""
    if len(found.get(sw, [])) != 1 or len(found.get(ne, [])) != 1:
        return None, None
    psw, xsw, ysw = point_of(sw, found[sw][0])
    pne, xne, yne = point_of(ne, found[ne][0])
    if psw != pne or xne == xsw or yne == ysw:
        return None, None
    labels = {}
    for word in names:
        boxes = found.get(word, [])
        if len(boxes) != 1:
            continue
        page, x, y = point_of(word, boxes[0])
        if page == psw:
            labels[word] = ((x - xsw) / (xne - xsw) * width, (y - ysw) / (yne - ysw) * height)
    return labels, (xne - xsw, ysw - yne)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kwilt", required=True)
    parser.add_argument("--root", required=True, help="the project's source tree")
    args = parser.parse_args()
    missing = [t for t in ("groff", "pdflatex", "pdftotext", "kpsewhich") if shutil.which(t) is None]
    if missing:
        print("SKIP: %s not installed (Debian: groff, texlive-latex-base, poppler-utils)" % ", ".join(missing))
        return SKIP
    if subprocess.run(["kpsewhich", "tikz.sty"], capture_output=True, text=True).stdout.strip() == "":
        print("SKIP: no tikz.sty (Debian: texlive-pictures)")
        return SKIP
    root = os.path.abspath(args.root)
    fixture = os.path.join(root, "tests", "latex", "pictures.ms")
    expected_pictures = sum(1 for line in open(fixture) if line.startswith(".PS"))
    outdir = tempfile.mkdtemp(prefix="kwilt-pic-fidelity-")
    failures = []
    compared, worst = 0, 0.0
    try:
        groff_pdf = os.path.join(outdir, "groff.pdf")
        with open(groff_pdf, "wb") as f:
            subprocess.run(["groff", "-p", "-ms", "-Tpdf", "-P-pletter", fixture], stdout=f,
                           stderr=subprocess.DEVNULL, timeout=120, env=dict(os.environ, LC_ALL="C.UTF-8"))
        run = subprocess.run([os.path.abspath(args.kwilt), "-g", fixture], capture_output=True, text=True,
                             timeout=60)
        tex = os.path.join(outdir, "kwilt.tex")
        with open(tex, "w") as f:
            f.write(run.stdout)
        drawn = run.stdout.count("\\begin{tikzpicture}")
        if drawn != expected_pictures or run.stderr:
            failures.append("%d of %d pictures drawn; messages: %s" % (drawn, expected_pictures, run.stderr.strip()))
        latex = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "kwilt.tex"], cwd=outdir,
                               capture_output=True, text=True, timeout=300,
                               env=dict(os.environ, TEXINPUTS=os.path.join(root, "tex") + ":"))
        kwilt_pdf = os.path.join(outdir, "kwilt.pdf")
        if latex.returncode != 0 or not os.path.exists(kwilt_pdf):
            errors = [l for l in latex.stdout.splitlines() if l.startswith("!")]
            print("FAIL: pdflatex: %s" % "; ".join(errors[:3]))
            return 1
        if not os.path.exists(groff_pdf) or os.path.getsize(groff_pdf) == 0:
            print("SKIP: groff made no PDF (gropdf missing?)")
            return SKIP
        reference, ours = words(groff_pdf), words(kwilt_pdf)
        for sw, ne, width, height, scale, names in PICTURES:
            ref, ref_frame = placed(reference, sw, ne, width, height, names)
            got, got_frame = placed(ours, sw, ne, width, height, names)
            if ref is None:
                print("SKIP: groff's page lacks the corners of %s" % sw)
                return SKIP
            if got is None:
                failures.append("%s: the frame's corner labels are not on kwilt's page" % sw)
                continue
            for name, frame in (("groff", ref_frame), ("kwilt", got_frame)):
                want = (width * 72 * scale, height * 72 * scale)
                if any(abs(m - w) > 0.02 * w for m, w in zip(frame, want)):
                    failures.append("%s: %s's frame is %.1f x %.1f pt, not %.1f x %.1f" % (sw, name, *frame, *want))
            for word in names:
                if word not in ref:
                    print("SKIP: groff's page lacks the label %s" % word)
                    return SKIP
                if word not in got:
                    failures.append("%s: label %s missing" % (sw, word))
                    continue
                x, y = ref[word]
                gx, gy = got[word]
                compared += 1
                worst = max(worst, abs(gx - x), abs(gy - y))
                if abs(gx - x) > TOLERANCE or abs(gy - y) > TOLERANCE:
                    failures.append("%s: %s at (%.3f, %.3f), groff's at (%.3f, %.3f)" % (sw, word, gx, gy, x, y))
    finally:
        shutil.rmtree(outdir, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    print("%d pictures, %d labels compared, %d failures; the farthest %.3f in from groff's"
          % (len(PICTURES), compared, len(failures), worst))
    return 1 if failures or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
