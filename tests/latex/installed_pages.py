"""Installed manual pages that the tests read, named so that every machine
measures the same pages. Each comes from a package that scripts/deps.sh
installs (directly or as a dependency) or from Debian's required packages,
so it exists wherever the tests run; a page that is absent is skipped with
a message, and a set with no page at all is skipped. Each entry is
(package, path under /usr/share/man)."""

import gzip
import os

MAN_ROOT = "/usr/share/man"

# Read with -g: an even spread over the pages of sections 1, 5 and 8, so
# that each common generator (DocBook, pod2man, help2man, hand-written
# pages) appears many times.
GROFF_PAGES = [
    ("groff", "man1/addftinfo.1.gz"),
    ("apt", "man8/apt-cdrom.8.gz"),
    ("apt", "man5/apt_preferences.5.gz"),
    ("bash", "man1/bashbug.1.gz"),
    ("ncurses-bin", "man1/captoinfo.1.gz"),
    ("util-linux", "man1/choom.1.gz"),
    ("perl", "man1/corelist.1.gz"),
    ("coreutils", "man1/date.1.gz"),
    ("adduser", "man8/deluser.8.gz"),
    ("dpkg", "man1/dpkg-deb.1.gz"),
    ("texlive-binaries", "man1/dt2dv.1.gz"),
    ("texlive-binaries", "man1/dvipos.1.gz"),
    ("e2fsprogs", "man8/e2mmpstatus.8.gz"),
    ("texlive-base", "man1/etex.1.gz"),
    ("e2fsprogs", "man8/filefrag.8.gz"),
    ("procps", "man1/free.1.gz"),
    ("texlive-binaries", "man1/gftopk.1.gz"),
    ("binutils-common", "man1/gprofng.1.gz"),
    ("groff", "man1/grolbp.1.gz"),
    ("passwd", "man5/gshadow.5.gz"),
    ("hostname", "man1/hostname.1.gz"),
    ("util-linux", "man1/ionice.1.gz"),
    ("texlive-binaries", "man1/kpsewhich.1.gz"),
    ("groff", "man5/lj4_font.5.gz"),
    ("util-linux", "man8/lsblk.8.gz"),
    ("texlive-binaries", "man1/makeindex.1.gz"),
    ("coreutils", "man1/mkfifo.1.gz"),
    ("util-linux", "man8/mkswap.8.gz"),
    ("coreutils", "man1/mv.1.gz"),
    ("groff-base", "man1/nroff.1.gz"),
    ("libpam-runtime", "man5/pam.conf.5.gz"),
    ("libpam-modules", "man8/pam_issue.8.gz"),
    ("libpam-modules", "man8/pam_permit.8.gz"),
    ("libpam-modules-bin", "man8/pam_timestamp_check.8.gz"),
    ("passwd", "man1/passwd.1.gz"),
    ("poppler-utils", "man1/pdfinfo.1.gz"),
    ("poppler-utils", "man1/pdfunite.1.gz"),
    ("util-linux", "man8/pivot_root.8.gz"),
    ("texlive-binaries", "man1/pooltype.1.gz"),
    ("perl", "man1/ptargrep.1.gz"),
    ("python3.11", "man1/pygettext3.11.1.gz"),
    ("e2fsprogs", "man8/resize2fs.8.gz"),
    ("rpcsvc-proto", "man1/rpcgen.1.gz"),
    ("sensible-utils", "man1/select-editor.1.gz"),
    ("coreutils", "man1/sha1sum.1.gz"),
    ("groff-base", "man1/soelim.1.gz"),
    ("util-linux", "man1/su.1.gz"),
    ("t1utils", "man1/t1binary.1.gz"),
    ("debianutils", "man1/tempfile.1.gz"),
    ("texlive-binaries", "man1/tie.1.gz"),
    ("coreutils", "man1/true.1.gz"),
    ("ucf", "man5/ucf.conf.5.gz"),
    ("dpkg", "man1/update-alternatives.1.gz"),
    ("ncurses-bin", "man5/user_caps.5.gz"),
    ("passwd", "man8/useradd.8.gz"),
    ("procps", "man1/watch.1.gz"),
    ("xdg-utils", "man1/xdg-email.1.gz"),
    ("gzip", "man1/zforce.1.gz"),
]

# Pages written with the BSD mdoc macros.
MDOC_PAGES = [
    ("dash", "man1/dash.1.gz"),
    ("texlive-binaries", "man1/synctex.1.gz"),
    ("libcrypt-dev", "man5/crypt.5.gz"),
    ("sysvinit-utils", "man5/init-d-script.5.gz"),
    ("libtirpc-common", "man5/netconfig.5.gz"),
]

# Read with the default translation: section 1 pages within its 32 KB limit.
CLASSIC_PAGES = [
    ("texlive-binaries", "man1/afm2pl.1.gz"),
    ("apt", "man1/apt-transport-https.1.gz"),
    ("texlive-binaries", "man1/axohelp.1.gz"),
    ("coreutils", "man1/basenc.1.gz"),
    ("texlive-binaries", "man1/bibtex.original.1.gz"),
    ("gcc", "man1/c99-gcc.1.gz"),
    ("coreutils", "man1/chcon.1.gz"),
    ("coreutils", "man1/chmod.1.gz"),
    ("coreutils", "man1/cksum.1.gz"),
    ("coreutils", "man1/comm.1.gz"),
    ("coreutils", "man1/csplit.1.gz"),
    ("coreutils", "man1/date.1.gz"),
    ("debconf", "man1/debconf-apt-progress.1.gz"),
    ("debconf", "man1/debconf-show.1.gz"),
    ("tex-common", "man1/dh_installtex.1.gz"),
    ("coreutils", "man1/dirname.1.gz"),
    ("dpkg", "man1/dpkg-maintscript-helper.1.gz"),
    ("dpkg", "man1/dpkg-trigger.1.gz"),
    ("texlive-binaries", "man1/dvibook.1.gz"),
    ("texlive-binaries", "man1/dvilj.1.gz"),
    ("texlive-binaries", "man1/dviselect.1.gz"),
    ("binutils-common", "man1/dwp.1.gz"),
    ("coreutils", "man1/env.1.gz"),
    ("passwd", "man1/expiry.1.gz"),
    ("coreutils", "man1/false.1.gz"),
    ("coreutils", "man1/fold.1.gz"),
    ("libc-bin", "man1/getconf.1.gz"),
    ("texlive-binaries", "man1/gftype.1.gz"),
    ("binutils-common", "man1/gp-display-src.1.gz"),
    ("groff", "man1/gpinyin.1.gz"),
    ("groff", "man1/grodvi.1.gz"),
    ("groff", "man1/gropdf.1.gz"),
    ("groff", "man1/gxditview.1.gz"),
    ("util-linux", "man1/hardlink.1.gz"),
    ("coreutils", "man1/hostid.1.gz"),
    ("groff", "man1/indxbib.1.gz"),
    ("util-linux", "man1/ionice.1.gz"),
    ("coreutils", "man1/join.1.gz"),
    ("texlive-binaries", "man1/kpsestat.1.gz"),
    ("binutils-common", "man1/ld.gold.1.gz"),
    ("bsdutils", "man1/logger.1.gz"),
    ("e2fsprogs", "man1/lsattr.1.gz"),
    ("util-linux-extra", "man1/lsirq.1.gz"),
    ("make", "man1/make-first-existing-target.1.gz"),
    ("coreutils", "man1/md5sum.1.gz"),
    ("texlive-binaries", "man1/mft.1.gz"),
    ("texlive-binaries", "man1/mkindex.1.gz"),
    ("texlive-base", "man1/mktexlsr.1.gz"),
    ("util-linux", "man1/more.1.gz"),
    ("coreutils", "man1/mv.1.gz"),
    ("coreutils", "man1/nice.1.gz"),
    ("groff-base", "man1/nroff.1.gz"),
    ("texlive-binaries", "man1/opl2ofm.1.gz"),
    ("libpaper-utils", "man1/paperconf.1.gz"),
    ("texlive-binaries", "man1/pbibtex.1.gz"),
    ("texlive-binaries", "man1/pdfetex.1.gz"),
    ("texlive-binaries", "man1/pdfopen.1.gz"),
    ("poppler-utils", "man1/pdftocairo.1.gz"),
    ("texlive-binaries", "man1/pdftosrc.1.gz"),
    ("perl", "man1/perlivp.1.gz"),
    ("groff", "man1/pic2graph.1.gz"),
    ("texlive-binaries", "man1/pktype.1.gz"),
    ("perl", "man1/pod2html.1.gz"),
    ("texlive-binaries", "man1/pooltype.1.gz"),
    ("coreutils", "man1/printenv.1.gz"),
    ("texlive-binaries", "man1/ps2pk.1.gz"),
    ("texlive-binaries", "man1/ptftopl.1.gz"),
    ("python3-minimal", "man1/py3compile.1.gz"),
    ("python3.11-minimal", "man1/python3.11.1.gz"),
    ("coreutils", "man1/realpath.1.gz"),
    ("coreutils", "man1/rm.1.gz"),
    ("groff", "man1/roff2ps.1.gz"),
    ("util-linux", "man1/runuser.1.gz"),
    ("bsdutils", "man1/scriptreplay.1.gz"),
    ("sensible-utils", "man1/sensible-editor.1.gz"),
    ("util-linux", "man1/setterm.1.gz"),
    ("coreutils", "man1/sha384sum.1.gz"),
    ("binutils-common", "man1/size.1.gz"),
    ("coreutils", "man1/sort.1.gz"),
    ("perl", "man1/streamzip.1.gz"),
    ("coreutils", "man1/sum.1.gz"),
    ("t1utils", "man1/t1binary.1.gz"),
    ("coreutils", "man1/tac.1.gz"),
    ("groff-base", "man1/tbl.1.gz"),
    ("texlive-binaries", "man1/tex2aspc.1.gz"),
    ("texlive-latex-recommended", "man1/thumbpdf.1.gz"),
    ("ncurses-bin", "man1/toe.1.gz"),
    ("groff-base", "man1/troff.1.gz"),
    ("coreutils", "man1/tsort.1.gz"),
    ("coreutils", "man1/tty.1.gz"),
    ("ucf", "man1/ucfr.1.gz"),
    ("coreutils", "man1/uniq.1.gz"),
    ("procps", "man1/uptime.1.gz"),
    ("texlive-binaries", "man1/vlna.1.gz"),
    ("coreutils", "man1/wc.1.gz"),
    ("coreutils", "man1/whoami.1.gz"),
    ("xdg-utils", "man1/xdg-email.1.gz"),
    ("xdg-utils", "man1/xdg-settings.1.gz"),
    ("coreutils", "man1/yes.1.gz"),
    ("gzip", "man1/zless.1.gz"),
]


def unpack(entries, folder, report=print):
    """Decompresses the named pages into folder; returns their paths and
    reports each absent page."""
    paths = []
    for package, page in entries:
        source = os.path.join(MAN_ROOT, page)
        if not os.path.isfile(source):
            report("absent, skipped: %s (package %s)" % (source, package))
            continue
        target = os.path.join(folder, os.path.basename(page)[:-3])
        with gzip.open(source, "rb") as src, open(target, "wb") as dst:
            dst.write(src.read())
        paths.append(target)
    return paths
