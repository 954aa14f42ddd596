#!/usr/bin/env python3
"""Generates the section tables of the translated game code.

Reads the section manifests (manifests/sections.tsv and one section_*.tsv per
section: address, size, name, replaced_by), scans the given source files for
the functions that are written (ZEPHR_FUNC void func_..., ZEPHR_FUNC void
name_zephr(..., ZEPHR_NATIVE(name)), and writes:

  include/velquora/section_NNN.h   declarations, readable aliases and address
                                   constants of one section
  include/velquora/natives.h       the native patch symbols
  include/velquora/unlisted_natives.h
                                   console-library natives that translated code
                                   calls by name, without a table entry
  section_tables.cpp               the CodeSection/SectionFunction tables, the
                                   native patch symbol list, the patch data and
                                   a trap for every listed function not written yet

and prints how many traps remain.
"""
import argparse
import keyword
import os
import re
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


def scan_definitions(paths):
    defined, natives = set(), set()
    for path in paths:
        try:
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
        except OSError:
            continue
        defined.update(DEF_RE.findall(text))
        natives.update(NATIVE_RE.findall(text))
    return defined, natives


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--sources', required=True, help='file listing the sources to scan, one a line')
    ap.add_argument('--patch-data', required=True)
    ap.add_argument('--patch-data-size', type=lambda t: int(t, 0), required=True,
                    help='length of the patch data (code and the data after it)')
    ap.add_argument('--total-sections', type=int, default=744)
    args = ap.parse_args()

    with open(args.sources, encoding='utf-8') as f:
        source_paths = [l.strip() for l in f if l.strip()]
    defined, defined_natives = scan_definitions(source_paths)

    sections = [Section(r) for r in read_tsv(os.path.join(args.manifests, 'sections.tsv'))]
    skipped = [s for s in sections if not s.is_patch and s.rom is None]
    sections = [s for s in sections if s not in skipped]
    for s in sections:
        for row in read_tsv(os.path.join(args.manifests, s.file_stem + '.tsv')):
            s.functions.append(Function(s, row))
        s.functions.sort(key=lambda fn: fn.address)
        # A function's ROM size: its stated size, else up to the next function
        # (or the section's end). Native replacements have none.
        for i, fn in enumerate(s.functions):
            if fn.native:
                continue
            end = s.functions[i + 1].address if i + 1 < len(s.functions) else s.ram + s.size
            fn.rom_size = fn.size if fn.size is not None else max(4, end - fn.address)

    natives = read_tsv(os.path.join(args.manifests, 'natives.tsv'))
    unlisted_path = os.path.join(args.manifests, 'unlisted_natives.tsv')
    unlisted = read_tsv(unlisted_path) if os.path.exists(unlisted_path) else []
    patch_by_address = {}
    for s in sections:
        if s.is_patch:
            for fn in s.functions:
                patch_by_address[fn.address] = fn

    inc_dir = os.path.join(args.out, 'include', 'velquora')
    os.makedirs(inc_dir, exist_ok=True)

    def write_if_changed(path, text):
        try:
            with open(path, encoding='utf-8') as f:
                if f.read() == text:
                    return
        except OSError:
            pass
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)

    for s in sections:
        lines = ['// Generated from the section manifest; do not edit.',
                 '#pragma once', '', '#include <cstdint>', '', '#include "zephr/func.h"', '']
        for fn in s.functions:
            lines.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx);' % fn.symbol)
        lines += ['', 'namespace velquora::%s {' % s.cpp_name,
                  'inline constexpr uint32_t link_address = 0x%08X;' % s.ram,
                  'inline constexpr uint32_t size = 0x%X;' % s.size]
        if s.rom is not None:
            lines.append('inline constexpr uint32_t rom = 0x%06X;' % s.rom)
        for fn, alias in alias_names(s).items():
            lines.append('inline constexpr zephr_func_t* %s = %s;' % (alias, fn.symbol))
            lines.append('inline constexpr uint32_t %s_address = 0x%08X;' % (alias, fn.address))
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

    out = ['// Generated from the section manifests; do not edit.',
           '#include <cstdint>', '', '#include "velquora/game_code.h"', '#include "zephr/traps.h"',
           '#include "velquora/natives.h"', '#include "velquora/unlisted_natives.h"']
    for s in sections:
        out.append('#include "velquora/%s.h"' % s.file_stem)
    out.append('')

    traps = 0
    total = 0
    seen_symbols = set()
    for s in sections:
        for fn in s.functions:
            if fn.symbol in seen_symbols:
                continue
            seen_symbols.add(fn.symbol)
            total += 1
            if fn.symbol not in defined:
                traps += 1
                out.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx) '
                           '{ zephr::run_stand_in_or_trap(rdram, ctx, 0x%08X, %s, "%s"); }'
                           % (fn.symbol, fn.address, fn.symbol,
                              fn.symbol if fn.name.startswith('func_') else '%s (%s)' % (fn.symbol, fn.name)))
    native_traps = 0
    for n in natives:
        if n['name'] not in defined_natives:
            native_traps += 1
            out.append('ZEPHR_NATIVE(%s) { (void)rdram; (void)ctx; zephr::unimplemented_function("native %s", %s); }'
                       % (n['name'], n['name'], n['address']))
    for n in unlisted:
        if n['name'] not in defined:
            native_traps += 1
            out.append('ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx) '
                       '{ zephr::run_named_stand_in_or_trap(rdram, ctx, "%s"); }' % (n['name'], n['name']))
    out.append('')
    out.append('namespace {')
    for s in sections:
        out.append('SectionFunction %s_functions[] = {' % s.cpp_name)
        for fn in s.functions:
            host = fn.symbol
            if fn.replaced_by is not None:
                host = patch_by_address[fn.replaced_by].symbol
            out.append('    {%s, 0x%X, 0x%X},' % (host, fn.address - s.ram, fn.rom_size))
        if not s.functions:
            out.append('    {nullptr, 0, 0},')
        out.append('};')
    out.append('}  // namespace')
    out.append('')

    game = [s for s in sections if not s.is_patch]
    patches = [s for s in sections if s.is_patch]

    def table_row(s, index):
        count = len(s.functions)
        return '    {0x%X, 0x%08X, 0x%X, %s_functions, %d, nullptr, 0, %d},' % (
            s.rom, s.ram, s.size, s.cpp_name, count, index)

    out.append('CodeSection velquora_game_sections[] = {')
    for s in game:
        out.append(table_row(s, s.number))
    out.append('};')
    out.append('const std::size_t velquora_game_section_count = %d;' % len(game))
    out.append('const std::size_t velquora_total_section_count = %d;' % args.total_sections)
    out.append('CodeSection velquora_patch_sections[] = {')
    for i, s in enumerate(patches):
        out.append(table_row(s, i + 1))
    out.append('};')
    out.append('const std::size_t velquora_patch_section_count = %d;' % len(patches))

    patch_length = args.patch_data_size
    patch_bytes = b''
    have_patch_data = os.path.exists(args.patch_data)
    if have_patch_data:
        with open(args.patch_data, 'rb') as f:
            patch_bytes = f.read()
    patch_bytes = patch_bytes[:patch_length].ljust(patch_length, b'\0')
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
    out.append('const std::size_t velquora_trap_count = %d;' % (traps + native_traps))
    out.append('')
    # Always rewritten: it is the command's output, so its time tells the build it is current.
    with open(os.path.join(args.out, 'section_tables.cpp'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))

    print('translated functions: %d of %d written, %d traps remain; natives: %d of %d written%s'
          % (total - traps, total, traps, len(natives) + len(unlisted) - native_traps,
             len(natives) + len(unlisted),
             '' if have_patch_data else '; patch data not built yet (zero bytes)'))
    if skipped:
        print('sections left out of the table for want of a ROM offset: %s'
              % ', '.join(s.name for s in skipped))


if __name__ == '__main__':
    sys.exit(main())
