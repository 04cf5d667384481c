"""The shared fidelity tool (../shared/tools/fidelity.py) loaded as a module
for the fidelity tests of manual pages and papers, and the measure of one
document that both take."""
import collections


def load_measure(path):
    """The fidelity tool's functions, without running its command line."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    source = source.replace("\nmain()\n", "\n")
    namespace = {"__name__": "fidelity"}
    exec(compile(source, path, "exec"), namespace)
    for name in ("words", "reference", "kwilt_page", "LEAK"):
        if name not in namespace:
            raise RuntimeError("%s has no %s" % (path, name))
    return namespace


def unindented(text):
    return "\n".join(l.lstrip() for l in text.split("\n"))


def measure(m, command, texdir, outdir, path, man):
    """(reference words, words found, leaks beyond groff's); the last two
    None when there is no PDF."""
    ref_text = m["reference"](path, man)
    ref = m["words"](ref_text)
    try:
        page = m["kwilt_page"](command, texdir, outdir, path, man)
    except OSError:  # a PDF without text to read back
        page = None
    if page is None:
        return sum(ref.values()), None, None
    kw = m["words"](page)
    hit = sum(min(n, kw[w]) for w, n in ref.items())
    # Papers about troff show its source and manual pages quote it: only what
    # groff's page lacks is a leak. groff indents its lines, so its
    # line-start forms are compared unindented; a paper's page is too.
    ref_leaks = collections.Counter(m["LEAK"].findall(unindented(ref_text)))
    if not man:
        page = unindented(page)
    leaks = collections.Counter(m["LEAK"].findall(page)) - ref_leaks
    return sum(ref.values()), hit, sum(leaks.values())
