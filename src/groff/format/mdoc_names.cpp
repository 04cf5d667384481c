// The standards and libraries that groff's mdoc names: the texts are what
// its .St and .Lb print, so that a page reads as it does there.
#include "groff/format/mdoc_names.h"

#include <algorithm>
#include <array>

namespace kwilt::groff::format::mdoc {

namespace {

// One table entry, pairing a lookup key with the troff text printed for it. Both views refer to
// string literals, which have static storage, so any view returned from a lookup stays valid for
// the whole run.
struct Name {
    // Keys are compared byte by byte with string_view's operator<. A standard's key keeps its
    // leading dash (as in "-p1003.1-2008"); a library's key is the bare name (as in "libc").
    std::string_view key, text;
};

// Both sorted by key (byte order) for the binary search.
constexpr auto standards = std::to_array<Name>({
    {"-ansiC", "ANSI X3.159-1989 (\\(lqANSI\\~C89\\(rq)"},
    {"-ansiC-89", "ANSI X3.159-1989 (\\(lqANSI\\~C89\\(rq)"},
    {"-ieee1275-94", "IEEE Std 1275-1994 (\\(lqOpen Firmware\\(rq)"},
    {"-ieee754", "IEEE Std 754-1985"},
    {"-iso8601", "ISO 8601"},
    {"-iso8802-3", "ISO/IEC 8802-3:1989"},
    {"-iso9945-1-90", "ISO/IEC 9945-1:1990 (\\(lqPOSIX.1\\(rq)"},
    {"-iso9945-1-96", "ISO/IEC 9945-1:1996 (\\(lqPOSIX.1\\(rq)"},
    {"-iso9945-2-93", "ISO/IEC 9945-2:1993 (\\(lqPOSIX.2\\(rq)"},
    {"-isoC", "ISO/IEC 9899:1990 (\\(lqISO\\~C90\\(rq)"},
    {"-isoC-2011", "ISO/IEC 9899:2011 (\\(lqISO\\~C11\\(rq)"},
    {"-isoC-90", "ISO/IEC 9899:1990 (\\(lqISO\\~C90\\(rq)"},
    {"-isoC-99", "ISO/IEC 9899:1999 (\\(lqISO\\~C99\\(rq)"},
    {"-isoC-amd1", "ISO/IEC 9899/AMD1:1995 (\\(lqISO\\~C90, Amendment 1\\(rq)"},
    {"-isoC-tcor1", "ISO/IEC 9899/TCOR1:1994 (\\(lqISO\\~C90, Technical Corrigendum 1\\(rq)"},
    {"-isoC-tcor2", "ISO/IEC 9899/TCOR2:1995 (\\(lqISO\\~C90, Technical Corrigendum 2\\(rq)"},
    {"-p1003.1", "IEEE Std 1003.1 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1-2001", "IEEE Std 1003.1-2001 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1-2004", "IEEE Std 1003.1-2004 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1-2008", "IEEE Std 1003.1-2008 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1-88", "IEEE Std 1003.1-1988 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1-90", "ISO/IEC 9945-1:1990 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1-96", "ISO/IEC 9945-1:1996 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1b", "IEEE Std 1003.1b (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1b-93", "IEEE Std 1003.1b-1993 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1c-95", "IEEE Std 1003.1c-1995 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1g-2000", "IEEE Std 1003.1g-2000 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.1i-95", "IEEE Std 1003.1i-1995 (\\(lqPOSIX.1\\(rq)"},
    {"-p1003.2", "IEEE Std 1003.2 (\\(lqPOSIX.2\\(rq)"},
    {"-p1003.2-92", "IEEE Std 1003.2-1992 (\\(lqPOSIX.2\\(rq)"},
    {"-p1003.2a-92", "IEEE Std 1003.2a-1992 (\\(lqPOSIX.2\\(rq)"},
    {"-susv2", "Version\\~2 of the Single UNIX Specification (\\(lqSUSv2\\(rq)"},
    {"-susv3", "Version\\~3 of the Single UNIX Specification (\\(lqSUSv3\\(rq)"},
    {"-svid4", "System\\~V Interface Definition, Fourth Edition (\\(lqSVID4\\(rq)"},
    {"-xbd5", "X/Open Base Definitions Issue\\~5 (\\(lqXBD5\\(rq)"},
    {"-xcu5", "X/Open Commands and Utilities Issue\\~5 (\\(lqXCU5\\(rq)"},
    {"-xcurses4.2", "X/Open Curses Issue\\~4, Version\\~2 (\\(lqXCURSES4.2\\(rq)"},
    {"-xns5", "X/Open Networking Services Issue\\~5 (\\(lqXNS5\\(rq)"},
    {"-xns5.2", "X/Open Networking Services Issue\\~5.2 (\\(lqXNS5.2\\(rq)"},
    {"-xpg3", "X/Open Portability Guide Issue\\~3 (\\(lqXPG3\\(rq)"},
    {"-xpg4", "X/Open Portability Guide Issue\\~4 (\\(lqXPG4\\(rq)"},
    {"-xpg4.2", "X/Open Portability Guide Issue\\~4, Version\\~2 (\\(lqXPG4.2\\(rq)"},
    {"-xsh5", "X/Open System Interfaces and Headers Issue\\~5 (\\(lqXSH5\\(rq)"},
});

// Also sorted in byte order, which is why "libSystem" comes first: 'S' (0x53) sorts before every
// lowercase letter, so it precedes "libarchive".
constexpr auto libraries = std::to_array<Name>({
    {"libSystem", "System Library (libSystem, \\-lSystem)"},
    {"libarchive", "Reading and Writing Streaming Archives Library (libarchive, \\-larchive)"},
    {"libarm", "ARM Architecture Library (libarm, \\-larm)"},
    {"libarm32", "ARM32 Architecture Library (libarm32, \\-larm32)"},
    {"libbluetooth", "Bluetooth Library (libbluetooth, \\-lbluetooth)"},
    {"libbsm", "Basic Security Module Library (libbsm, \\-lbsm)"},
    {"libc", "Standard C\\~Library (libc, \\-lc)"},
    {"libc_r", "Reentrant C\\~Library (libc_r, \\-lc_r)"},
    {"libcalendar", "Calendar Arithmetic Library (libcalendar, \\-lcalendar)"},
    {"libcam", "Common Access Method User Library (libcam, \\-lcam)"},
    {"libcdk", "Curses Development Kit Library (libcdk, \\-lcdk)"},
    {"libcipher", "FreeSec Crypt Library (libcipher, \\-lcipher)"},
    {"libcompat", "Compatibility Library (libcompat, \\-lcompat)"},
    {"libcrypt", "Crypt Library (libcrypt, \\-lcrypt)"},
    {"libcurses", "Curses Library (libcurses, \\-lcurses)"},
    {"libdevinfo", "Device and Resource Information Utility Library (libdevinfo, \\-ldevinfo)"},
    {"libdevstat", "Device Statistics Library (libdevstat, \\-ldevstat)"},
    {"libdisk", "Interface to Slice and Partition Labels Library (libdisk, \\-ldisk)"},
    {"libdwarf", "DWARF Access Library (libdwarf, \\-ldwarf)"},
    {"libedit", "Command Line Editor Library (libedit, \\-ledit)"},
    {"libelf", "ELF Access Library (libelf, \\-lelf)"},
    {"libevent", "Event Notification Library (libevent, \\-levent)"},
    {"libfetch", "File Transfer Library for URLs (libfetch, \\-lfetch)"},
    {"libform", "Curses Form Library (libform, \\-lform)"},
    {"libgeom", "Userland API Library for kernel GEOM subsystem (libgeom, \\-lgeom)"},
    {"libgpib", "General-Purpose Instrument Bus (GPIB) library (libgpib, \\-lgpib)"},
    {"libi386", "i386 Architecture Library (libi386, \\-li386)"},
    {"libintl", "Internationalized Message Handling Library (libintl, \\-lintl)"},
    {"libipsec", "IPsec Policy Control Library (libipsec, \\-lipsec)"},
    {"libipx", "IPX Address Conversion Support Library (libipx, \\-lipx)"},
    {"libiscsi", "iSCSI protocol library (libiscsi, \\-liscsi)"},
    {"libjail", "Jail Library (libjail, \\-ljail)"},
    {"libkiconv", "Kernel side iconv library (libkiconv, \\-lkiconv)"},
    {"libkse", "N:M Threading Library (libkse, \\-lkse)"},
    {"libkvm", "Kernel Data Access Library (libkvm, \\-lkvm)"},
    {"libm", "Math Library (libm, \\-lm)"},
    {"libm68k", "m68k Architecture Library (libm68k, \\-lm68k)"},
    {"libmagic", "Magic Number Recognition Library (libmagic, \\-lmagic)"},
    {"libmd", "Message Digest (MD4, MD5, etc.) Support Library (libmd, \\-lmd)"},
    {"libmemstat", "Kernel Memory Allocator Statistics Library (libmemstat, \\-lmemstat)"},
    {"libmenu", "Curses Menu Library (libmenu, \\-lmenu)"},
    {"libnetgraph", "Netgraph User Library (libnetgraph, \\-lnetgraph)"},
    {"libnetpgp", "Netpgp signing, verification, encryption and decryption (libnetpgp, \\-lnetpgp)"},
    {"libossaudio", "OSS Audio Emulation Library (libossaudio, \\-lossaudio)"},
    {"libpam", "Pluggable Authentication Module Library (libpam, \\-lpam)"},
    {"libpcap", "Packet Capture Library (libpcap, \\-lpcap)"},
    {"libpci", "PCI Bus Access Library (libpci, \\-lpci)"},
    {"libpmc", "Performance Counters Library (libpmc, \\-lpmc)"},
    {"libposix", "POSIX Compatibility Library (libposix, \\-lposix)"},
    {"libprop", "Property Container Object Library (libprop, \\-lprop)"},
    {"libpthread", "POSIX Threads Library (libpthread, \\-lpthread)"},
    {"libpuffs", "puffs Convenience Library (libpuffs, \\-lpuffs)"},
    {"librefuse", "File System in Userspace Convenience Library (librefuse, \\-lrefuse)"},
    {"libresolv", "DNS Resolver Library (libresolv, \\-lresolv)"},
    {"librpcsec_gss", "RPC GSS-API Authentication Library (librpcsec_gss, \\-lrpcsec_gss)"},
    {"librpcsvc", "RPC Service Library (librpcsvc, \\-lrpcsvc)"},
    {"librt", "POSIX Real-time Library (librt, \\-lrt)"},
    {"libsdp", "Bluetooth Service Discovery Protocol User Library (libsdp, \\-lsdp)"},
    {"libssp", "Buffer Overflow Protection Library (libssp, \\-lssp)"},
    {"libtermcap", "Termcap Access Library (libtermcap, \\-ltermcap)"},
    {"libterminfo", "Terminal Information Library (libterminfo, \\-lterminfo)"},
    {"libthr", "1:1 Threading Library (libthr, \\-lthr)"},
    {"libufs", "UFS File System Access Library (libufs, \\-lufs)"},
    {"libugidfw", "File System Firewall Interface Library (libugidfw, \\-lugidfw)"},
    {"libulog", "User Login Record Library (libulog, \\-lulog)"},
    {"libusbhid", "USB Human Interface Devices Library (libusbhid, \\-lusbhid)"},
    {"libutil", "System Utilities Library (libutil, \\-lutil)"},
    {"libvgl", "Video Graphics Library (libvgl, \\-lvgl)"},
    {"libx86_64", "x86_64 Architecture Library (libx86_64, \\-lx86_64)"},
    {"libz", "Compression Library (libz, \\-lz)"},
});

// N is deduced from the array, so this one function serves both tables even though they differ in
// length.
template <std::size_t N>
std::string_view find(const std::array<Name, N>& table, std::string_view key) {
    // lower_bound finds the first entry whose key is not less than the searched key, in
    // logarithmic time; this relies on the table being sorted. For example, "-p1003.1-2009" sorts
    // after "-p1003.1-2008" but before "-p1003.1-88" (at the first differing byte, '2' < '8'), so
    // the search lands on "-p1003.1-88".
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const Name& n, std::string_view k) { return n.key < k; });
    // lower_bound returns a position, not a match, so both checks are needed. The end check stops
    // a key past the last entry (such as "libzz" after "libz") from being dereferenced. The
    // equality check turns a near miss, like the "-p1003.1-88" landing above, into an empty view.
    // An empty key lands on the first entry and, not matching it, also yields an empty view.
    return it != table.end() && it->key == key ? it->text : std::string_view();
}

// Declared constexpr so the static_assert below can run it at compile time; the auto parameter
// makes it accept either table type.
constexpr bool sorted(const auto& table) {
    // Requires each key to be strictly less than the next. Duplicate keys therefore fail the check
    // just as misordered ones do. A table of zero or one entries passes.
    for (std::size_t i = 1; i < table.size(); ++i)
        if (!(table[i - 1].key < table[i].key)) return false;
    // Reached only when every neighbouring pair is strictly ordered.
    return true;
}
// An entry added out of order would make the binary search miss keys that are present; this check
// turns that into a compile error instead.
static_assert(sorted(standards) && sorted(libraries), "the tables must stay sorted");

}  // namespace

// The flag must include its leading dash. Several flags may share one text ("-ansiC" and
// "-ansiC-89" both give the C89 text); only the keys have to be unique. The text comes back in
// troff escape notation, unchanged.
std::string_view standard(std::string_view flag) { return find(standards, flag); }

// Only the library name is looked up: "libc" finds its entry, but the linker form "-lc" is not a
// key and gives an empty view.
std::string_view library(std::string_view name) { return find(libraries, name); }

}  // namespace kwilt::groff::format::mdoc
