#!/usr/bin/env python3
"""The stop check: a way the translated game code can end the program must be
one that the trap report counts with its reason, or one of the ends that
tools/game_ends.tsv lists with why, where it stands.

The report counts three kinds of stop (gen_sections.py): the trap of a listed
function that is not written, the trap of a function written up to where its
description stops (a "partly" row of manifests/trap_reasons.tsv, whose code
calls `<alias>_trap()`), and a named stop (a row of manifests/named_stops.tsv,
a routine without a guest address that the code calls by its name).

Read from the sources themselves (every .cpp and .h of the folder given, the
tools left out; comments, string literals, raw strings and character literals
do not count, and a digit separator such as 0x8000'0000u hides nothing), the
check fails, naming the file and line, when the code
  - names one of the runtime's stop entry points (`unimplemented_function`,
    `run_stand_in_or_trap`, `run_named_stand_in_or_trap`,
    `run_named_stand_in_or_stop`) in any form: a call, a pointer or reference
    to it, a macro that stands for it. That stop would end the program
    without a row, so the report would not count it;
  - ends the program by another way than those rows, unless
    tools/game_ends.tsv lists that end for that file and function with why:
      - the runtime's ends: `exit_with_error`, the jump-table error
        `switch_error` and the MIPS break `do_break` (each row naming the
        functions where the game has that jump table or break);
      - the program's own ends that translated code calls:
        `velquora::game::report_hardware_register_access` (the report of a
        console-library routine whose hardware-register access would fault)
        and the serial-access natives `__osSiGetAccess` and `__osSiRelAccess`
        (the game's own pak driver reached); the library routines that reach
        them are listed by function;
      - a call of any function of the tree declared noreturn by a standard
        attribute (the frame driver's guards): `[[noreturn]]` or
        `[[gnu::noreturn]]`, alone or as an item of an attribute list
        (`[[noreturn, gnu::cold]]`, `[[using gnu: cold, noreturn]]`). It does
        not come back, so it is read as an end where it is called; its own
        declaration and definition, a using-declaration and a member of the
        same name are none;
      - `exit`, `_exit`, `_Exit`, `quick_exit`, `abort`, `terminate`, `raise`,
        `longjmp`, `__builtin_trap`, `__builtin_abort` (the C and C++
        libraries' and the compiler's, called plain, through `std::` or `::`,
        or named as a pointer or in a macro; a function or variable of the
        tree's own of that name is not one), or a `throw`;
    an end named but not called where it stands (a pointer to it) fails too;
  - calls a `..._trap()` that no partly row gives, or names a partly row's
    trap (a call, a pointer) anywhere but in the function of that row;
and, naming the row, when
  - a partly row's trap is called by no source, a named stop is named by no
    source (its name standing with its namespace, or in that namespace), or
    an entry of tools/game_ends.tsv matches no end in the code: the report
    or the list would count a stop that the code cannot reach.
The generated family members call no stop.

What the check does not read: an end reached through a guest lookup (a
native bound in a section table and called through LOOKUP_FUNC); a helper of
the tree that calls a listed end is listed where it calls it, and its own
callers are not read as ends unless it is declared noreturn as above; a
function declared noreturn only by a GNU __attribute__((noreturn)); a
member function declared noreturn, called through its object (obj.f(),
p->f()), which reads as a member of that name; and
noreturn functions outside the tree other than those named above (the
runtime's park loop vantrel::pause_self parks a guest thread and does not
end the program).

  check_stops.py --manifests DIR --sources DIR [--game-ends FILE] [--stamp FILE]
"""
import argparse
import fnmatch
import os
import re
import sys

sys.dont_write_bytecode = True  # the imports below would leave a cache in the source tree
import check_seams  # noqa: E402
import gen_sections  # noqa: E402

STOP_ENTRIES = ('unimplemented_function', 'run_stand_in_or_trap', 'run_named_stand_in_or_trap',
                'run_named_stand_in_or_stop')
# The runtime's ends that the game's own code carries out (listed in game_ends.tsv).
RUNTIME_ENDS = ('exit_with_error', 'switch_error', 'do_break')
# The program's own ends outside the tree that translated code reaches: the report of a
# library routine that would program the console's hardware registers, and the natives of
# the serial-interface access routines (both end the program with the unsupported-path report).
NATIVE_ENDS = ('report_hardware_register_access', '__osSiGetAccess', '__osSiRelAccess')
# The libraries' and the compiler's ways to end the process.
LIBRARY_ENDS = ('exit', '_exit', '_Exit', 'quick_exit', 'abort', 'terminate', 'raise', 'longjmp',
                '__builtin_trap', '__builtin_abort')
# A function of the tree declared noreturn by a standard attribute: [[noreturn]] or
# [[gnu::noreturn]], alone or as an item of an attribute list ([[noreturn, gnu::cold]],
# [[using gnu: cold, noreturn]]); its name, then its parameters.
NORETURN_RE = re.compile(r'\[\[\s*(?:using\s+gnu\s*:\s*|(?!using\b))(?:[^\[\]]*?,\s*)?(?:gnu\s*::\s*)?noreturn\s*(?:,[^\[\]]*)?\]\]'
                         r'[^;{}()]*?(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(')
TRAP_RE = re.compile(r'(?<![\w$])([A-Za-z_]\w*)_trap(?![\w$])')
TOOLS = os.path.dirname(os.path.abspath(__file__))
DEFAULT_GAME_ENDS = os.path.join(TOOLS, 'game_ends.tsv')


def name_pattern(names):
    return re.compile(r'(?<![\w$])(%s)(?![\w$])' % '|'.join(re.escape(n) for n in sorted(set(names), key=len, reverse=True)))


def noreturn_functions(sources):
    """The functions the tree declares [[noreturn]]: {name: file that declares it}."""
    found = {}
    for src in sources:
        for m in NORETURN_RE.finditer(src.code):
            found.setdefault(m.group(1), src.rel)
    return found


def declares(code, m):
    """Whether a name at `m` stands in a declaration or definition of it (a type before it,
    or a using-declaration), not in a use."""
    before = code[:m.start()]
    if re.search(r'\busing\s+(?:[A-Za-z_]\w*::)*$', before):
        return True
    word = re.search(r'(?:(?<![\w:])([A-Za-z_]\w*)\s+|([*&>])\s*)(?:[A-Za-z_]\w*::)*$', before)
    if word is None or (word.group(1) or word.group(2)) in ('return', 'else', 'do', 'throw', 'case', 'co_return', '&'):
        return False
    return code[m.end():].lstrip().startswith('(')


def partly_traps(manifests):
    """The trap names of the partly rows: {alias: ('section S address A', the row's function symbol)}."""
    sections, _ = gen_sections.load_sections(manifests)
    reasons = gen_sections.read_trap_reasons(manifests, sections)
    traps = {}
    for s in sections:
        aliases = gen_sections.alias_names(s)
        for fn in s.functions:
            reason = reasons.get((s.name, fn.address))
            if reason is not None and reason.partly:
                traps[aliases.get(fn, fn.symbol)] = ('section %s address 0x%08X' % (s.name, fn.address), fn.symbol)
    return traps


def load_game_ends(path):
    """The game's own ends: (end, file pattern, functions, why)."""
    if not path or not os.path.exists(path):
        return []
    return [(row['end'], row['file'], [x.strip() for x in row['sites'].split(',')], row['why'])
            for row in gen_sections.read_tsv(path)]


def own_entity(closure, name, use_namespace):
    """Whether the file or a header it includes declares a function or variable of that name
    in a namespace that the place of use stands in."""
    declared = re.compile(r'(?:[\w>*&]\s+|[*&])%s\s*(?:\(|=|;|\{|\[|,)' % re.escape(name))
    for s in closure:
        for m in declared.finditer(s.code):
            ns = s.namespace_at(m.start())
            if use_namespace[:len(ns)] == ns:
                return True
    return False


def library_end(src, closure, m):
    """Whether a library end's name at `m` is that end: not a member, not qualified by a namespace
    of its own, not the tree's own function or variable; qualified by std:: or ::, or called, or
    taken as a value, or standing in a macro."""
    code = src.code
    before = code[:m.start()].rstrip()
    qualifier = re.search(r'((?:[A-Za-z_]\w*)?)\s*::\s*$', before)
    if before.endswith(('.', '->')):
        return False
    if qualifier:
        return qualifier.group(1) in ('', 'std')
    if re.search(r'#\s*define[^\n]*$', code[:m.start()]):
        return True
    after = code[m.end():].lstrip()
    used = after.startswith('(') or before.endswith(('&', '=', ',', '(', 'return'))
    return used and not own_entity(closure, m.group(1), src.namespace_at(m.start()))


def check(manifests, sources_root, game_ends_path=DEFAULT_GAME_ENDS):
    """The faults, in the order found."""
    traps = partly_traps(manifests)
    named = [(ns, name) for ns, name, _ in gen_sections.read_named_stops(manifests)]
    game_ends = load_game_ends(game_ends_path)
    # the sources of the tree (tools left out), comments and literals blanked, in a fixed order
    sources = sorted(check_seams.read_sources(sources_root).values(), key=lambda s: s.rel)
    noreturn = noreturn_functions(sources)
    # what ends the program by being called: the runtime's ends, the program's own natives
    # and the tree's [[noreturn]] functions (each listed where the game's code calls it)
    program_ends = tuple(dict.fromkeys(RUNTIME_ENDS + NATIVE_ENDS + tuple(sorted(noreturn))))
    names_re = name_pattern(STOP_ENTRIES + program_ends + LIBRARY_ENDS + ('throw',))
    faults, called_traps, named_seen, used_ends = [], set(), set(), set()
    for src in sources:
        code, rel = src.code, src.rel

        def where(offset):
            fn = src.function_at(offset)
            return '%s:%d%s' % (rel, src.line_of(offset), ' (%s)' % fn.name if fn else ''), fn
        closure = check_seams.include_closure(src)
        for m in names_re.finditer(code):
            name = m.group(1)
            place, fn = where(m.start())
            if name in STOP_ENTRIES:
                if not code[:m.start()].rstrip().endswith(('.', '->')):
                    faults.append('%s names %s, a stop that no trap_reasons.tsv or named_stops.tsv row counts'
                                  % (place, name))
                continue
            if name in LIBRARY_ENDS and name not in program_ends and not library_end(src, closure, m):
                continue
            if name in program_ends and name not in RUNTIME_ENDS:
                if code[:m.start()].rstrip().endswith(('.', '->')) or declares(code, m):
                    continue  # a member of that name, or the function's own declaration or definition
            called = name == 'throw' or code[m.end():].lstrip().startswith('(')
            listed = next((i for i, (end, f, sites, _) in enumerate(game_ends)
                           if end == name and fnmatch.fnmatchcase(rel, f) and
                           (sites == ['*'] or (fn is not None and fn.name in sites))), None) if called else None
            if listed is not None:
                used_ends.add(listed)
            else:
                faults.append('%s ends the program through %s, which neither the trap report counts nor %s lists'
                              % (place, name if called else name + ' (not called where it stands)',
                                 os.path.basename(game_ends_path or 'game_ends.tsv')))
        for m in TRAP_RE.finditer(code):
            place, fn = where(m.start())
            trap = traps.get(m.group(1))
            if trap is None and not re.match(r'\s*\(\s*\)', code[m.end():]):
                continue  # another name ending in _trap: not a trap's form
            if trap is None:
                faults.append('%s names %s_trap, which no partly row of trap_reasons.tsv gives' % (place, m.group(1)))
            elif fn is None or fn.name != trap[1]:
                faults.append('%s names %s_trap, the trap of %s, outside that row\'s function %s'
                              % (place, m.group(1), trap[0], trap[1]))
            else:
                called_traps.add(m.group(1))
        for ns, name in named:
            if (ns, name) in named_seen or name not in code:
                continue
            parts = ns.split('::') if ns else []
            for m in re.finditer(r'(?<![\w$])((?:[A-Za-z_]\w*\s*::\s*)*)%s(?![\w$])' % re.escape(name), code):
                qualifier = [q.strip() for q in m.group(1).split('::') if q.strip()]
                for _ in range(4):  # namespace aliases of the file and its headers
                    target = next((s.aliases[qualifier[0]] for s in closure if qualifier and qualifier[0] in s.aliases),
                                  None)
                    if target is None or target.split('::')[:1] == qualifier[:1]:
                        break
                    qualifier = target.split('::') + qualifier[1:]
                inside = src.namespace_at(m.start())
                if not parts or (qualifier and parts[-len(qualifier):] == qualifier) or \
                        (inside + qualifier)[-len(parts):] == parts:
                    named_seen.add((ns, name))
                    break
    for alias, (row, _) in traps.items():
        if alias not in called_traps:
            faults.append('trap_reasons.tsv: %s is written in part, but no source calls %s_trap()' % (row, alias))
    for ns, name in named:
        if (ns, name) not in named_seen:
            faults.append('named_stops.tsv: no source names %s' % ('%s::%s' % (ns, name) if ns else name))
    for i, (end, f, sites, _) in enumerate(game_ends):
        if i not in used_ends:
            faults.append('%s: the entry %s %s (%s) matches no end in the code: take it out'
                          % (os.path.basename(game_ends_path), end, f, ','.join(sites)))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--sources', required=True)
    ap.add_argument('--game-ends', default=DEFAULT_GAME_ENDS, help="the game's own ends, each with why")
    ap.add_argument('--stamp', help='written when the check passes')
    args = ap.parse_args()
    return check_seams.finish('stop check', check(args.manifests, args.sources, args.game_ends), args.stamp,
                              'the stops are counted or listed')


if __name__ == '__main__':
    sys.exit(main())
