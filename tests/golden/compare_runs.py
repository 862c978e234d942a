#!/usr/bin/env python3
"""Runs `tagwell print` of an old and a new binary over the same table of
runs (profiles x stocks x labels x counts x across, merges, records across,
every code kind, --from-row) and reports every run whose exit status,
messages or printer bytes differ.

  tests/golden/compare_runs.py OLD NEW [--filter WORD] [--keep DIR]
"""
import argparse, concurrent.futures as cf, os, re, shutil, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EX = os.path.join(ROOT, "examples")


def label(lines):
    """A label file: lines of (pitch, centred, styles, text)."""
    out = [" %d " % len(lines)]
    for p, c, s, t in lines:
        out.append('"%s","%s","%s"' % (p, c, s))
        out.append(t)
    return ("\r\n".join(out) + "\r\n").encode("latin-1")


def made_labels():
    L = {}
    kinds = {"C128": "#", "C39": "*", "EAN13": "3", "EAN8": "8", "UPCA": "U", "ITF": "2"}
    data = {"#": "NPL-|000001|", "*": "NPL|0001|", "3": "40123456|789|", "8": "123456|7|",
            "U": "01234567|890|", "2": "12|3456|"}
    for name, k in kinds.items():
        for under, suffix in (("", ""), ("_", "T")):
            L["B%s%s" % (name, suffix)] = [("2", "Y", ""), ("1", "Y", "A"), ("1", "N", k + under),
                                          ("1", "Y", ""), ("1", "Y", ""), ("3", "Y", "")]
            L["B%s%s" % (name, suffix)] = [("2", "Y", "", "TOP LINE"),
                                          ("1", "N", k + under, data[k]),
                                          ("1", "Y", "", ""), ("1", "Y", "", ""),
                                          ("3", "Y", "B", "bottom |0001|")]
    L["BCENTRE"] = [("1", "Y", "", "x"), ("1", "Y", "#_", "ABC|0009|"), ("1", "Y", "", ""),
                    ("1", "Y", "", "")]
    L["BWIDE"] = [("1", "N", "#", "A VERY LONG BARCODE TEXT THAT DOES NOT FIT|0001|"),
                  ("1", "Y", "", ""), ("1", "Y", "", "")]
    L["BSHORT"] = [("1", "N", "#", "ABC"), ("1", "Y", "", "text")]
    for spec in ("Y", "Y+", "Y++", "Y-", "Y>", "Z", "Z>"):
        L["Q" + spec.replace("+", "P").replace("-", "M").replace(">", "R")] = [
            ("1", "Y", "A", "PROPERTY OF"), ("3", "Y", "", "NORTHFIELD PUBLIC LIBRARY"),
            ("1", "Y", "A", "Asset No. |0001|"), ("4", "Y", "", "Scan for this asset"),
            ("1", "N", spec, "https://nfpl.example/|0001|")]
    L["QLINE1"] = [("1", "N", "Y", "HELLO |01|"), ("1", "Y", "", "second"), ("3", "Y", "", "third")]
    L["QEMPTY"] = [("1", "Y", "", "text"), ("1", "N", "Y", "")]
    L["QBLANK"] = [("1", "Y", "", "text"), ("1", "N", "Y", "   ")]
    L["QNEG"] = [("1", "Y", "", "text"), ("1", "N", "Y", "N|5|")]
    L["KYZ"] = [("1", "Y", "", "text"), ("1", "N", "YZ", "DATA")]
    L["KHS"] = [("1", "Y", "", "text"), ("1", "N", "#*", "DATA")]
    L["KHY"] = [("1", "Y", "", "text"), ("1", "N", "#Y", "DATA")]
    L["K2D"] = [("1", "Y", "", "text"), ("1", "N", "Y", "ONE"), ("1", "N", "Z", "TWO")]
    L["KQB"] = [("1", "N", "Y", "ONE"), ("1", "N", "#", "TWO"), ("1", "Y", "", "")]
    L["PITCH9"] = [("1", "Y", "", "ok"), ("9", "Y", "", "refused")]
    L["PITCH0"] = [("0", "Y", "", "zero pitch"), ("", "Y", "", "no pitch"), ("x", "N", "", "bad")]
    L["SERIALS"] = [("1", "Y", "", "|9|"), ("2", "N", "C", "No. |-5| and |7|"),
                    ("8", "Y", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ|99|abcdefghijklmnopqrstuvwxyz"),
                    ("1", "Y", "", "|"), ("1", "Y", "", "||"), ("1", "Y", "", "| 12|")]
    L["LONG"] = [("1", "N", "", "X" * 200), ("1", "Y", "", "Y" * 90), ("5", "Y", "T", "centred")]
    L["TWELVE"] = [("%d" % (1 + n % 8), "YN"[n % 2], "ABCDEFGH"[n % 8], "line %d |%d|" % (n, n))
                   for n in range(12)]
    L["MERGEA"] = [("3", "N", "", "Head"), ("2", "N", "A", "%F=NAMES.TXT %L=3 %A"),
                   ("2", "N", "", "street"), ("2", "N", "", "city |001|"), ("3", "N", "", "foot")]
    L["MERGEN"] = [("2", "N", "", "%F=COUNTS.TXT %N %L=2"), ("2", "N", "", "x"),
                   ("1", "Y", "", "No. |100|")]
    L["MERGENA"] = [("2", "N", "", "%F=COUNTS.TXT %N %L=2 %A"), ("2", "N", "", "x"),
                    ("1", "Y", "", "No. |100|")]
    # A marker inside a word is text: 50%N reads no counts.
    L["MERGEWORD"] = [("2", "N", "", "%F=COUNTS.TXT %L=2 50%N"), ("2", "N", "", "x"),
                      ("1", "Y", "", "No. |100|")]
    L["MERGEH"] = [("1", "N", "", "%F=ITEMS.CSV %H"), ("1", "N", "", "b"), ("1", "Y", "", "|7|")]
    L["MERGEHA"] = [("1", "N", "", "%F=ITEMS.CSV %H %A"), ("1", "N", "", "b")]
    L["MERGEQ"] = [("1", "N", "Y", "%F=ITEMS.CSV %H"), ("1", "N", "", "b"), ("1", "N", "", "c")]
    L["MERGEB"] = [("1", "N", "#", "%F=ITEMS.CSV %H"), ("1", "N", "", ""), ("1", "N", "", "c")]
    L["MERGEBIG"] = [("1", "N", "", "%F=NAMES.TXT %L=2147483647"), ("1", "Y", "", "|1|")]
    L["MERGES"] = [("1", "N", "", "%F=SERIALS.TXT %L=1"), ("1", "Y", "", "|1|")]
    L["MERGEBLANK"] = [("1", "N", "Y", "%F=BLANKS.TXT %L=1"), ("1", "Y", "", "t")]
    return {k + ".LBL": label(v) for k, v in L.items()}


FILES = {
    "COUNTS.TXT": b"2\r\nfirst\r\nsecond\r\n3\r\nthird\r\nfourth\r\n0\r\nnone\r\nnone\r\n1\r\nlast\r\nend\r\n",
    "ITEMS.CSV": b"name,code\r\nWidget,W-1001\r\nGadget,\"G-2002\"\r\nGizmo,Z-3\r\n",
    "SERIALS.TXT": b"|0|\r\n|-32760|\r\nN|99|\r\n",
    "BLANKS.TXT": b"ABC\r\n   \r\n\r\nDEF\r\n",
}


def profiles(tmp):
    cfgs = sorted(f for f in os.listdir(EX) if f.endswith(".cfg"))
    stocks = [None] + sorted(os.listdir(os.path.join(EX, "stocks")))
    out = []
    for c in cfgs:
        base = open(os.path.join(EX, c), "rb").read()
        # every profile as bundled; the stocks on one profile of each head
        for s in stocks if c in ("epson-fx-9pin.cfg", "epson-lq-24pin.cfg",
                                 "ibm-proprinter.cfg") else [None]:
            name = c[:-4] + ("" if s is None else "+" + s[:-4])
            data = base
            if s is not None:
                lines = base.split(b"\r\n")[:78]
                data = b"\r\n".join(lines) + b"\r\n" + open(os.path.join(EX, "stocks", s), "rb").read()
                # keep the profile's head lines
                data += b"\r\n" + b"\r\n".join(l for l in base.split(b"\r\n")[78:]
                                              if l.startswith((b"Bit image", b"Head", b"Char", b"Table")))
            path = os.path.join(tmp, name + ".cfg")
            open(path, "wb").write(data)
            out.append(name)
    fx = open(os.path.join(EX, "epson-fx-9pin.cfg"), "rb").read().split(b"\r\n")[:78]
    for name, extra in (("fx-24dot", b"Bit image: /027/042/039\r\nHead: 24\r\n"),
                        ("fx-escK", b"Bit image: /027/075\r\nHead: 9\r\n"),
                        ("fx-head12", b"Head: 12\r\n"),
                        ("fx-headnan", b"Head: NaN\r\n"),
                        ("fx-bit255", b"Bit image: /027/042/255\r\n"),
                        ("fx-bitempty", b"Bit image:\r\n"),
                        ("fx-24dot-9", b"Bit image: /027/042/039\r\nHead: 9\r\n"),
                        ("fx-zerocpi", None)):
        if extra is None:
            lines = list(fx)
            data = b"\r\n".join(lines) + b"\r\nLabel width: 3.5\r\nLabels across: 2\r\n"
        else:
            data = b"\r\n".join(fx) + b"\r\n" + extra
        open(os.path.join(tmp, name + ".cfg"), "wb").write(data)
        out.append(name)
    return out


def runs(labels, profs):
    ex_labels = sorted(f for f in os.listdir(EX) if f.endswith(".LBL"))
    all_labels = ex_labels + sorted(labels)
    for p in profs:
        for l in all_labels:
            for count, across in ((1, 1), (3, 1), (2, 2), (5, 2), (1, 2), (6, 3), (7, 4), (4, 4)):
                yield (p, l, ["--count", str(count), "--across", str(across)])
            yield (p, l, ["--count", "7", "--across", "2", "--from-row", "3"])
            yield (p, l, ["--count", "4", "--serial", "99998"])
            yield (p, l, ["--count", "4", "--serial", "-3", "--cut-serials"])
    for p in profs:
        yield (p, "ASSET.LBL", ["--head-test"])


def run_one(binary, tmp, p, l, args, tag):
    out = os.path.join(tmp, "out", "%s-%x.prn" % (tag, abs(hash((p, l, tuple(args))))))
    cmd = [binary, "print", l, "--profile", os.path.join(tmp, p + ".cfg"), "-q"] + args + [
        "--out", out]
    try:
        r = subprocess.run(cmd, cwd=tmp, capture_output=True, timeout=60)
        rc, so, se = r.returncode, r.stdout, r.stderr
    except subprocess.TimeoutExpired:
        rc, so, se = "timeout", b"", b""
    data = open(out, "rb").read() if os.path.exists(out) else None
    if os.path.exists(out):
        os.unlink(out)
    return rc, so, se, data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--filter", default="", help="a regular expression over profile, label, options")
    ap.add_argument("--sample", type=int, default=1, help="every Nth run only")
    ap.add_argument("--keep")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    a = ap.parse_args()
    tmp = a.keep or tempfile.mkdtemp(prefix="golden-")
    os.makedirs(os.path.join(tmp, "out"), exist_ok=True)
    for f in os.listdir(EX):
        if f.upper().endswith((".LBL", ".TXT")):
            shutil.copy(os.path.join(EX, f), tmp)
    labels = made_labels()
    for name, data in labels.items():
        open(os.path.join(tmp, name), "wb").write(data)
    for name, data in FILES.items():
        open(os.path.join(tmp, name), "wb").write(data)
    profs = profiles(tmp)
    pattern = re.compile(a.filter)
    table = [r for r in runs(labels, profs) if pattern.search(" ".join([r[0], r[1]] + r[2]))]
    table = table[::a.sample]

    def compare(r):
        p, l, args = r
        o = run_one(a.old, tmp, p, l, args, "old")
        n = run_one(a.new, tmp, p, l, args, "new")
        return r, o, n

    same = differ = 0
    diffs = []
    with cf.ThreadPoolExecutor(a.jobs) as pool:
        for r, o, n in pool.map(compare, table):
            if o == n:
                same += 1
                continue
            differ += 1
            what = [k for k, i in (("exit", 0), ("stdout", 1), ("stderr", 2), ("bytes", 3))
                    if o[i] != n[i]]
            diffs.append((r, what, o, n))
    for (p, l, args), what, o, n in diffs:
        print("DIFF %-28s %-14s %-40s %s" % (p, l, " ".join(args), ",".join(what)))
        if "stderr" in what or "exit" in what:
            print("   old %s: %s" % (o[0], o[2].decode("latin-1").strip()[:300]))
            print("   new %s: %s" % (n[0], n[2].decode("latin-1").strip()[:300]))
        if "bytes" in what and o[3] is not None and n[3] is not None:
            k = next((i for i in range(min(len(o[3]), len(n[3]))) if o[3][i] != n[3][i]),
                     min(len(o[3]), len(n[3])))
            print("   bytes %d vs %d, first difference at %d" % (len(o[3]), len(n[3]), k))
    print("runs %d, same %d, different %d" % (same + differ, same, differ))
    if not a.keep:
        shutil.rmtree(tmp)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
