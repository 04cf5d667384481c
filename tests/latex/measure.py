"""The shared fidelity tool (../shared/tools/fidelity.py) loaded as a module
for the fidelity tests of manual pages and papers."""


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
