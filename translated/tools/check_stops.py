#!/usr/bin/env python3
"""The stop check: every place where the translated game code can end the
program because its description ends is one that the trap report counts,
with its reason.

The report counts three kinds of stop (gen_sections.py): the trap of a listed
function that is not written, the trap of a function written up to where its
description stops (a "partly" row of manifests/trap_reasons.tsv, whose code
calls `<alias>_trap()`), and a named stop (a row of manifests/named_stops.tsv,
a routine without a guest address that the code calls by its name). Read from
the sources themselves (every .cpp and .h of the folder given, the tools left
out; comments and string literals do not count), the check fails, naming the
file and line, when
  - the code calls one of the runtime's stop entry points itself
    (`unimplemented_function`, `run_stand_in_or_trap`,
    `run_named_stand_in_or_trap`, `run_named_stand_in_or_stop`): that stop
    would end the program without a row, so the report would not count it;
  - the code calls a `..._trap()` that no partly row gives;
and, naming the row, when
  - a partly row's trap is called by no source, or a named stop is named by
    no source: the report would count a stop that the code cannot reach.
The game's own ends (a jump-table index out of range, a MIPS break, the
game's halt routine) are behaviour that the code carries out, not stops
where a description ends, and are not looked at. The generated family
members call no stop.

  check_stops.py --manifests DIR --sources DIR [--stamp FILE]
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the imports below would leave a cache in the source tree
import check_seams  # noqa: E402
import gen_sections  # noqa: E402

STOP_ENTRIES = ('unimplemented_function', 'run_stand_in_or_trap', 'run_named_stand_in_or_trap',
                'run_named_stand_in_or_stop')
ENTRY_RE = re.compile(r'\b(%s)\s*\(' % '|'.join(STOP_ENTRIES))
TRAP_CALL_RE = re.compile(r'\b([A-Za-z_][A-Za-z0-9_]*)_trap\s*\(\s*\)')


def partly_traps(manifests):
    """The trap names of the partly rows: {alias: 'section S address A'}."""
    sections, _ = gen_sections.load_sections(manifests)
    reasons = gen_sections.read_trap_reasons(manifests, sections)
    traps = {}
    for s in sections:
        aliases = gen_sections.alias_names(s)
        for fn in s.functions:
            reason = reasons.get((s.name, fn.address))
            if reason is not None and reason.partly:
                traps[aliases.get(fn, fn.symbol)] = 'section %s address 0x%08X' % (s.name, fn.address)
    return traps


def read_code(root):
    """(path relative to the root, code with comments and literals blanked), in a fixed order."""
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d != 'tools')
        for name in sorted(files):
            if name.endswith(('.cpp', '.h')):
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as f:
                    code = check_seams.strip_code(f.read())
                found.append((os.path.relpath(path, root).replace(os.sep, '/'), code))
    return found


def check(manifests, sources_root):
    """The faults, in the order found."""
    traps = partly_traps(manifests)
    named = [(ns, name) for ns, name, _ in gen_sections.read_named_stops(manifests)]
    faults, called_traps, named_seen = [], set(), set()
    for rel, code in read_code(sources_root):
        def line(offset):
            return code.count('\n', 0, offset) + 1
        for m in ENTRY_RE.finditer(code):
            faults.append('%s:%d calls %s, a stop that no trap_reasons.tsv or named_stops.tsv row counts'
                          % (rel, line(m.start()), m.group(1)))
        for m in TRAP_CALL_RE.finditer(code):
            if m.group(1) in traps:
                called_traps.add(m.group(1))
            else:
                faults.append('%s:%d calls %s_trap(), which no partly row of trap_reasons.tsv gives'
                              % (rel, line(m.start()), m.group(1)))
        for ns, name in named:
            if re.search(r'\b%s\b' % re.escape(name), code):
                named_seen.add((ns, name))
    for alias, where in traps.items():
        if alias not in called_traps:
            faults.append('trap_reasons.tsv: %s is written in part, but no source calls %s_trap()' % (where, alias))
    for ns, name in named:
        if (ns, name) not in named_seen:
            faults.append('named_stops.tsv: no source names %s' % ('%s::%s' % (ns, name) if ns else name))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--sources', required=True)
    ap.add_argument('--stamp', help='written when the check passes')
    args = ap.parse_args()
    return check_seams.finish('stop check', check(args.manifests, args.sources), args.stamp, 'every stop is counted')


if __name__ == '__main__':
    sys.exit(main())
