#!/usr/bin/env python3
"""Generates the section tables of the translated game code.

Reads the section manifests (manifests/sections.tsv and one section_*.tsv per
section: address, size, name, replaced_by, and optionally aliases: other
names of the function, space-separated) and manifests/globals.tsv, and in
two steps writes:

--headers (from the manifests alone, before any translated code compiles)
  include/velquora/section_NNN.h   declarations, readable aliases and address
                                   constants of one section
  include/velquora/natives.h       the native patch symbols
  include/velquora/unlisted_natives.h
                                   console-library natives that translated code
                                   calls by name, without a table entry
  include/velquora/native_addresses.h
                                   the guest addresses of the console-library natives
  include/velquora/game_globals.h  the fixed guest addresses of the game's data
  include/velquora/named_stops.h   the named stops' declarations

--tables (after the translated code has compiled: a function is written when
its symbol is defined in one of the compiled objects, as nm lists them)
  tables/section_NNN.cpp           one section's SectionFunction table and a trap
                                   for each of its listed functions not written yet
  tables/sections.cpp              the CodeSection tables, the native patch symbol
                                   list, the patch image and its relocation
                                   tables (--patch-data and --patch-layout, which
                                   build_patch_image.py makes from the patch
                                   code's MIPS source)
  tables/trap_count.cpp            the number of traps
  tables/named_stops.cpp           the named stops' bodies
  trap_report.txt                  written and trap counts per section, and
                                   every stop with its reason

manifests/trap_reasons.tsv (section, address, reason, and optionally written),
when present, gives the reason why a listed function stays a trap; that trap
prints it when it ends the program. A row whose written cell is "partly" names
a function that is written up to where its description stops and ends there in
its own trap: the section header gives it that trap (`<alias>_trap()`, with
the name, address and reason of the row). The generator stops with an error
when a row names a function that is not listed in that section, a plain row one
that has no trap (written, or a native), or a "partly" row one that is not
written. The trap report lists every trap and every partly written function
with its reason.

manifests/named_stops.tsv (symbol, reason), when present, lists the game
routines that translated code calls by name because they have no guest
address, and that have no rule to follow: the headers step declares each
(include/velquora/named_stops.h, the symbol's namespace and name as given) and
the tables step defines it (tables/named_stops.cpp): it runs the stand-in a
test mapped under its name, else ends the program with its reason. The trap
report lists every stop: each listed function that is a trap, and each named
stop, with its reason.

Natives (names ending in _zephr, the native patch symbols) get no trap: they
are written in the OS services and the port glue, so a missing one is a link
error. A function that the port's patch code replaces (replaced_by) gets a
body that runs its replacement, so a direct call of the game's symbol and a
call through the function map run the same code; writing it as well stops the
generator. Every file is written only when its content changed, so touching one
translated source recompiles at most its own section's table.
"""
import argparse
import keyword
import os
import re
import subprocess
import sys

DEF_RE = re.compile(r'ZEPHR_FUNC\s+void\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(')
NATIVE_RE = re.compile(r'ZEPHR_NATIVE\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*\)')
IDENT_RE = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')
CPP_RESERVED = set(keyword.kwlist) | {
    'int', 'char', 'float', 'double', 'long', 'short', 'signed', 'unsigned', 'void', 'bool',
    'auto', 'case', 'default', 'delete', 'new', 'this', 'volatile', 'register', 'switch',
    'union', 'struct', 'enum', 'typedef', 'sizeof', 'static', 'extern', 'const', 'goto',
    'do', 'template', 'typename', 'namespace', 'operator', 'private', 'public', 'protected',
    'friend', 'virtual', 'explicit', 'inline', 'mutable', 'export', 'main', 'abs', 'exit',
}


def read_tsv(path):
    rows = []
    header = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            cells = line.split('\t')
            if header is None:
                header = cells
                continue
            cells += [''] * (len(header) - len(cells))
            rows.append(dict(zip(header, cells)))
    return rows


def hexint(text):
    return int(text, 16)


class Section:
    def __init__(self, row):
        self.name = row['section']
        self.is_patch = self.name.startswith('patch')
        self.number = None if self.is_patch else int(self.name)
        self.rom = None if row['rom'] == '-' else hexint(row['rom'])
        self.ram = hexint(row['ram'])
        self.size = hexint(row['size'])
        self.functions = []

    @property
    def file_stem(self):
        return self.name if self.is_patch else 'section_%03d' % self.number

    @property
    def cpp_name(self):
        return self.name if self.is_patch else 'section_%d' % self.number


class Function:
    def __init__(self, section, row):
        self.section = section
        self.address = hexint(row['address'])
        self.size = None if row['size'] in ('', '-') else hexint(row['size'])
        self.name = row['name']
        self.replaced_by = hexint(row['replaced_by']) if row.get('replaced_by') else None
        self.other_names = row.get('aliases', '').split()
        self.native = self.name.endswith('_zephr')
        if self.native:
            self.symbol = self.name
        else:
            rom = self.address - section.ram + section.rom
            self.symbol = 'func_%08X_%06X' % (self.address, rom)
        self.rom_size = 0


def alias_names(section):
    """Readable aliases: descriptive names only, made unique within the section."""
    counts = {}
    for fn in section.functions:
        counts[fn.name] = counts.get(fn.name, 0) + 1
    aliases = {}
    for fn in section.functions:
        if fn.native or fn.name.startswith('func_'):
            continue
        name = re.sub(r'[^A-Za-z0-9_]', '_', fn.name)
        if not IDENT_RE.match(name) or name in CPP_RESERVED:
            name = 'fn_' + name
        if counts[fn.name] > 1:
            name = '%s_%08X' % (name, fn.address)
        aliases[fn] = name
    return aliases


def other_aliases(section, aliases):
    """The manifest's other names of a function, as further readable aliases;
    one that repeats a name already given in the section stops the build."""
    taken = set(aliases.values())
    extra = []
    for fn in section.functions:
        for other in fn.other_names:
            if not IDENT_RE.match(other) or other in CPP_RESERVED or other in taken:
                sys.exit('section %s address 0x%08X: alias %r is not a free name' % (section.name, fn.address, other))
            taken.add(other)
            extra.append((fn, other))
    return extra


def compiled_definitions(object_paths):
    """Global functions defined in the compiled objects (nm's T entries)."""
    defined = set()
    paths = [p for p in object_paths if p]
    for i in range(0, len(paths), 200):
        out = subprocess.run(['nm', '--defined-only', '-g', '-P'] + paths[i:i + 200],
                             check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            cells = line.split()
            if len(cells) >= 2 and cells[1] in ('T', 't'):
                defined.add(cells[0])
    return defined


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def load_sections(manifests):
    sections = [Section(r) for r in read_tsv(os.path.join(manifests, 'sections.tsv'))]
    skipped = [s for s in sections if not s.is_patch and s.rom is None]
    sections = [s for s in sections if s not in skipped]
    for s in sections:
        for row in read_tsv(os.path.join(manifests, s.file_stem + '.tsv')):
            s.functions.append(Function(s, row))
        s.functions.sort(key=lambda fn: fn.address)
        # A function's ROM size: its stated size, else up to the next function
        # (or the section's end). Native replacements have none.
        for i, fn in enumerate(s.functions):
            if fn.native:
                continue
            end = s.functions[i + 1].address if i + 1 < len(s.functions) else s.ram + s.size
            fn.rom_size = fn.size if fn.size is not None else max(4, end - fn.address)
    return sections, skipped


def cpp_string(text):
    return '"%s"' % text.replace('\\', '\\\\').replace('"', '\\"')


def read_trap_reasons(manifests, sections):
    """The reason rows, keyed by (section name, address); each row's function must be listed."""
    path = os.path.join(manifests, 'trap_reasons.tsv')
    if not os.path.exists(path):
        return {}
    by_name = {s.name: s for s in sections}
    reasons = {}
    for row in read_tsv(path):
        where = 'trap_reasons.tsv: section %s address %s' % (row['section'], row['address'])
        section = by_name.get(row['section'])
        try:
            address = hexint(row['address'])
        except ValueError:
            sys.exit('%s: the address is not hexadecimal' % where)
        if section is None or not any(fn.address == address for fn in section.functions):
            sys.exit('%s: not a listed function of that section' % where)
        if not row['reason'] or any(ord(c) < 0x20 for c in row['reason']):
            sys.exit('%s: the reason is empty or holds a control character' % where)
        if (section.name, address) in reasons:
            sys.exit('%s: given twice' % where)
        written = row.get('written', '')
        if written not in ('', 'partly'):
            sys.exit('%s: the written cell is neither empty nor "partly"' % where)
        reasons[(section.name, address)] = TrapReason(row['reason'], written == 'partly')
    return reasons


class TrapReason:
    def __init__(self, text, partly):
        self.text = text
        self.partly = partly  # the function is written and ends in this trap where its description stops


def display_name(fn):
    """The name a trap prints: the symbol, with the descriptive name beside it."""
    return fn.symbol if fn.name.startswith('func_') else '%s (%s)' % (fn.symbol, fn.name)


QUALIFIED_RE = re.compile(r'^(?:[A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*$')


def read_named_stops(manifests):
    """The named stops: (namespace, name, reason) in the manifest's order."""
    path = os.path.join(manifests, 'named_stops.tsv')
    if not os.path.exists(path):
        return []
    stops, seen = [], set()
    for row in read_tsv(path):
        symbol, reason = row['symbol'], row['reason']
        where = 'named_stops.tsv: %s' % symbol
        if not QUALIFIED_RE.match(symbol) or symbol.split('::')[-1] in CPP_RESERVED:
            sys.exit('%s: not a C++ name' % where)
        if symbol in seen:
            sys.exit('%s: given twice' % where)
        if not reason or any(ord(c) < 0x20 for c in reason):
            sys.exit('%s: the reason is empty or holds a control character' % where)
        seen.add(symbol)
        namespace, _, name = symbol.rpartition('::')
        stops.append((namespace, name, reason))
    return stops


def named_stop_lines(stops, body):
    """The stops grouped by namespace, each as `body(name, reason)`."""
    lines = []
    for namespace in dict.fromkeys(ns for ns, _, _ in stops):
        if namespace:
            lines.append('namespace %s {' % namespace)
        for ns, name, reason in stops:
            if ns == namespace:
                lines.append(body(name, reason))
        if namespace:
            lines.append('}  // namespace %s' % namespace)
    return lines


def write_headers(args, sections, skipped, natives, unlisted, reasons):
    inc_dir = os.path.join(args.out, 'include', 'velquora')
    os.makedirs(inc_dir, exist_ok=True)
    for s in sections:
        partly = [fn for fn in s.functions
                  if (s.name, fn.address) in reasons and reasons[(s.name, fn.address)].partly]
        lines = ['// Generated from the section manifest; do not edit.',
                 '#pragma once', '', '#include <cstdint>', '', '#include "zephr/func.h"']
        if partly:
            lines.append('#include "zephr/traps.h"')
        lines.append('')
        for fn in s.functions:
            lines.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx);' % fn.symbol)
        lines += ['', 'namespace velquora::%s {' % s.cpp_name,
                  'inline constexpr uint32_t link_address = 0x%08X;' % s.ram,
                  'inline constexpr uint32_t size = 0x%X;' % s.size]
        if s.rom is not None:
            lines.append('inline constexpr uint32_t rom = 0x%06X;' % s.rom)
        aliases = alias_names(s)
        for fn, alias in list(aliases.items()) + other_aliases(s, aliases):
            lines.append('inline constexpr zephr_func_t* %s = %s;' % (alias, fn.symbol))
            lines.append('inline constexpr uint32_t %s_address = 0x%08X;' % (alias, fn.address))
        for fn in partly:
            # Written up to where its description stops; it ends there in its own trap.
            lines.append('[[noreturn]] inline void %s_trap() { zephr::unimplemented_function(%s, 0x%08X, %s); }'
                         % (aliases.get(fn, fn.symbol), cpp_string(display_name(fn)), fn.address,
                            cpp_string(reasons[(s.name, fn.address)].text)))
        lines += ['}  // namespace velquora::%s' % s.cpp_name, '']
        write_if_changed(os.path.join(inc_dir, s.file_stem + '.h'), '\n'.join(lines))

    for s in skipped:
        text = '\n'.join(['// Generated from the section manifest; do not edit.',
                          '// This section has no known ROM offset yet, so it is not in the section table.',
                          '#pragma once', '', '#include <cstdint>', '',
                          'namespace velquora::%s {' % s.cpp_name,
                          'inline constexpr uint32_t link_address = 0x%08X;' % s.ram,
                          '}  // namespace velquora::%s' % s.cpp_name, ''])
        write_if_changed(os.path.join(inc_dir, s.file_stem + '.h'), text)

    nl = ['// Generated from the native patch symbol manifest; do not edit.', '#pragma once', '',
          '#include <cstdint>', '', '#include "zephr/func.h"', '', 'namespace zephr::natives {']
    for n in natives:
        nl.append('void %s(uint8_t* rdram, zephr_context* ctx);' % n['name'])
        nl.append('inline constexpr uint32_t %s_address = %s;' % (n['name'], n['address']))
    nl += ['}  // namespace zephr::natives', '']
    write_if_changed(os.path.join(inc_dir, 'natives.h'), '\n'.join(nl))

    ul = ['// Generated from the manifest of natives without a table entry; do not edit.', '#pragma once', '',
          '#include <cstdint>', '', '#include "zephr/func.h"', '']
    for n in unlisted:
        ul.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx);' % n['name'])
    ul.append('')
    write_if_changed(os.path.join(inc_dir, 'unlisted_natives.h'), '\n'.join(ul))

    al = ['// Generated from the section manifests; do not edit.',
          '// The guest addresses of the console-library natives that stand in the game\'s',
          '// section table, named as the natives are.', '#pragma once', '', '#include <cstdint>', '',
          'namespace velquora::native_addresses {']
    for s in sections:
        for fn in s.functions:
            if fn.native:
                al.append('inline constexpr uint32_t %s = 0x%08X;' % (fn.symbol, fn.address))
    al += ['}  // namespace velquora::native_addresses', '']
    write_if_changed(os.path.join(inc_dir, 'native_addresses.h'), '\n'.join(al))

    gl = ['// Generated from manifests/globals.tsv; do not edit.',
          '// The fixed guest addresses of the game\'s data that translated code reaches.',
          '#pragma once', '', '#include <cstdint>', '', 'namespace velquora::globals {']
    seen = set()
    for row in read_tsv(os.path.join(args.manifests, 'globals.tsv')):
        name = row['name']
        if not IDENT_RE.match(name) or name in seen:
            sys.exit('globals.tsv: bad or repeated name %r' % name)
        seen.add(name)
        note = ('  // ' + row['note']) if row.get('note') else ''
        gl.append('inline constexpr uint32_t %s = 0x%08X;%s' % (name, hexint(row['address']), note))
    gl += ['}  // namespace velquora::globals', '']
    write_if_changed(os.path.join(inc_dir, 'game_globals.h'), '\n'.join(gl))

    sl = ['// Generated from manifests/named_stops.tsv; do not edit.',
          '// Game routines that translated code calls by name: they have no guest',
          '// address and no rule to follow, and end the program unless a test maps a',
          '// stand-in under their name.', '#pragma once', '', '#include <cstdint>', '',
          '#include "zephr/context.h"', '']
    sl += named_stop_lines(read_named_stops(args.manifests),
                           lambda name, reason: 'void %s(uint8_t* rdram, zephr_context* ctx);' % name)
    sl.append('')
    write_if_changed(os.path.join(inc_dir, 'named_stops.h'), '\n'.join(sl))


def read_patch_layout(path, sections):
    """Sets each patch function's ROM size to its code's size and returns each
    patch section's relocations: {section name: [(offset, target section, target offset)]}."""
    by_address = {fn.address: fn for s in sections if s.is_patch for fn in s.functions}
    relocs = {}
    sized = set()
    for row in read_tsv(path):
        if row['kind'] == 'function':
            fn = by_address.get(hexint(row['at']))
            if fn is None:
                sys.exit('%s: %s is no listed patch function' % (path, row['at']))
            fn.rom_size = hexint(row['value'])
            sized.add(fn.address)
        elif row['kind'] == 'reloc':
            relocs.setdefault(row['section'], []).append(
                (hexint(row['at']), hexint(row['value']), hexint(row['target_offset'])))
    for address in sorted(set(by_address) - sized):
        sys.exit('%s: the patch function at 0x%08X is not in the patch image' % (path, address))
    return relocs


def write_tables(args, sections, skipped, natives, unlisted, reasons, stops):
    patch_relocs = read_patch_layout(args.patch_layout, sections)
    with open(args.objects, encoding='utf-8') as f:
        object_paths = [p for l in f for p in l.strip().split(';') if p]
    defined = compiled_definitions(object_paths)
    # Which listed functions get a trap, and where: a symbol listed twice gets
    # one, in the first section that lists it.
    trap_symbols = set()
    traps_in = set()
    for s in sections:
        for fn in s.functions:
            if fn.symbol in trap_symbols or fn.native or fn.symbol in defined or fn.replaced_by is not None:
                continue
            trap_symbols.add(fn.symbol)
            traps_in.add((s.name, fn.address))
    for s in sections:
        for fn in s.functions:
            if fn.replaced_by is not None and fn.symbol in defined:
                sys.exit('section %s address 0x%08X: %s is written, but the patch code at 0x%08X replaces it '
                         '(a direct call would run the game\'s body)' % (s.name, fn.address, fn.symbol, fn.replaced_by))
    listed = {(s.name, fn.address): fn for s in sections for fn in s.functions}
    for section, address in sorted(reasons):
        if reasons[(section, address)].partly:
            # A tree that leaves the game's modules out (the sanitizer trees)
            # has them as traps, the partly written ones too.
            if listed[(section, address)].symbol not in defined and not args.modules_left_out:
                sys.exit('trap_reasons.tsv: section %s address 0x%08X: the function is marked written in part '
                         'but is not written' % (section, address))
        elif (section, address) not in traps_in:
            sys.exit('trap_reasons.tsv: section %s address 0x%08X: the function has no trap there '
                     '(it is written, a native, or listed in an earlier section)' % (section, address))
    out_dir = os.path.join(args.out, 'tables')
    os.makedirs(out_dir, exist_ok=True)
    patch_by_address = {}
    for s in sections:
        if s.is_patch:
            for fn in s.functions:
                patch_by_address[fn.address] = fn

    traps = 0
    total = 0
    seen_symbols = set()
    report = []
    stop_rows = []
    for s in sections:
        out = ['// Generated from the section manifest and the compiled translated code; do not edit.',
               '#include <cstdint>', '', '#include "zephr/section_table.h"', '#include "zephr/traps.h"',
               '#include "velquora/%s.h"' % s.file_stem]
        hosts = {fn.replaced_by for fn in s.functions if fn.replaced_by is not None}
        for stem in sorted({patch_by_address[a].section.file_stem for a in hosts}):
            out.append('#include "velquora/%s.h"' % stem)
        out.append('')
        written = section_traps = 0
        for fn in s.functions:
            if fn.symbol in seen_symbols:
                continue
            seen_symbols.add(fn.symbol)
            total += 1
            if fn.native or fn.symbol in defined:
                written += 1
                continue
            if fn.replaced_by is not None:
                # The port's patch code stands in the game's place: a direct
                # call of the game's symbol runs the replacement, as a call
                # through the function map does.
                written += 1
                out.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx) { %s(rdram, ctx); }'
                           % (fn.symbol, patch_by_address[fn.replaced_by].symbol))
                continue
            section_traps += 1
            reason = reasons.get((s.name, fn.address))
            stop_rows.append('%s\t0x%08X\t%s\t%s' % (s.name, fn.address, display_name(fn),
                                                     'not written yet' if reason is None else reason.text))
            out.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx) '
                       '{ zephr::run_stand_in_or_trap(rdram, ctx, 0x%08X, %s, %s%s); }'
                       % (fn.symbol, fn.address, fn.symbol, cpp_string(display_name(fn)),
                          '' if reason is None else ', ' + cpp_string(reason.text)))
        traps += section_traps
        report.append((s.name, written, section_traps))
        out.append('')
        out.append('extern SectionFunction velquora_%s_functions[];' % s.cpp_name)
        out.append('SectionFunction velquora_%s_functions[] = {' % s.cpp_name)
        for fn in s.functions:
            host = fn.symbol
            if fn.replaced_by is not None:
                host = patch_by_address[fn.replaced_by].symbol
            out.append('    {%s, 0x%X, 0x%X},' % (host, fn.address - s.ram, fn.rom_size))
        if not s.functions:
            out.append('    {nullptr, 0, 0},')
        out.append('};')
        out.append('')
        write_if_changed(os.path.join(out_dir, s.file_stem + '.cpp'), '\n'.join(out))

    for s in skipped:
        write_if_changed(os.path.join(out_dir, s.file_stem + '.cpp'),
                         '// Generated: this section has no known ROM offset yet, so it has no table.\n')

    game = [s for s in sections if not s.is_patch]
    patches = [s for s in sections if s.is_patch]
    out = ['// Generated from the section manifests; do not edit.',
           '#include <cstdint>', '', '#include "velquora/game_code.h"', '#include "velquora/natives.h"', '']
    for s in sections:
        out.append('extern SectionFunction velquora_%s_functions[];' % s.cpp_name)
    out.append('')
    for s in patches:
        relocs = patch_relocs.get(s.name, [])
        out.append('SectionReloc velquora_%s_relocs[] = {' % s.cpp_name)
        for offset, target_section, target_offset in relocs:
            out.append('    {0x%X, 0x%X, 0x%X, 4},' % (offset, target_offset, target_section))
        if not relocs:
            out.append('    {0, 0, 0, 0},')
        out.append('};')
    out.append('')

    def table_row(s, index, relocs='nullptr, 0'):
        return '    {0x%X, 0x%08X, 0x%X, velquora_%s_functions, %d, %s, %d},' % (
            s.rom, s.ram, s.size, s.cpp_name, len(s.functions), relocs, index)

    out.append('CodeSection velquora_game_sections[] = {')
    for s in game:
        out.append(table_row(s, s.number))
    out.append('};')
    out.append('const std::size_t velquora_game_section_count = %d;' % len(game))
    out.append('const std::size_t velquora_total_section_count = %d;' % args.total_sections)
    out.append('CodeSection velquora_patch_sections[] = {')
    for i, s in enumerate(patches):
        relocs = 'velquora_%s_relocs, %d' % (s.cpp_name, len(patch_relocs.get(s.name, [])))
        out.append(table_row(s, i + 1, relocs))
    out.append('};')
    out.append('const std::size_t velquora_patch_section_count = %d;' % len(patches))

    with open(args.patch_data, 'rb') as f:
        patch_bytes = f.read()
    out.append('const uint8_t velquora_patch_data[] = {')
    for i in range(0, len(patch_bytes), 16):
        out.append('    ' + ', '.join('0x%02X' % b for b in patch_bytes[i:i + 16]) + ',')
    out.append('};')
    out.append('const std::size_t velquora_patch_data_size = %d;' % len(patch_bytes))
    out.append('')
    out.append('const ManualPatchSymbol velquora_native_patch_symbols[] = {')
    for n in natives:
        out.append('    {%s, zephr::natives::%s},' % (n['address'], n['name']))
    out.append('    {0, nullptr},')
    out.append('};')
    out.append('')
    write_if_changed(os.path.join(out_dir, 'sections.cpp'), '\n'.join(out))
    write_if_changed(os.path.join(out_dir, 'trap_count.cpp'),
                     '\n'.join(['// Generated from the compiled translated code; do not edit.',
                                '#include <cstddef>', '',
                                'extern const std::size_t velquora_trap_count;',
                                'const std::size_t velquora_trap_count = %d;' % traps, '']))

    sl = ['// Generated from manifests/named_stops.tsv; do not edit.', '#include <cstdint>', '',
          '#include "velquora/named_stops.h"', '#include "zephr/traps.h"', '']
    sl += named_stop_lines(stops, lambda name, reason: (
        'void %s(uint8_t* rdram, zephr_context* ctx) { zephr::run_named_stand_in_or_stop(rdram, ctx, %s, %s); }'
        % (name, cpp_string(name), cpp_string(reason))))
    sl.append('')
    write_if_changed(os.path.join(out_dir, 'named_stops.cpp'), '\n'.join(sl))

    native_count = len(natives) + len(unlisted)
    summary = ('translated functions: %d of %d written, %d traps remain; %d named %s without a guest address; '
               'natives: %d of %d written'
               % (total - traps, total, traps, len(stops), 'stop' if len(stops) == 1 else 'stops', native_count,
                  native_count))
    lines = [summary, '', 'section\twritten\ttraps']
    lines += ['%s\t%d\t%d' % row for row in report]
    if skipped:
        lines.append('sections left out of the table for want of a ROM offset: %s'
                     % ', '.join(s.name for s in skipped))
    # Every place where the game ends the program: the traps of listed
    # functions, the written routines that end in their trap where their
    # description stops, then the routines without a guest address.
    partly_rows = ['%s\t0x%08X\t%s\t%s (written up to there)' % (s.name, fn.address, display_name(fn),
                                                                 reasons[(s.name, fn.address)].text)
                   for s in sections for fn in s.functions
                   if (s.name, fn.address) in reasons and reasons[(s.name, fn.address)].partly
                   and fn.symbol in defined]
    lines += ['', 'stops: %d' % (traps + len(partly_rows) + len(stops)), 'section\taddress\tfunction\treason']
    lines += stop_rows + partly_rows
    lines += ['-\t-\t%s\t%s' % ('%s::%s' % (ns, name) if ns else name, reason) for ns, name, reason in stops]
    write_if_changed(os.path.join(args.out, 'trap_report.txt'), '\n'.join(lines) + '\n')
    print(summary)
    # The stamp tells the build the tables are current, whether or not a table changed.
    with open(os.path.join(args.out, 'tables.stamp'), 'w', encoding='utf-8') as f:
        f.write(summary + '\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--out', required=True)
    mode = ap.add_mutually_exclusive_group(required=True)
    mode.add_argument('--headers', action='store_true')
    mode.add_argument('--tables', action='store_true')
    ap.add_argument('--objects', help='file listing the compiled translated objects')
    ap.add_argument('--patch-data', help='the patch image (code and the data after it)')
    ap.add_argument('--patch-layout', help='the patch functions\' sizes and the patch sections\' relocations')
    ap.add_argument('--total-sections', type=int, default=744)
    ap.add_argument('--modules-left-out', action='store_true',
                    help='the build compiles the resident code only: a function marked written in part may be a trap')
    args = ap.parse_args()

    sections, skipped = load_sections(args.manifests)
    natives = read_tsv(os.path.join(args.manifests, 'natives.tsv'))
    unlisted_path = os.path.join(args.manifests, 'unlisted_natives.tsv')
    unlisted = read_tsv(unlisted_path) if os.path.exists(unlisted_path) else []
    if args.headers:
        write_headers(args, sections, skipped, natives, unlisted, read_trap_reasons(args.manifests, sections))
        with open(os.path.join(args.out, 'headers.stamp'), 'w', encoding='utf-8') as f:
            f.write('current\n')
    else:
        reasons = read_trap_reasons(args.manifests, sections)
        write_tables(args, sections, skipped, natives, unlisted, reasons, read_named_stops(args.manifests))


if __name__ == '__main__':
    sys.exit(main())
