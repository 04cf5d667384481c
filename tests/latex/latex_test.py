#!/usr/bin/env python3
"""End-to-end tests: kwilt's output must compile with a real LaTeX.

Each document is converted with kwilt and compiled with
`latex -interaction=nonstopmode -halt-on-error` against the style files in
tex/. The examples and the manual page must all compile; for the corpus of
real documents and the installed manual pages named in installed_pages.py the share that
compiles must not fall below the floor measured when the styles were made.
A few small documents are typeset to PDF and read back with pdftotext, so
that what the styles put on the page is checked, not only that it compiles.
Exit status 77 means skipped (CTest's SKIP_RETURN_CODE).
"""

import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from installed_pages import CLASSIC_PAGES, unpack

SKIP = 77
# Shares of documents that compiled when these floors were set; a change
# that makes fewer documents compile fails the test.
CORPUS_MS_FLOOR = 0.77   # 27 of 35
CORPUS_MAN_FLOOR = 0.86  # 13 of 15
MANPAGES_FLOOR = 0.99    # 100 of 100
LATEX_TIMEOUT = 120


def run_kwilt(kwilt, flags, source, workdir):
    """Converts source into workdir/doc.tex; returns None or a failure text."""
    tex = os.path.join(workdir, "doc.tex")
    with open(tex, "wb") as out:
        proc = subprocess.run([kwilt, *flags, source], stdout=out,
                              stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    if proc.returncode < 0:
        return "kwilt crashed with signal %d" % -proc.returncode
    if proc.returncode != 0:
        return "kwilt exit status %d" % proc.returncode
    return None


def first_error(log_path):
    try:
        with open(log_path, "rb") as log:
            lines = log.read().decode("latin-1").splitlines()
    except OSError:
        return "no log"
    for i, line in enumerate(lines):
        if line.startswith("!"):
            return " / ".join(l.strip() for l in lines[i:i + 3])
    return None


def compile_tex(engine, workdir, texinputs):
    env = dict(os.environ, TEXINPUTS=texinputs + os.pathsep)
    cmd = [engine, "-interaction=nonstopmode", "-halt-on-error", "doc.tex"]
    if engine == "platex":
        cmd.insert(1, "-kanji=sjis")
    try:
        proc = subprocess.run(cmd, cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=LATEX_TIMEOUT)
    except subprocess.TimeoutExpired:
        return "LaTeX timed out"
    error = first_error(os.path.join(workdir, "doc.log"))
    if proc.returncode != 0 or error:
        return error or "LaTeX exit status %d" % proc.returncode
    written = "doc.pdf" if engine == "pdflatex" else "doc.dvi"
    if not os.path.exists(os.path.join(workdir, written)):
        return "no %s written" % written
    return None


def convert_and_compile(job):
    """job: (name, source, kwilt flags, engine, kwilt, texinputs)."""
    name, source, flags, engine, kwilt, texinputs = job
    workdir = tempfile.mkdtemp(prefix="kwilt-latex-")
    try:
        failure = run_kwilt(kwilt, flags, source, workdir)
        if failure is None:
            failure = compile_tex(engine, workdir, texinputs)
        return name, failure
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def run_jobs(jobs, jobs_at_once):
    with ThreadPoolExecutor(max_workers=jobs_at_once) as pool:
        return list(pool.map(convert_and_compile, jobs))


def report(results, verbose):
    for name, failure in results:
        if failure or verbose:
            print("%-40s %s" % (name, failure or "ok"))
    good = sum(1 for _, failure in results if failure is None)
    return good


def check_all(args, documents, engine):
    """Every document must compile."""
    jobs = [(name, src, flags, engine, args.kwilt, args.texinputs)
            for name, src, flags in documents]
    results = run_jobs(jobs, args.jobs)
    good = report(results, True)
    crashed = [n for n, f in results if f and f.startswith("kwilt crashed")]
    print("%d passed, %d failed" % (good, len(results) - good))
    return 0 if good == len(results) and not crashed else 1


def check_rate(args, label, documents, floor):
    """At least the share `floor` of the documents must compile, and kwilt
    must not crash on any of them."""
    jobs = [(name, src, flags, "latex", args.kwilt, args.texinputs)
            for name, src, flags in documents]
    results = run_jobs(jobs, args.jobs)
    good = report(results, args.verbose)
    rate = good / len(results)
    crashed = [n for n, f in results if f and f.startswith("kwilt crashed")]
    print("%s: %d of %d compile (%.1f%%), floor %.1f%%"
          % (label, good, len(results), 100 * rate, 100 * floor))
    ok = rate + 1e-9 >= floor and not crashed
    for name in crashed:
        print("kwilt crashed on %s" % name)
    return ok


def examples_mode(args):
    root = args.root
    docs = []
    examples = os.path.join(root, "examples")
    for entry in sorted(os.listdir(examples)):
        path = os.path.join(examples, entry)
        if entry.endswith(".ms"):
            docs.append((entry, path, []))
        elif entry.endswith(".1"):
            docs.append((entry, path, ["-m"]))
    docs.append(("docs/kwilt.1", os.path.join(root, "docs", "kwilt.1"), ["-m"]))
    return check_all(args, docs, "latex")


def japanese_mode(args):
    if shutil.which("platex") is None:
        print("SKIP: pLaTeX is not installed (Debian: texlive-lang-japanese); "
              "the Japanese manual page example is not compiled")
        return SKIP
    ja = os.path.join(args.root, "examples", "ja")
    docs = [("ja/" + e, os.path.join(ja, e), ["-m", "-j"])
            for e in sorted(os.listdir(ja)) if e.endswith(".1")]
    return check_all(args, docs, "platex")


# Small made-up documents for -g -j: a manual page and an ms paper, each
# with the Japanese words that must come back from the PDF. "表" and "ソ"
# hold a backslash as their second byte in Shift-JIS.
GROFF_JA_MAN = """.TH KIRUTO 1 2026-12-14 "kiruto 1.0" "ユーザーコマンド"
.SH 名前
kiruto \\- 布を縫い合わせる
.SH 説明
.B kiruto
は\\fIパッチ\\fRを縫い合わせて一枚のキルトにします。
.TP
.B \\-v
進み具合を表示します。
.SH 例
.nf
kiruto \\-v 赤.p 青.p
.fi
"""
GROFF_JA_MS = """.TL
キルトの縫い目について
.AU
山田花子
.NH
はじめに
.PP
正方形のパッチは四枚で一つの角を作ります。
ソフトな布は\\fB表\\fPと裏を確かめてから縫います。
.IP 1.
三角形は六枚で一つの角を作ります。
"""
GROFF_JA_WORDS = {
    "man": ["ユーザーコマンド", "布を縫い合わせる", "パッチ", "縫い合わせて一枚のキルトにします",
            "進み具合を表示します", "赤.p"],
    "ms": ["キルトの縫い目について", "山田花子", "はじめに", "正方形のパッチは四枚で",
           "ソフトな布は", "表と裏を確かめてから縫います", "三角形は六枚で"],
}


def groff_japanese_mode(args):
    """-g -j output of a manual page and a paper, in UTF-8, EUC-JP and
    Shift-JIS, through upLaTeX and dvipdfmx; the Japanese words must come
    back from pdftotext."""
    for tool in ("uplatex", "dvipdfmx", "pdftotext"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed (Debian: texlive-lang-japanese for "
                  "upLaTeX and dvipdfmx, poppler-utils for pdftotext)" % tool)
            return SKIP
    failures = []
    for kind, text, flags in (("man", GROFF_JA_MAN, ["-g", "-m", "-j"]),
                              ("ms", GROFF_JA_MS, ["-g", "-j"])):
        for code in ("utf-8", "euc-jp", "shift_jis"):
            name = "%s in %s" % (kind, code)
            workdir = tempfile.mkdtemp(prefix="kwilt-uplatex-")
            try:
                source = os.path.join(workdir, "in." + ("1" if kind == "man" else "ms"))
                with open(source, "wb") as f:
                    f.write(text.encode(code))
                failure = run_kwilt(args.kwilt, flags, source, workdir)
                if failure is None:
                    with open(os.path.join(workdir, "doc.tex"), "rb") as f:
                        if b"\\documentclass[uplatex" not in f.read():
                            failure = "no upLaTeX class in the output"
                if failure is None:
                    failure = compile_tex("uplatex", workdir, args.texinputs)
                if failure is None:
                    proc = subprocess.run(["dvipdfmx", "-q", "doc.dvi"], cwd=workdir,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.PIPE, timeout=LATEX_TIMEOUT)
                    if proc.returncode != 0:
                        failure = "dvipdfmx: " + proc.stderr.decode("utf-8", "replace")[-300:]
                if failure is None:
                    proc = subprocess.run(["pdftotext", "doc.pdf", "-"], cwd=workdir,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                          stderr=subprocess.DEVNULL, check=True)
                    page = re.sub(r"\s+", "", proc.stdout.decode("utf-8", "replace"))
                    missing = [w for w in GROFF_JA_WORDS[kind] if w not in page]
                    if missing:
                        failure = "missing from the PDF: %s" % ", ".join(missing)
                if failure:
                    failures.append((name, failure))
                elif args.verbose:
                    print("ok   " + name)
            finally:
                shutil.rmtree(workdir, ignore_errors=True)
    for name, failure in failures:
        print("FAIL %s: %s" % (name, failure))
    print("%d of 6 documents typeset with their Japanese text" % (6 - len(failures)))
    return 1 if failures else 0


def corpus_mode(args):
    corpus = os.path.join(os.path.dirname(args.root), "shared", "corpus")
    if not os.path.isdir(corpus):
        print("SKIP: no corpus at %s" % corpus)
        return SKIP
    ok = True
    for kind, flags, floor in (("ms", [], CORPUS_MS_FLOOR),
                               ("man", ["-m"], CORPUS_MAN_FLOOR)):
        folder = os.path.join(corpus, kind)
        if not os.path.isdir(folder):
            continue
        docs = [(kind + "/" + e, os.path.join(folder, e), flags)
                for e in sorted(os.listdir(folder))]
        if docs:
            ok = check_rate(args, "corpus " + kind, docs, floor) and ok
    return 0 if ok else 1


def typeset_words(kwilt, flags, source, texinputs):
    """Converts and typesets source with pdflatex; returns (pages, None) or
    (None, failure). Each page is a list of (word, xMin, xMax, yMin), the
    page's width as its last entry ("", width, width, 0)."""
    workdir = tempfile.mkdtemp(prefix="kwilt-typeset-")
    try:
        failure = run_kwilt(kwilt, flags, source, workdir)
        if failure is None:
            failure = compile_tex("pdflatex", workdir, texinputs)
        if failure:
            return None, failure
        proc = subprocess.run(["pdftotext", "-bbox", "doc.pdf", "-"], cwd=workdir,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, check=True)
        pages = []
        for page in proc.stdout.decode("utf-8").split("<page ")[1:]:
            width = float(re.match(r'width="([0-9.]+)"', page).group(1))
            pages.append([(html.unescape(text), float(x0), float(x1), float(y0))
                          for x0, y0, x1, text in
                          re.findall(r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)"'
                                     r'[^>]*>([^<]*)</word>', page)] + [("", width, width, 0)])
        return pages, None
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def x_of(pages, page, word):
    """Left edge of the first such word on that page (counted from 0), or
    None."""
    if page >= len(pages):
        return None
    return next((x for w, x, _, _ in pages[page] if w == word), None)


def check_display_indent_and_defines(pages):
    """A display whose .in outlasts its .DE, and eqn defines of \\sb, \\sp,
    \\Lambda and \\underline: returns the faults seen on the pages."""
    faults = []
    expected = [
        ["Before", "the", "display.", "Inside", "the", "display.",
         "After", "the", "display.",
         # Scripts stay scripts (their own words), "under" stays a rule, and
         # each defined body shows once, where its name is used.
         "x", "i", "+", "y", "2", "+", "SB", "+", "SP", "+", "\u039b", "+",
         "z", "+", "UL", "1"],
        ["Next", "page.", "2"],
    ]
    words = [[w for w, _, _, _ in page if w] for page in pages]
    if words != expected:
        faults.append("words %r, expected %r" % (words, expected))
    # After the display, on this page and the next, text starts at the
    # margin again.
    margin = x_of(pages, 0, "Before")
    for page, word in ((0, "After"), (1, "Next"), (0, "Inside")):
        x = x_of(pages, page, word)
        if margin is None or x is None:
            faults.append("no %s on page %d" % (word, page + 1))
        elif word == "Inside" and x < margin + 20:
            faults.append("the display is not indented")
        elif word != "Inside" and abs(x - margin) > 0.5:
            faults.append("%s starts at x=%.1f, the margin is at x=%.1f"
                          % (word, x, margin))
    return faults


def check_long_tag_and_list(pages):
    """A tag, a list and a synopsis wider than the line: every item of each
    is on the page, and no word runs into the right margin."""
    faults = []
    for page in pages:
        width = page[-1][1]
        beyond = [w for w, _, x1, _ in page if w and x1 > width - 36]
        if beyond:
            faults.append("words in the margin: %r" % beyond)
    words = re.findall(r"(?:item|key|opt)[0-9]+", " ".join(w for page in pages for w, _, _, _ in page))
    expected = (["item%02d" % i for i in range(1, 41)] + ["key%02d" % i for i in range(1, 41)]
                + ["opt%02d" % i for i in range(1, 31)])
    if words != expected:
        faults.append("words %r, expected %r" % (words, expected))
    return faults


def check_long_title(pages):
    """A title too long for the page head beside the manual's name: no
    word of a head or foot is printed over another."""
    faults = []
    for number, page in enumerate(pages):
        lines = {}
        for w, x0, x1, y in page:
            if w:
                lines.setdefault(round(y), []).append((x0, x1, w))
        for y, words in lines.items():
            words.sort()
            for (a0, a1, a), (b0, b1, b) in zip(words, words[1:]):
                if b0 < a1 - 0.5:
                    faults.append("page %d: %r over %r" % (number + 1, b, a))
    if not any(w.startswith("VERY_LONG") for page in pages for w, _, _, _ in page):
        faults.append("no title on the page")
    return faults


def check_marks_in_indents(pages):
    """Bullets and dashes in lists inside an indent or a tagged paragraph:
    each mark a word of its own, a space before its text."""
    faults = []
    words = [(w, x0, x1) for page in pages for w, x0, x1, _ in page if w]
    for k, (w, x0, x1) in enumerate(words):
        if w in ("alpha", "bravo", "charlie", "delta"):
            mark = words[k - 1] if k else ("", 0, 0)
            if mark[0] not in ("\u2022", "\u2014"):
                faults.append("%r follows %r, not its mark" % (w, mark[0]))
            elif x0 - mark[2] < 3:
                faults.append("%r is %.1fpt from its mark" % (w, x0 - mark[2]))
    if len(faults) == 0 and sum(w in ("alpha", "bravo", "charlie", "delta") for w, _, _ in words) != 4:
        faults.append("items missing: %r" % [w for w, _, _ in words])
    return faults


def check_ms_page_decoration(pages):
    """Heads of odd and even pages, none on the first; footnotes; a block
    display (-g): returns the faults seen on the pages."""
    faults = []
    words = [[w for w, _, _, _ in page if w] for page in pages]
    expected = [
        ["Paper", "ABSTRACT", "Abstract", "words.", "Text", "with", "a", "note", "1",
         "and", "one", "marked\u2020.", "short", "a", "longer", "line",
         "1", "The", "numbered", "note.", "\u2020", "The", "dagger", "note."],
        ["Even", "2", "Second", "page.", "Left", "Title"],
        ["Odd", "Title", "Third", "page.", "Odd", "3"],
    ]
    if words != expected:
        faults.append("words %r, expected %r" % (words, expected))
    margin = x_of(pages, 0, "Text")
    for page, word, right in ((1, "Even", False), (1, "Left", True), (2, "Odd", False)):
        x = x_of(pages, page, word)
        if margin is None or x is None:
            faults.append("no %s on page %d" % (word, page + 1))
        elif right != (x > margin + 300):
            faults.append("%s on page %d at x=%.1f" % (word, page + 1, x))
    # The block's lines start together, the block about the middle of the line.
    short = x_of(pages, 0, "short")
    starts = [x for w, x, _, _ in pages[0] if w == "a"] if pages else []
    if short is None or not any(abs(x - short) < 0.5 for x in starts):
        faults.append("the block display's lines do not start together")
    elif margin is not None and not margin + 150 < short < margin + 250:
        faults.append("the block display starts at x=%.1f" % short)
    return faults


def check_ms_spans_contents_pages(pages):
    """Vertical spans at the middle, top and bottom of their rows; a contents
    entry's leaders and page number at the margin; page numbers from .pn
    and .bp N (-g): returns the faults seen on the pages."""
    faults = []
    if len(pages) != 3:
        return ["%d pages, expected 3" % len(pages)]

    def y_of(word):
        return next((y for w, _, _, y in pages[0] if w == word), None)

    for span, row in (("mid", "bravo"), ("top", "alpha"), ("low", "charlie")):
        ys, yr = y_of(span), y_of(row)
        if ys is None or yr is None or abs(ys - yr) > 1:
            faults.append("%s at y=%s, not on the line of %s (y=%s)" % (span, ys, row, yr))
    margin = max((x1 for w, _, x1, y in pages[0] if w and y == y_of("Opening")), default=None)
    entry = next(((x1, y) for w, _, x1, y in pages[0] if w == "Entry"), None)
    page = next(((x0, x1) for w, x0, x1, y in pages[0] if w == "7" and entry and y == entry[1]), None)
    if margin is None or entry is None or page is None:
        faults.append("no opening line, contents entry or its page number")
    else:
        if abs(page[1] - margin) > 1:
            faults.append("page number ends at x=%.1f, the margin is at x=%.1f" % (page[1], margin))
        dots = [x0 for w, x0, _, y in pages[0] if w == "." and y == entry[1]]
        if len(dots) < 20 or min(dots) < entry[0] or max(dots) > page[0]:
            faults.append("%d leader dots between the entry and its page number" % len(dots))
    heads = [next((w for w, _, _, _ in p if w.startswith("-")), None) for p in pages[1:]]
    if heads != ["-10-", "-20-"]:
        faults.append("page heads %r, expected ['-10-', '-20-']" % heads)
    return faults


def check_bracketed_tags(pages):
    """Tags holding a closing bracket: each tag is one word at the margin
    and its text begins beside it, on the same line."""
    faults = []
    words = pages[0] if pages else []
    for tag, text in (("--[no-]pager", "Sends"), ("--dump[=FILE]", "Dumps")):
        at = next(((x0, y) for w, x0, _, y in words if w == tag), None)
        beside = next(((x0, y) for w, x0, _, y in words if w == text), None)
        if at is None or beside is None:
            faults.append("%s or %s is not on the page" % (tag, text))
        elif abs(at[1] - beside[1]) > 1 or beside[0] <= at[0]:
            faults.append("%s is not beside its tag %s" % (text, tag))
    return faults


def check_indent_spacing(pages):
    """Above a paragraph macro's block at the start of .RS there is the
    paragraph distance; after .RE and after plain text at .RS there is
    none; .sp after .RE leaves space."""
    words = pages[0] if pages else []
    y = {w: y0 for w, _, _, y0 in words if w in ("aaa", "bbb", "ccc", "ddd", "fff", "ggg", "hhh", "iii", "jjj")}
    if len(y) < 9:
        return ["words missing: %r" % sorted(y)]
    line = y["hhh"] - y["ggg"]          # no space: one line apart
    faults = []
    for a, b in (("aaa", "bbb"), ("ccc", "ddd"), ("iii", "jjj")):
        if y[b] - y[a] < line + 2:
            faults.append("no paragraph distance between %s and %s" % (a, b))
    for a, b in (("bbb", "ccc"), ("ddd", "fff"), ("fff", "ggg")):
        if abs((y[b] - y[a]) - line) > 0.5:
            faults.append("space between %s and %s" % (a, b))
    return faults


def check_drawn_lines(pages):
    """\\l draws over its length: the rule leaves an inch between its
    neighbours, and the dots fill an inch."""
    words = pages[0] if pages else []
    faults = []
    c = next((x1 for w, _, x1, _ in words if w == "ccc"), None)
    d = next((x0 for w, x0, _, _ in words if w == "ddd"), None)
    if c is None or d is None:
        faults.append("ccc or ddd is not on the page")
    elif abs((d - c) - 72) > 3:
        faults.append("the rule is %.1fpt long, not 72" % (d - c))
    dotted = "".join(w for w, _, _, _ in words if w.startswith("eee") or w.endswith("fff"))
    if dotted.count(".") < 20:
        faults.append("no line of dots between eee and fff: %r" % dotted)
    return faults


def check_symbols(pages):
    """Every character the writer sets by a command compiles, in text and
    in an equation (Times's mathematics lacks some of LaTeX's names)."""
    words = [w for page in pages for w, _, _, _ in page]
    return [] if "end" in words else ["the page does not reach its last word"]


TYPESET_CHECKS = [
    ("indent_spacing.man", ["-g", "-m"], check_indent_spacing),
    ("bracketed_tags.man", ["-g", "-m"], check_bracketed_tags),
    ("drawn_lines.man", ["-g", "-m"], check_drawn_lines),
    ("symbols.man", ["-g", "-m"], check_symbols),
    ("display_indent_and_defines.ms", [], check_display_indent_and_defines),
    ("long_tag_and_list.man", ["-g", "-m"], check_long_tag_and_list),
    ("long_title.man", ["-g", "-m"], check_long_title),
    ("marks_in_indents.man", ["-g", "-m"], check_marks_in_indents),
    ("ms_page_decoration.ms", ["-g"], check_ms_page_decoration),
    ("ms_spans_contents_pages.ms", ["-g"], check_ms_spans_contents_pages),
]


def typeset_mode(args):
    if shutil.which("pdflatex") is None or shutil.which("pdftotext") is None:
        print("pdflatex or pdftotext is not installed "
              "(Debian: texlive-latex-base, poppler-utils)")
        return 1
    folder = os.path.dirname(os.path.abspath(__file__))
    failed = 0
    for name, flags, check in TYPESET_CHECKS:
        pages, failure = typeset_words(args.kwilt, flags, os.path.join(folder, name),
                                       args.texinputs)
        faults = [failure] if failure else check(pages)
        print("%-40s %s" % (name, "; ".join(faults) or "ok"))
        failed += bool(faults)
    print("%d passed, %d failed" % (len(TYPESET_CHECKS) - failed, failed))
    return 1 if failed else 0


def manpages_mode(args):
    unpacked = tempfile.mkdtemp(prefix="kwilt-man-")
    try:
        pages = unpack(CLASSIC_PAGES, unpacked)
        if not pages:
            print("SKIP: none of the named manual pages is installed")
            return SKIP
        docs = [(os.path.basename(p), p, ["-m"]) for p in pages]
        ok = check_rate(args, "manual pages", docs, MANPAGES_FLOOR)
    finally:
        shutil.rmtree(unpacked, ignore_errors=True)
    return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("mode", choices=["examples", "japanese", "typeset", "corpus",
                                         "manpages", "groff_japanese"])
    parser.add_argument("--kwilt", required=True)
    parser.add_argument("--root", required=True, help="the project's source tree")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    args.root = os.path.abspath(args.root)
    args.kwilt = os.path.abspath(args.kwilt)
    args.texinputs = os.path.join(args.root, "tex")
    if args.mode not in ("japanese", "groff_japanese") and shutil.which("latex") is None:
        print("latex is not installed (Debian: texlive-latex-base)")
        return 1
    return {"examples": examples_mode, "japanese": japanese_mode,
            "typeset": typeset_mode, "corpus": corpus_mode,
            "manpages": manpages_mode,
            "groff_japanese": groff_japanese_mode}[args.mode](args)


if __name__ == "__main__":
    sys.exit(main())
